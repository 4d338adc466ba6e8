// Extracting one 64 MiB entry against the cheapest copy that is just as safe,
// in the same run: a temporary file beside the target filled by
// copy_file_range, flushed to the disk with fdatasync and renamed over the
// target. Goals: within 5% of it, with a peak memory well under the entry's
// size. A plain read-and-write of the same bytes (one buffer of the entry's
// size, not flushed) and the same copy flushed are printed for reference.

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
constexpr qint64 WellUnderEntry = EntrySize / 16;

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

// The anchor: the safe copy of the same bytes.
void kernelCopyAndRename(const QString &from, qint64 offset, const QString &to)
{
    BenchSupport::SafeCopy(from, offset, EntrySize, to);
}

double maxOf(const QList<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

double minOf(const QList<double> &values)
{
    return *std::min_element(values.begin(), values.end());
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
    const QString anchored = dir.filePath(QStringLiteral("anchor.potx"));
    const QString copied = dir.filePath(QStringLiteral("copied.potx"));
    SilentDialogs dialogs;

    // Warm the page cache and make the targets exist, then alternate; each
    // round replaces an existing file, as a second creation does.
    kernelCopyAndRename(archivePath, dataOffset, anchored);
    plainCopy(archivePath, dataOffset, copied);
    ExtractTemplate(archivePath, extracted, 1, dialogs);

    // Each timed copy starts with nothing of an earlier one still being
    // written back, so that neither pays for the other.
    const auto settled = [](auto &&work) {
        ::sync();
        return BenchSupport::millisecondsOf(work);
    };

    constexpr int Rounds = 41;
    QList<double> extractMs, anchorMs, ratios;
    qint64 extractPeak = 0, anchorPeak = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Who goes first changes from round to round.
        const bool extractFirst = round % 2 == 0;
        double extract = 0, anchor = 0;
        for (int turn = 0; turn < 2; ++turn) {
            BenchSupport::resetPeakMemory();
            const qint64 baseline = BenchSupport::currentMemoryKiB();
            if ((turn == 0) == extractFirst) {
                extract = settled([&] { ExtractTemplate(archivePath, extracted, 1, dialogs); });
                extractPeak = std::max(extractPeak, BenchSupport::peakMemoryKiB() - baseline);
            } else {
                anchor = settled([&] { kernelCopyAndRename(archivePath, dataOffset, anchored); });
                anchorPeak = std::max(anchorPeak, BenchSupport::peakMemoryKiB() - baseline);
            }
        }
        extractMs << extract;
        anchorMs << anchor;
        ratios << extract / anchor;
    }

    // The references, after the pairs.
    constexpr int ReferenceRounds = 5;
    QList<double> copyMs, syncedCopyMs;
    qint64 copyPeak = 0;
    for (int round = 0; round < ReferenceRounds; ++round) {
        BenchSupport::resetPeakMemory();
        const qint64 baseline = BenchSupport::currentMemoryKiB();
        copyMs << settled([&] { plainCopy(archivePath, dataOffset, copied); });
        copyPeak = std::max(copyPeak, BenchSupport::peakMemoryKiB() - baseline);
        syncedCopyMs << settled([&] { plainCopy(archivePath, dataOffset, copied, true); });
    }

    const double extract = BenchSupport::median(extractMs);
    const double anchor = BenchSupport::median(anchorMs);
    const double ratio = BenchSupport::median(ratios);
    const double copy = BenchSupport::median(copyMs);
    const double syncedCopy = BenchSupport::median(syncedCopyMs);
    std::printf("extract 64 MiB entry             median %8.1f ms (min %8.1f, max %8.1f)   peak +%6lld KiB\n", extract,
                minOf(extractMs), maxOf(extractMs), extractPeak);
    std::printf("copy_file_range+fdatasync+rename median %8.1f ms (min %8.1f, max %8.1f)   peak +%6lld KiB\n", anchor,
                minOf(anchorMs), maxOf(anchorMs), anchorPeak);
    std::printf("plain read and write             median %8.1f ms   peak +%6lld KiB\n", copy, copyPeak);
    std::printf("plain read and write, fsync      median %8.1f ms\n", syncedCopy);
    std::printf("extract/anchor, %d pairs: median %.3f (min %.3f, max %.3f), goal <= 1.05; ratio of the medians %.3f\n",
                Rounds, ratio, minOf(ratios), maxOf(ratios), extract / anchor);

    // Rows of the summary table: name, figure, anchor, comparison, goal, met.
    std::printf(
        "TABLE\textract 64 MiB entry vs temp + copy_file_range + fdatasync + rename (%d pairs)\t%.1f ms\t%.1f ms"
        "\t%.3f x (pairs %.3f-%.3f; of medians %.3f)\t<= 1.05 x\t%s\n",
        Rounds, extract, anchor, ratio, minOf(ratios), maxOf(ratios), extract / anchor, ratio <= 1.05 ? "yes" : "no");
    std::printf("TABLE\textract 64 MiB entry vs plain read and write\t%.1f ms\t%.1f ms\t%.3f x\t(reference)\t-\n",
                extract, copy, extract / copy);
    std::printf(
        "TABLE\textract 64 MiB entry vs plain read and write + fsync\t%.1f ms\t%.1f ms\t%.3f x\t(reference)\t-\n",
        extract, syncedCopy, extract / syncedCopy);
    std::printf("TABLE\textract 64 MiB entry peak memory\t%lld KiB\t64 MiB entry\t%.3f x entry\t<= %lld KiB\t%s\n",
                extractPeak, double(extractPeak) * 1024.0 / double(EntrySize), WellUnderEntry / 1024,
                extractPeak * 1024 <= WellUnderEntry ? "yes" : "no");
    return 0;
}
