// Extracting one 64 MiB entry against a plain read-and-write of the same
// number of bytes, in the same run. Goal: within 10% of the plain copy, with a
// peak memory of about one entry.

#include "templates/archive.h"

#include "archivewriter.h"
#include "benchsupport.h"
#include "silentdialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr qint64 EntrySize = 64 * 1024 * 1024;

// `sync`: also flush the copy to the disk, as a safe save does before it
// renames the finished file over the target.
void plainCopy(const QString &from, qint64 offset, const QString &to, bool sync = false)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("plain copy: cannot open files");
    source.seek(offset);
    const QByteArray bytes = source.read(EntrySize);
    if (target.write(bytes) != EntrySize || !target.flush())
        qFatal("plain copy: short write");
    if (sync)
        ::fsync(target.handle());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString archivePath = dir.filePath(QStringLiteral("templates.dat"));
    {
        QByteArray entry(EntrySize, Qt::Uninitialized);
        for (qint64 i = 0; i < EntrySize; ++i)
            entry[i] = char((i * 131) >> 7);
        QFile file(archivePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(ArchiveWriter::build({entry})) <= EntrySize)
            qFatal("cannot write the benchmark archive");
    }
    const qint64 dataOffset = ArchiveWriter::HeaderSize + ArchiveWriter::RecordSize;
    const QString extracted = dir.filePath(QStringLiteral("extracted.potx"));
    const QString copied = dir.filePath(QStringLiteral("copied.potx"));
    SilentDialogs dialogs;

    // Warm the page cache once for both, then alternate them.
    plainCopy(archivePath, dataOffset, copied);
    ExtractTemplate(archivePath, extracted, 1, dialogs);

    constexpr int Rounds = 7;
    QList<double> extractMs, copyMs, syncedCopyMs;
    qint64 extractPeak = 0, copyPeak = 0;
    for (int round = 0; round < Rounds; ++round) {
        BenchSupport::resetPeakMemory();
        const qint64 baseline = BenchSupport::currentMemoryKiB();
        copyMs << BenchSupport::millisecondsOf([&] { plainCopy(archivePath, dataOffset, copied); });
        copyPeak = std::max(copyPeak, BenchSupport::peakMemoryKiB() - baseline);

        syncedCopyMs << BenchSupport::millisecondsOf([&] { plainCopy(archivePath, dataOffset, copied, true); });

        BenchSupport::resetPeakMemory();
        const qint64 baseline2 = BenchSupport::currentMemoryKiB();
        extractMs << BenchSupport::millisecondsOf([&] { ExtractTemplate(archivePath, extracted, 1, dialogs); });
        extractPeak = std::max(extractPeak, BenchSupport::peakMemoryKiB() - baseline2);
    }

    const double extract = BenchSupport::median(extractMs);
    const double copy = BenchSupport::median(copyMs);
    const double syncedCopy = BenchSupport::median(syncedCopyMs);
    const double peakFactor = double(extractPeak) * 1024.0 / double(EntrySize);
    std::printf("extract 64 MiB entry     median %8.1f ms   peak +%6lld KiB\n", extract, extractPeak);
    std::printf("plain read and write     median %8.1f ms   peak +%6lld KiB\n", copy, copyPeak);
    std::printf("plain copy, synced       median %8.1f ms\n", syncedCopy);
    std::printf("ratio extract/copy %.3f (goal <= 1.10); extract/synced copy %.3f; "
                "peak memory %.2f x entry size (goal about 1)\n",
                extract / copy, extract / syncedCopy, peakFactor);

    // Rows of the summary table: name, figure, anchor, comparison, goal, met.
    std::printf("TABLE\textract 64 MiB entry vs plain read and write\t%.1f ms\t%.1f ms\t%.3f x\t<= 1.10 x\t%s\n",
                extract, copy, extract / copy, extract / copy <= 1.10 ? "yes" : "no");
    std::printf("TABLE\textract 64 MiB entry vs plain copy + fsync\t%.1f ms\t%.1f ms\t%.3f x\t(second anchor)\t-\n",
                extract, syncedCopy, extract / syncedCopy);
    std::printf("TABLE\textract 64 MiB entry peak memory\t%lld KiB\t64 MiB entry\t%.2f x entry\tabout 1 x\t%s\n",
                extractPeak, peakFactor, peakFactor >= 0.9 && peakFactor <= 1.2 ? "yes" : "no");
    return 0;
}
