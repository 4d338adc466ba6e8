/*
 * Paints a design's sample title slide into a 72-dpi image. The background, either the design's
 * picture or its fill, and the artwork are drawn in EMU through a scaling transform. The transform
 * is then removed, and the title and subtitle are laid out with QTextLayout in pixel units inside
 * their text boxes.
 */
#include "render.h"

#include <QPainter>
#include <QTextLayout>

namespace {

constexpr double EmuPerPoint = 12700.0;
// Text insets of a DrawingML text box when the file gives none.
constexpr double InsetX = 91440.0;
constexpr double InsetY = 45720.0;

void drawText(QPainter &painter, const TextBox &t, const QString &text, const QString &family, const QColor &colour,
              double sx, double sy)
{
    QFont font(family);
    // `t.size` in points times 12700 gives EMU, and times `sx` gives pixels: 44 points on a
    // 960-pixel-wide image is 44 * 12700 * 960 / 9144000, about 58.7 pixels.
    font.setPointSizeF(t.size * EmuPerPoint * sx); // the picture is 72 dpi: one point is one pixel
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // The insets come off both sides, and each axis is scaled by its own factor.
    const QRectF inner((t.box.left() + InsetX) * sx, (t.box.top() + InsetY) * sy, (t.box.width() - 2 * InsetX) * sx,
                       (t.box.height() - 2 * InsetY) * sy);

    QTextLayout layout(text, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(t.align == QLatin1String("l")   ? Qt::AlignLeft
                        : t.align == QLatin1String("r") ? Qt::AlignRight
                                                        : Qt::AlignHCenter);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font, painter.device());
    // Lines step by ascent plus descent with no leading, so every line in a box is the same
    // height.
    const double pitch = metrics.ascent() + metrics.descent();
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line gets the full inner width and word-wraps within it; `y` ends as the height of
        // the whole text.
        line.setLineWidth(inner.width());
        line.setPosition(QPointF(0, y));
        y += pitch;
    }
    layout.endLayout();

    // The anchor picks the top: "t" or anything else keeps the inner top, "b" puts the text's
    // bottom on the inner bottom, and "ctr" centres it. With an inner height of 100 and text of
    // 40, "ctr" starts 30 below the inner top.
    double top = inner.top();
    if (t.anchor == QLatin1String("b"))
        top = inner.bottom() - y;
    else if (t.anchor == QLatin1String("ctr"))
        top = inner.top() + (inner.height() - y) / 2;
    painter.setPen(colour);
    layout.draw(&painter, QPointF(inner.left(), top));
}

} // namespace

QString sampleSubtitle()
{
    return QStringLiteral("Presenter name and date");
}

QImage renderTitleSlide(const Design &design, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(2835); // 72 dpi
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    // Pixels per EMU on each axis; a 960-pixel width gives about 0.000105.
    const double sx = width / SlideWidth;
    const double sy = height / SlideHeight;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.save();
    painter.scale(sx, sy);
    const QRectF slide(0, 0, SlideWidth, SlideHeight);
    if (!design.backgroundImage.isNull()) {
        painter.drawImage(slide, design.backgroundImage);
    } else {
        QPainterPath all;
        all.addRect(slide);
        paintFill(painter, all, slide, design.background);
    }
    // A title-slide artwork, when present, replaces the ordinary artwork.
    paintScene(painter, design.titleArt.isEmpty() ? design.art : design.titleArt);
    // Restoring drops the scaling, because drawText places and sizes the text in pixels itself.
    painter.restore();

    drawText(painter, design.title, design.name, renderingFamily(design.majorFont), design.mapped(design.titleColor),
             sx, sy);
    drawText(painter, design.subtitle, sampleSubtitle(), renderingFamily(design.minorFont),
             design.mapped(design.subtitleColor), sx, sy);
    return image;
}
