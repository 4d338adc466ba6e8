// Preview switch: from a selection change in the catalog list to the new
// preview set in the picture box, over all eighteen entries, round after
// round. Goal: under 2 ms at the median.
//
// The selection is changed as the keyboard changes it (the list's current
// item); the paint that follows is left to the event loop between samples, as
// in the program. A mouse click on an entry is timed as well, from the press
// to the end of the release: it raises both the click and the
// selection-change handler.

#include "benchsupport.h"
#include "benchwindow.h"

#include <QApplication>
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

// The new preview is on show, at the picture's size whatever the screen's
// device pixel ratio.
void verifyShown(const Fixture::Window &window, int entry, qint64 previousKey)
{
    const QPixmap shown = window.Picture1()->pixmap();
    QPixmap expected;
    expected.loadFromData(window.pictures.at(entry - 1).Picture, "JPG");
    if (shown.isNull() || shown.cacheKey() == previousKey
        || shown.deviceIndependentSize().toSize() != expected.size())
        qFatal("entry %d: the preview was not set", entry);
}

double maxOf(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char *argv[])
{
    BenchSupport::preferOffscreen();
    QApplication application(argc, argv);
    BenchSupport::Window bench;
    const Fixture::Window &window = bench.fixture;
    QTreeWidget *list = window.ListView1();

    // One unmeasured round: the decoder and the caches.
    for (int step = 0; step < 18; ++step) {
        list->setCurrentItem(list->topLevelItem(entryAt(step) - 1));
        QCoreApplication::processEvents();
    }

    QList<double> switchMs;
    for (int step = 0; step < Rounds * 18; ++step) {
        const int entry = entryAt(step);
        QTreeWidgetItem *item = list->topLevelItem(entry - 1);
        const qint64 previousKey = window.Picture1()->pixmap().cacheKey();
        switchMs << BenchSupport::millisecondsOf([&] { list->setCurrentItem(item); });
        verifyShown(window, entry, previousKey);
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
        verifyShown(window, entry, previousKey);
        QCoreApplication::processEvents();
    }

    const double median = BenchSupport::median(switchMs);
    const double clickMedian = BenchSupport::median(clickMs);
    std::printf("preview switch, %d rounds over the 18 entries, device pixel ratio %g\n", Rounds,
                window.Picture1()->devicePixelRatioF());
    std::printf("  selection change   median %6.3f ms   max %6.3f ms   (%lld samples)\n", median,
                maxOf(switchMs), static_cast<long long>(switchMs.size()));
    std::printf("  mouse click        median %6.3f ms   max %6.3f ms   (%lld samples)\n", clickMedian,
                maxOf(clickMs), static_cast<long long>(clickMs.size()));
    std::printf("  goal: median under 2 ms\n");
    std::printf("TABLE\tpreview switch (median)\t%.3f ms\t-\tmax %.3f ms\t< 2 ms\t%s\n", median,
                maxOf(switchMs), median < 2.0 ? "yes" : "no");
    std::printf("TABLE\tpreview switch by mouse click (median)\t%.3f ms\t-\tmax %.3f ms\t< 2 ms\t%s\n",
                clickMedian, maxOf(clickMs), clickMedian < 2.0 ? "yes" : "no");
    return 0;
}
