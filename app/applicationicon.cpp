#include "app/applicationicon.h"

#include "core/imagereading.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

class ResourceIconEngine : public QIconEngine
{
public:
    // `sizes`: ascending, at least one.
    explicit ResourceIconEngine(QList<int> sizes) : m_sizes(std::move(sizes)) {}

    // What a plain icon of the same images gives, without its cache: the
    // pixmaps are not kept.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        // The smallest image that covers the size asked for, else the largest.
        const int wanted = size.width() * size.height();
        const auto covering =
            std::find_if(m_sizes.cbegin(), m_sizes.cend(), [wanted](int side) { return side * side >= wanted; });
        const int chosen = covering != m_sizes.cend() ? *covering : m_sizes.last();
        const QResource file(QStringLiteral(":/icons/tamberlyn-%1.png").arg(chosen));
        QImage image = ReadImageAs(file.uncompressedData(), "png");
        const bool asDrawn = mode == QIcon::Normal && image.width() <= size.width() && image.height() <= size.height();
        // An image given as drawn keeps the format it was decoded in: the
        // window system takes it in that format, and a conversion would only
        // cost a copy. Scaling and tinting work on the pixmap's own format,
        // as a plain icon's do.
        QPixmap picture = QPixmap::fromImage(std::move(image), asDrawn ? Qt::NoFormatConversion : Qt::AutoColor);
        if (picture.isNull() || asDrawn)
            return picture;
        if (picture.width() > size.width() || picture.height() > size.height())
            picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal)
            return picture;
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : m_sizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine *clone() const override { return new ResourceIconEngine(m_sizes); }
    QString key() const override { return QStringLiteral("ResourceIconEngine"); }

private:
    const QList<int> m_sizes;
};

} // namespace

QIcon ApplicationIcon(std::initializer_list<int> sizes)
{
    QList<int> present;
    for (int side : sizes)
        if (QResource(QStringLiteral(":/icons/tamberlyn-%1.png").arg(side)).isValid())
            present.append(side);
    if (present.isEmpty())
        return QIcon();
    std::sort(present.begin(), present.end());
    return QIcon(new ResourceIconEngine(present));
}
