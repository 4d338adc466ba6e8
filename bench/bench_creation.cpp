// Creation: from the click on "Start Creating Sample Presentation" to "Done.",
// with the presentation program replaced by a stand-in and message boxes
// answered at once, against a plain copy of the same bytes (read the entry
// from templates.dat, write it to a file in the same folder). Goal: within
// 20% of the plain copy.
//
// The program writes through a temporary file, flushes it to the disk and
// renames it over the target, so that no failure leaves a partial file. The
// plain copy with an fsync is timed as a second anchor to show what that
// flush costs on its own.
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

// `sync`: also flush the file to the disk before closing it.
void plainCopy(const QString &archivePath, const Entry &entry, const QString &to, bool sync)
{
    QFile source(archivePath);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("plain copy: cannot open files");
    source.seek(entry.offset);
    const QByteArray bytes = source.read(entry.length);
    if (bytes.size() != entry.length || target.write(bytes) != entry.length || !target.flush())
        qFatal("plain copy: short read or write");
    if (sync && ::fsync(target.handle()) != 0)
        qFatal("plain copy: fsync failed");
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

    QList<double> createMs, copyMs, syncedCopyMs;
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
            const QString synced = output.filePath(item->text(0) + QStringLiteral(" synced copy.potx"));

            const auto create = [&] {
                window.program.calls.clear();
                window.dialogs.messages.clear();
                doneAtNs = -1;
                clock.start();
                window.PushButton1()->click();
                if (doneAtNs < 0)
                    qFatal("entry %d: no \"Done.\"", number);
                if (!window.program.calls.contains(QStringLiteral("open ") + created))
                    qFatal("entry %d: the file was not handed to the presentation program", number);
                return double(doneAtNs) / 1e6;
            };
            const auto copy = [&] {
                return BenchSupport::millisecondsOf([&] { plainCopy(archivePath, entry, copied, false); });
            };
            const auto syncedCopy = [&] {
                return BenchSupport::millisecondsOf([&] { plainCopy(archivePath, entry, synced, true); });
            };
            // Alternate the order, so neither always runs on a cache the
            // other has just warmed.
            double created_ms, copy_ms, synced_ms;
            if ((round + number) % 2) {
                created_ms = create();
                copy_ms = copy();
                synced_ms = syncedCopy();
            } else {
                synced_ms = syncedCopy();
                copy_ms = copy();
                created_ms = create();
            }
            if (round == 0) {
                const QByteArray written = contentOf(created);
                if (written.size() != entry.length || written != contentOf(copied) || written != contentOf(synced))
                    qFatal("entry %d: the created file differs from the copied bytes", number);
                bytesPerRound += entry.length;
                continue;
            }
            createMs << created_ms;
            copyMs << copy_ms;
            syncedCopyMs << synced_ms;
        }
    }

    const double create = BenchSupport::median(createMs);
    const double copy = BenchSupport::median(copyMs);
    const double syncedCopy = BenchSupport::median(syncedCopyMs);
    std::printf("creation, %d rounds over the 18 entries (%.1f KiB on average), output in %s\n", rounds,
                double(bytesPerRound) / 18 / 1024, qPrintable(QDir::toNativeSeparators(parent)));
    std::printf("  click to \"Done.\"     median %8.3f ms\n", create);
    std::printf("  plain copy           median %8.3f ms\n", copy);
    std::printf("  plain copy + fsync   median %8.3f ms\n", syncedCopy);
    std::printf("  ratio creation/plain copy %.2f (goal <= 1.20); creation/synced copy %.2f\n", create / copy,
                create / syncedCopy);
    std::printf("TABLE\tcreation vs plain copy\t%.3f ms\t%.3f ms\t%.2f x\t<= 1.20 x\t%s\n", create, copy, create / copy,
                create / copy <= 1.20 ? "yes" : "no");
    std::printf("TABLE\tcreation vs plain copy + fsync\t%.3f ms\t%.3f ms\t%.2f x\t(second anchor)\t-\n", create,
                syncedCopy, create / syncedCopy);
    return 0;
}
