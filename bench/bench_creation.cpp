// Creation: from the click on "Start Creating Sample Presentation" to "Done.",
// with the presentation program replaced by a stand-in and message boxes
// answered at once, against the same safe copy of the same bytes that the
// extraction is held against: a temporary file beside the target filled by
// copy_file_range, fdatasync, rename over the target. Both write the entry
// into the same folder, entry after entry, in pairs. Goal: the median of the
// paired ratios at most 1.05. A plain copy (read the entry, write it, no
// flush) is printed for reference: it is not safe, so it is no anchor.
//
//   bench_creation [--rounds N] [--folder DIR]
// The output folder is a temporary folder in DIR, by default in the build
// folder: on the disk, as the user's desktop is, not in a RAM-backed /tmp.

#include "benchsupport.h"
#include "benchwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

struct Entry
{
    qint64 offset = 0;
    qint64 length = 0;
};

// The entry's place in templates.dat, read straight from its index.
Entry entryOf(const QString &archivePath, int number)
{
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(archivePath));
    archive.seek(6 + 24 * (number - 1));
    const QByteArray record = archive.read(8);
    if (record.size() != 8)
        qFatal("cannot read the index of %s", qPrintable(archivePath));
    Entry entry;
    entry.length = qFromLittleEndian<qint32>(record.constData());
    entry.offset = qFromLittleEndian<qint32>(record.constData() + 4) - 1;
    return entry;
}

void plainCopy(const QString &archivePath, const Entry &entry, const QString &to)
{
    QFile source(archivePath);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("plain copy: cannot open files");
    source.seek(entry.offset);
    const QByteArray bytes = source.read(entry.length);
    if (bytes.size() != entry.length || target.write(bytes) != entry.length || !target.flush())
        qFatal("plain copy: short read or write");
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchSupport::preferOffscreen();
    QApplication application(argc, argv);
    int rounds = 10;
    QString parent = QStringLiteral(TAMBERLYN_BENCH_DIR);
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--folder") && i + 1 < arguments.size())
            parent = arguments[++i];
        else
            qFatal("usage: bench_creation [--rounds N] [--folder DIR]");
    }

    QTemporaryDir output(parent + QStringLiteral("/creation-XXXXXX"));
    if (!output.isValid())
        qFatal("cannot make an output folder in %s", qPrintable(parent));
    BenchSupport::Window bench;
    Fixture::Window &window = bench.fixture;
    // Every box is answered at once; the time "Done." is shown is noted.
    QElapsedTimer clock;
    qint64 doneAtNs = -1;
    window.dialogs.onMessage = [&] {
        if (window.dialogs.messages.last().text != QLatin1String("Done."))
            qFatal("unexpected message: %s", qPrintable(window.dialogs.messages.last().text));
        doneAtNs = clock.nsecsElapsed();
    };
    window.Text1()->setText(output.path() + QLatin1Char('/'));
    const QString archivePath = window.programFile(QStringLiteral("templates.dat"));

    // Each timed write starts with nothing of an earlier one still being
    // written back, so that neither pays for the other.
    const auto settled = [](auto &&work) {
        ::sync();
        return BenchSupport::millisecondsOf(work);
    };
    QList<double> createMs, safeCopyMs, ratios, differencesMs, copyMs;
    qint64 bytesPerRound = 0;
    // Round 0 is unmeasured: it fills the page cache and makes every target
    // file exist, so each measured write replaces an earlier file.
    for (int round = 0; round <= rounds; ++round) {
        for (int number = 1; number <= 18; ++number) {
            QTreeWidgetItem *item = window.ListView1()->topLevelItem(number - 1);
            window.ListView1()->setCurrentItem(item);
            QCoreApplication::processEvents();
            const Entry entry = entryOf(archivePath, number);
            const QString created = output.filePath(item->text(0) + QStringLiteral(".potx"));
            const QString copied = output.filePath(item->text(0) + QStringLiteral(" copy.potx"));
            const QString safe = output.filePath(item->text(0) + QStringLiteral(" safe copy.potx"));

            const auto create = [&] {
                window.program.calls.clear();
                window.dialogs.messages.clear();
                doneAtNs = -1;
                ::sync();
                clock.start();
                window.PushButton1()->click();
                if (doneAtNs < 0)
                    qFatal("entry %d: no \"Done.\"", number);
                if (!window.program.calls.contains(QStringLiteral("open ") + created))
                    qFatal("entry %d: the file was not handed to the presentation program", number);
                return double(doneAtNs) / 1e6;
            };
            const auto safeCopy = [&] {
                return settled([&] { BenchSupport::SafeCopy(archivePath, entry.offset, entry.length, safe); });
            };
            // Alternate the order, so neither always runs on a cache the
            // other has just warmed.
            double created_ms, safe_ms;
            if ((round + number) % 2) {
                created_ms = create();
                safe_ms = safeCopy();
            } else {
                safe_ms = safeCopy();
                created_ms = create();
            }
            const double copy_ms = settled([&] { plainCopy(archivePath, entry, copied); });
            if (round == 0) {
                const QByteArray written = contentOf(created);
                if (written.size() != entry.length || written != contentOf(copied) || written != contentOf(safe))
                    qFatal("entry %d: the created file differs from the copied bytes", number);
                bytesPerRound += entry.length;
                continue;
            }
            createMs << created_ms;
            safeCopyMs << safe_ms;
            ratios << created_ms / safe_ms;
            differencesMs << created_ms - safe_ms;
            copyMs << copy_ms;
        }
    }

    const double create = BenchSupport::median(createMs);
    const double safeCopy = BenchSupport::median(safeCopyMs);
    const double ratio = BenchSupport::median(ratios);
    const double copy = BenchSupport::median(copyMs);
    // What the creation adds to the safe copy, in time: its own steps.
    const double addedUs = BenchSupport::median(differencesMs) * 1000;
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("creation, %d rounds over the 18 entries (%.1f KiB on average), output in %s\n", rounds,
                double(bytesPerRound) / 18 / 1024, qPrintable(QDir::toNativeSeparators(parent)));
    std::printf("  click to \"Done.\"                          median %8.3f ms\n", create);
    std::printf("  copy_file_range+fdatasync+rename          median %8.3f ms\n", safeCopy);
    std::printf("  plain read and write (not safe, reference) median %8.3f ms\n", copy);
    std::printf("  creation/safe copy, %lld pairs: median %.3f (min %.3f, max %.3f), goal <= 1.05;"
                " ratio of the medians %.3f; the creation adds %+.0f us (median of the pairs)\n",
                static_cast<long long>(ratios.size()), ratio, *lowest, *highest, create / safeCopy, addedUs);
    std::printf("TABLE\tcreation vs temp + copy_file_range + fdatasync + rename (%lld pairs)\t%.3f ms\t%.3f ms"
                "\t%.3f x (of medians %.3f; %+.0f us)\t<= 1.05 x\t%s\n",
                static_cast<long long>(ratios.size()), create, safeCopy, ratio, create / safeCopy, addedUs,
                ratio <= 1.05 ? "yes" : "no");
    std::printf("TABLE\tcreation vs plain read and write (not safe)\t%.3f ms\t%.3f ms\t%.2f x\t(reference)\t-\n",
                create, copy, create / copy);
    return 0;
}
