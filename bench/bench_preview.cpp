// Preview switch: from a selection change in the catalog list to the new
// preview set in the picture box, over all eighteen entries, round after
// round. Goal: under 1 ms at the median.
//
// Memory: the resident set once the window is up and idle, against the same
// after a step through all eighteen previews (each shown and painted), and
// after all the rounds. Goal: at most 0.5 MiB more after the eighteen. The
// process sets its allocator up as the program's main() does.
//
// The selection is changed as the keyboard changes it (the list's current
// item); the paint that follows is left to the event loop between samples, as
// in the program. A mouse click on an entry is timed as well, from the press
// to the end of the release: it raises both the click and the
// selection-change handler.

#include "app/memorytuning.h"

#include "benchsupport.h"
#include "benchwindow.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

class SilentDialogs : public Dialogs
{
public:
    QString browseForFolder(QWidget *, const QString &, const QString &) override { return {}; }

protected:
    void showMessage(const QString &text, const QString &, Icon) override
    {
        qFatal("unexpected message: %s", qPrintable(text));
    }
};

constexpr int Rounds = 40;

// Entry 1 is selected at start, so each round runs 2..18 and ends on 1:
// every step is a change.
int entryAt(int step)
{
    return step % 18 + 2 > 18 ? 1 : step % 18 + 2;
}

// Each picture's size from its JPEG header: checking a switch decodes nothing,
// so that the check neither costs nor frees memory between the samples.
QList<QSize> PictureSizes(const Fixture::Window &window)
{
    QList<QSize> sizes;
    for (const CatalogPicture &picture : window.pictures) {
        QByteArray bytes = picture.Picture;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        sizes.append(QImageReader(&buffer, "jpg").size());
    }
    return sizes;
}

void verifyShown(const Fixture::Window &window, const QList<QSize> &sizes, int entry, qint64 previousKey)
{
    // At the picture's size whatever the screen's device pixel ratio.
    const QPixmap shown = window.Picture1()->pixmap();
    if (shown.isNull() || shown.cacheKey() == previousKey
        || shown.deviceIndependentSize().toSize() != sizes.at(entry - 1))
        qFatal("entry %d: the preview was not set", entry);
}

double maxOf(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char *argv[])
{
    TuneMemoryAllocator();
    BenchSupport::preferOffscreen();
    QApplication application(argc, argv);
    BenchSupport::Window bench;
    const Fixture::Window &window = bench.fixture;
    QTreeWidget *list = window.ListView1();
    const QList<QSize> sizes = PictureSizes(window);
    QCoreApplication::processEvents();
    const qint64 idleKiB = BenchSupport::currentMemoryKiB();

    // One unmeasured round for the time: the decoder and the caches.
    for (int step = 0; step < 18; ++step) {
        list->setCurrentItem(list->topLevelItem(entryAt(step) - 1));
        QCoreApplication::processEvents();
    }
    const qint64 afterAllKiB = BenchSupport::currentMemoryKiB();

    QList<double> switchMs;
    for (int step = 0; step < Rounds * 18; ++step) {
        const int entry = entryAt(step);
        QTreeWidgetItem *item = list->topLevelItem(entry - 1);
        const qint64 previousKey = window.Picture1()->pixmap().cacheKey();
        switchMs << BenchSupport::millisecondsOf([&] { list->setCurrentItem(item); });
        verifyShown(window, sizes, entry, previousKey);
        QCoreApplication::processEvents();
    }

    QList<double> clickMs;
    for (int step = 0; step < (Rounds / 4) * 18; ++step) {
        const int entry = entryAt(step);
        QTreeWidgetItem *item = list->topLevelItem(entry - 1);
        list->scrollToItem(item);
        QCoreApplication::processEvents();
        const QPoint where = list->visualItemRect(item).center();
        const qint64 previousKey = window.Picture1()->pixmap().cacheKey();
        clickMs << BenchSupport::millisecondsOf(
            [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where); });
        verifyShown(window, sizes, entry, previousKey);
        QCoreApplication::processEvents();
    }

    const qint64 afterRoundsKiB = BenchSupport::currentMemoryKiB();
    const double growth = double(afterAllKiB - idleKiB) / 1024.0;
    const double growthAtEnd = double(afterRoundsKiB - idleKiB) / 1024.0;

    const double median = BenchSupport::median(switchMs);
    const double clickMedian = BenchSupport::median(clickMs);
    std::printf("preview switch, %d rounds over the 18 entries, device pixel ratio %g\n", Rounds,
                window.Picture1()->devicePixelRatioF());
    std::printf("  selection change   median %6.3f ms   max %6.3f ms   (%lld samples)\n", median, maxOf(switchMs),
                static_cast<long long>(switchMs.size()));
    std::printf("  mouse click        median %6.3f ms   max %6.3f ms   (%lld samples)\n", clickMedian, maxOf(clickMs),
                static_cast<long long>(clickMs.size()));
    std::printf("  goal: median under 1 ms\n");
    std::printf("  resident set: idle %lld KiB, after the 18 previews %lld KiB (%+.2f MiB),"
                " after all rounds %lld KiB (%+.2f MiB); goal <= +0.5 MiB\n",
                idleKiB, afterAllKiB, growth, afterRoundsKiB, growthAtEnd);
    std::printf("TABLE\tpreview switch (median)\t%.3f ms\t-\tmax %.3f ms\t< 1 ms\t%s\n", median, maxOf(switchMs),
                median < 1.0 ? "yes" : "no");
    std::printf("TABLE\tpreview switch by mouse click (median)\t%.3f ms\t-\tmax %.3f ms\t< 1 ms\t%s\n", clickMedian,
                maxOf(clickMs), clickMedian < 1.0 ? "yes" : "no");
    std::printf("TABLE\tresident set after the 18 previews\t%.1f MiB\t%.1f MiB idle\t%+.2f MiB (end of rounds %+.2f)"
                "\t<= +0.5 MiB\t%s\n",
                afterAllKiB / 1024.0, idleKiB / 1024.0, growth, growthAtEnd, growth <= 0.5 ? "yes" : "no");
    return 0;
}
