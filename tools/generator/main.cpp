// Writes every picture and file the program carries, from the design table:
//   <out>/templates.dat, <out>/HAND-M.CUR, <out>/x/o.cjs,
//   <out>/generated/catalog/NN.jpg, NN@2x.jpg and names.txt, <out>/generated/icons/*.png,
//   <out>/generated/potx/<name>.potx
// Usage: tamberlyn_generator <designs.json> <program folder>

#include "design.h"
#include "package.h"
#include "programpictures.h"
#include "render.h"

#include <archivewriter.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

namespace {

constexpr int CatalogSize = 18;

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        err() << QDir::toNativeSeparators(path) << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

// Baseline JPEG, three 8-bit components (the image is RGB, never grey).
QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        err() << "jpeg: " << writer.errorString() << Qt::endl;
    return bytes;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // fonts for the preview titles
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err() << "usage: tamberlyn_generator <designs.json> <program folder>" << Qt::endl;
        return 2;
    }
    QString error;
    const QList<Design> designs = loadDesigns(args[1], &error);
    if (designs.size() != CatalogSize) {
        err() << (error.isEmpty() ? QStringLiteral("%1: %2 designs, the catalog has %3")
                                        .arg(args[1])
                                        .arg(designs.size())
                                        .arg(CatalogSize)
                                  : error)
              << Qt::endl;
        return 1;
    }
    const QDir out(args[2]);
    bool ok = true;
    QList<QByteArray> packages, labels;
    QString names;
    for (const Design &d : designs) {
        const QString number = QStringLiteral("%1").arg(d.position, 2, 10, QLatin1Char('0'));
        ok &= writeFile(out.filePath(QStringLiteral("generated/catalog/%1.jpg").arg(number)),
                        jpeg(renderTitleSlide(d, 550, d.previewHeight), 90));
        // The same slide at twice the size, for screens of two device pixels per pixel.
        ok &= writeFile(out.filePath(QStringLiteral("generated/catalog/%1@2x.jpg").arg(number)),
                        jpeg(renderTitleSlide(d, 2 * 550, 2 * d.previewHeight), 90));
        const QByteArray thumbnail = jpeg(renderTitleSlide(d, 256, 192), 85);
        const QByteArray background = d.backgroundImage.isNull() ? QByteArray() : jpeg(d.backgroundImage, 88);
        const QByteArray package = zipParts(templateParts(d, thumbnail, background), &error);
        if (package.isEmpty()) {
            err() << d.name << ": " << error << Qt::endl;
            return 1;
        }
        ok &= writeFile(out.filePath(QStringLiteral("generated/potx/%1.potx").arg(d.name)), package);
        packages.append(package);
        labels.append(d.label);
        names += d.name + QLatin1Char('\n');
    }
    ok &= writeFile(out.filePath(QStringLiteral("generated/catalog/names.txt")), names.toUtf8());
    ok &= writeFile(out.filePath(QStringLiteral("templates.dat")), ArchiveWriter::build(packages, labels));

    for (int size : {32, 48, 128, 256})
        ok &= writeFile(out.filePath(QStringLiteral("generated/icons/tamberlyn-%1.png").arg(size)),
                        png(applicationIcon(size)));
    ok &= writeFile(out.filePath(QStringLiteral("HAND-M.CUR")),
                    curFile({{handCursorImage(1), handCursorHotspot(1)}, {handCursorImage(2), handCursorHotspot(2)}}));
    ok &= writeFile(out.filePath(QStringLiteral("x/o.cjs")), defaultSkin());
    return ok ? 0 : 1;
}
