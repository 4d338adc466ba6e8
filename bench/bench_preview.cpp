// Preview switch: a mouse click on an entry of the catalog list, from the
// press to the end of the paint that follows (the list's rows and the new
// preview in the picture box), over all eighteen entries, round after round.
// Most of it is decoding one JPEG, so the anchor is just that: the same
// picture's bytes decoded and drawn by a plain label of the preview's size in
// a window of its own, nothing else, step for step beside the click. Goal:
// the median of the paired ratios at most 1.10. A selection change as the
// keyboard makes it (the list's current item, without the paint) is printed
// for reference.
//
// Memory: the resident set once the window is up and idle, against the same
// after a step through all eighteen previews (each shown and painted), and
// after the rounds of selection changes. Goal: at most 0.5 MiB more after the
// eighteen. The process sets its allocator up as the program's main() does.
//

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
    BusyAnswer showBusyQuestion(const QString &text, const QString &, const std::function<void()> &) override
    {
        qFatal("unexpected question: %s", qPrintable(text));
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

// The anchor: decodes and draws one picture, nothing else.
class BarePreview
{
public:
    explicit BarePreview(QSize size)
    {
        m_label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label.resize(size);
        m_label.show();
        if (!QTest::qWaitForWindowExposed(&m_label))
            qFatal("the anchor's window was never shown");
    }

    void show(const QByteArray &jpeg)
    {
        QByteArray bytes = jpeg;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpg");
        reader.setAutoDetectImageFormat(false);
        m_label.setPixmap(QPixmap::fromImage(reader.read()));
        QCoreApplication::processEvents();
    }

private:
    QLabel m_label;
};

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

    // Before the anchor's window and picture add their own memory.
    const qint64 afterRoundsKiB = BenchSupport::currentMemoryKiB();

    BarePreview bare(window.Picture1()->size());
    for (int step = 0; step < 18; ++step) // the anchor's decoder and caches
        bare.show(window.pictures.at(entryAt(step) - 1).Picture);
    QList<double> clickMs, anchorMs, ratios;
    for (int step = 0; step < (Rounds / 2) * 18; ++step) {
        const int entry = entryAt(step);
        QTreeWidgetItem *item = list->topLevelItem(entry - 1);
        list->scrollToItem(item);
        QCoreApplication::processEvents();
        const QPoint where = list->visualItemRect(item).center();
        const qint64 previousKey = window.Picture1()->pixmap().cacheKey();
        const auto click = [&] {
            return BenchSupport::millisecondsOf([&] {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
                QCoreApplication::processEvents();
            });
        };
        const auto anchor = [&] {
            return BenchSupport::millisecondsOf([&] { bare.show(window.pictures.at(entry - 1).Picture); });
        };
        // Who goes first changes from step to step.
        double clicked, anchored;
        if (step % 2) {
            clicked = click();
            anchored = anchor();
        } else {
            anchored = anchor();
            clicked = click();
        }
        verifyShown(window, sizes, entry, previousKey);
        clickMs << clicked;
        anchorMs << anchored;
        ratios << clicked / anchored;
    }

    const double growth = double(afterAllKiB - idleKiB) / 1024.0;
    const double growthAtEnd = double(afterRoundsKiB - idleKiB) / 1024.0;

    const double median = BenchSupport::median(switchMs);
    const double clickMedian = BenchSupport::median(clickMs);
    const double anchorMedian = BenchSupport::median(anchorMs);
    const double ratio = BenchSupport::median(ratios);
    std::printf("preview switch, %d rounds over the 18 entries, device pixel ratio %g\n", Rounds,
                window.Picture1()->devicePixelRatioF());
    std::printf("  selection change (no paint)         median %6.3f ms   max %6.3f ms   (%lld samples)\n", median,
                maxOf(switchMs), static_cast<long long>(switchMs.size()));
    std::printf("  mouse click, to the frame painted   median %6.3f ms   max %6.3f ms   (%lld samples)\n", clickMedian,
                maxOf(clickMs), static_cast<long long>(clickMs.size()));
    std::printf("  the same JPEG decoded and drawn     median %6.3f ms   max %6.3f ms\n", anchorMedian,
                maxOf(anchorMs));
    std::printf("  click/anchor, %lld pairs: median %.3f, goal <= 1.10; ratio of the medians %.3f\n",
                static_cast<long long>(ratios.size()), ratio, clickMedian / anchorMedian);
    std::printf("  resident set: idle %lld KiB, after the 18 previews %lld KiB (%+.2f MiB),"
                " after all rounds %lld KiB (%+.2f MiB); goal <= +0.5 MiB\n",
                idleKiB, afterAllKiB, growth, afterRoundsKiB, growthAtEnd);
    std::printf("TABLE\tpreview switch by mouse click, painted, vs the same JPEG decoded and drawn (%lld pairs)"
                "\t%.3f ms\t%.3f ms\t%.3f x (of medians %.3f)\t<= 1.10 x\t%s\n",
                static_cast<long long>(ratios.size()), clickMedian, anchorMedian, ratio, clickMedian / anchorMedian,
                ratio <= 1.10 ? "yes" : "no");
    std::printf("TABLE\tpreview switch by selection change, not painted (median)\t%.3f ms\t-\tmax %.3f ms"
                "\t(reference)\t-\n",
                median, maxOf(switchMs));
    std::printf("TABLE\tresident set after the 18 previews\t%.1f MiB\t%.1f MiB idle\t%+.2f MiB (end of rounds %+.2f)"
                "\t<= +0.5 MiB\t%s\n",
                afterAllKiB / 1024.0, idleKiB / 1024.0, growth, growthAtEnd, growth <= 0.5 ? "yes" : "no");
    return 0;
}
