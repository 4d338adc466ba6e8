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
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QTemporaryDir>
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

// The previews' text is drawn with exactly the font files the build names
// (TAMBERLYN_GENERATOR_FONTS), never with a family the machine resolves: a
// second Liberation or a user's font would otherwise change the pictures.
// fontconfig gets a configuration of its own with no font folder and none of
// the machine's rendering settings, so that the fonts loaded here by path are
// the only ones there are. Call before the application object exists.
bool isolateFonts(const QTemporaryDir &dir)
{
    QFile config(dir.filePath(QStringLiteral("fonts.conf")));
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly)
        || config.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n") < 0) {
        err() << "cannot write a font configuration: " << config.errorString() << Qt::endl;
        return false;
    }
    config.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
    qunsetenv("FONTCONFIG_PATH");
    qunsetenv("FONTCONFIG_SYSROOT");
    return true;
}

// Loads the named font files; each must load, and each family a design's
// theme font is drawn with must then resolve to one of them.
bool loadFonts(const QList<Design> &designs)
{
    QStringList families;
    for (const QString &file : QStringLiteral(TAMBERLYN_GENERATOR_FONTS).split(QLatin1Char('|'))) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            err() << file << ": cannot load this font file, which the previews are drawn with "
                  << "(tools/setup-debian.sh installs its package)" << Qt::endl;
            return false;
        }
        families += QFontDatabase::applicationFontFamilies(id);
    }
    for (const Design &d : designs) {
        for (const QString &themeFont : {d.majorFont, d.minorFont}) {
            const QString family = renderingFamily(themeFont);
            if (!families.contains(family) || QFontInfo(QFont(family)).family() != family) {
                err() << d.name << ": no font file of the family " << family << " (for " << themeFont
                      << ") among the generator's fonts" << Qt::endl;
                return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const QTemporaryDir fontConfigDir;
    if (!isolateFonts(fontConfigDir))
        return 1;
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
    if (!loadFonts(designs))
        return 1;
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
