#include "app/applicationicon.h"

#include "core/imagereading.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <algorithm>

namespace {

class ResourceIconEngine : public QIconEngine
{
public:
    // `sizes`: ascending, at least one.
    explicit ResourceIconEngine(QList<int> sizes) : m_sizes(std::move(sizes)) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The image a plain icon of all the sizes would choose: the smallest
        // that covers the size asked for, else the largest. That icon then
        // scales it and draws the mode, as ever.
        const int wanted = size.width() * size.height();
        const auto covering = std::find_if(m_sizes.cbegin(), m_sizes.cend(),
                                           [wanted](int side) { return side * side >= wanted; });
        const int chosen = covering != m_sizes.cend() ? *covering : m_sizes.last();
        const QResource file(QStringLiteral(":/icons/tamberlyn-%1.png").arg(chosen));
        QIcon decoded(QPixmap::fromImage(ReadImageAs(file.uncompressedData(), "png")));
        return decoded.pixmap(size, mode, state);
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
