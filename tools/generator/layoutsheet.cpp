// Draws every layout of a template as LibreOffice renders it, on one contact
// sheet: a presentation with one slide per layout (in the master's order, each
// placeholder filled with sample text and outlined), converted to PDF by
// LibreOffice, its pages turned into pictures by pdftoppm and laid out in a grid.
// Usage: tamberlyn_layoutsheet <template.potx> <sheet.png> [<deck.pptx>]

#include "package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

QList<PackagePart> readZip(const QString &path, QString *error)
{
    QList<PackagePart> parts;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za) {
        *error = QStringLiteral("%1: cannot open the zip (libzip error %2)").arg(path).arg(code);
        return parts;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f || zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
            *error = QStringLiteral("%1: cannot read %2").arg(path, QString::fromUtf8(st.name));
        if (f)
            zip_fclose(f);
        parts.append({QString::fromUtf8(st.name), data});
    }
    zip_close(za);
    return parts;
}

QByteArray &partOf(QList<PackagePart> &parts, const QString &name)
{
    for (PackagePart &p : parts)
        if (p.name == name)
            return p.data;
    parts.append({name, {}});
    return parts.last().data;
}

struct LayoutPlaceholder
{
    QXmlStreamAttributes ph;
    QString xfrm; // a:xfrm as written in the layout
};

struct LayoutInfo
{
    QString part; // ppt/slideLayouts/slideLayoutN.xml
    QString name;
    QString type;
    QList<LayoutPlaceholder> placeholders;
};

// The layouts in the order the master lists them.
QList<LayoutInfo> layoutsOf(const QList<PackagePart> &parts)
{
    QByteArray master, masterRels;
    for (const PackagePart &p : parts) {
        if (p.name == QLatin1String("ppt/slideMasters/slideMaster1.xml"))
            master = p.data;
        if (p.name == QLatin1String("ppt/slideMasters/_rels/slideMaster1.xml.rels"))
            masterRels = p.data;
    }
    QHash<QString, QString> targets;
    for (QXmlStreamReader r(masterRels); !r.atEnd();)
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Relationship"))
            targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                           QDir::cleanPath(QStringLiteral("ppt/slideMasters/")
                                           + r.attributes().value(QLatin1String("Target")).toString()));
    QList<LayoutInfo> layouts;
    for (QXmlStreamReader r(master); !r.atEnd();) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.qualifiedName() == QLatin1String("p:sldLayoutId"))
            layouts.append({targets.value(r.attributes().value(QLatin1String("r:id")).toString()), {}, {}, {}});
    }
    for (LayoutInfo &l : layouts) {
        QString xml; // offsets below count characters, as the reader does
        for (const PackagePart &p : parts)
            if (p.name == l.part)
                xml = QString::fromUtf8(p.data);
        QXmlStreamReader r(xml);
        LayoutPlaceholder current;
        bool inShape = false;
        int xfrmStart = -1;
        while (!r.atEnd()) {
            r.readNext();
            const QStringView n = r.qualifiedName();
            if (r.isStartElement()) {
                if (n == QLatin1String("p:sldLayout"))
                    l.type = r.attributes().value(QLatin1String("type")).toString();
                else if (n == QLatin1String("p:cSld"))
                    l.name = r.attributes().value(QLatin1String("name")).toString();
                else if (n == QLatin1String("p:sp")) {
                    inShape = true;
                    current = {};
                } else if (inShape && n == QLatin1String("p:ph"))
                    current.ph = r.attributes();
                else if (inShape && n == QLatin1String("a:xfrm"))
                    xfrmStart = int(r.characterOffset());
            } else if (r.isEndElement()) {
                if (n == QLatin1String("a:xfrm") && xfrmStart >= 0) {
                    // Everything between the tags, kept as the layout wrote it.
                    const QString inner = xml.mid(xfrmStart, int(r.characterOffset()) - xfrmStart);
                    current.xfrm = QStringLiteral("<a:xfrm>")
                                   + inner.left(inner.lastIndexOf(QLatin1String("</a:xfrm>")))
                                   + QStringLiteral("</a:xfrm>");
                    xfrmStart = -1;
                } else if (n == QLatin1String("p:sp")) {
                    if (!current.ph.isEmpty())
                        l.placeholders.append(current);
                    inShape = false;
                }
            }
        }
    }
    return layouts;
}

QString para(const QString &text, int level = 0)
{
    const QString pPr = level ? QStringLiteral("<a:pPr lvl=\"%1\"/>").arg(level) : QString();
    return QStringLiteral("<a:p>%1<a:r><a:rPr lang=\"en-US\"/><a:t>%2</a:t></a:r></a:p>")
        .arg(pPr, text.toHtmlEscaped());
}

// Sample text that fills a placeholder the way a person would: a heading of
// two lines where headings go, so that growing text shows.
QString sampleText(const LayoutInfo &layout, const QXmlStreamAttributes &ph)
{
    const QString type = ph.value(QLatin1String("type")).toString();
    const QString size = ph.value(QLatin1String("sz")).toString();
    if (type == QLatin1String("title") || type == QLatin1String("ctrTitle"))
        return para(layout.name);
    if (type == QLatin1String("subTitle"))
        return para(QStringLiteral("Subtitle of the presentation"));
    if (type == QLatin1String("dt"))
        return para(QStringLiteral("1 January 2024"));
    if (type == QLatin1String("ftr"))
        return para(QStringLiteral("Footer text"));
    if (type == QLatin1String("sldNum"))
        return QStringLiteral(
            "<a:p><a:fld id=\"{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}\" type=\"slidenum\"><a:rPr lang=\"en-US\"/>"
            "<a:t>&lt;#&gt;</a:t></a:fld></a:p>");
    if (type == QLatin1String("pic"))
        return para(QStringLiteral("Picture"));
    if (layout.type == QLatin1String("secHead"))
        return para(QStringLiteral("A line that introduces the section"));
    if (type == QLatin1String("body") && size == QLatin1String("quarter"))
        return para(QStringLiteral("A heading long enough for two lines"));
    if (type == QLatin1String("body") && size == QLatin1String("half"))
        return para(
            QStringLiteral("A caption of a few lines that says what the picture or the content beside it shows."));
    return para(QStringLiteral("First point")) + para(QStringLiteral("A point one level down"), 1)
           + para(QStringLiteral("Second point, long enough to wrap onto a second line"))
           + para(QStringLiteral("Third point"));
}

QString slideXml(const LayoutInfo &layout)
{
    QString out =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<p:sld xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                       "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
                       "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>");
    int id = 2;
    for (const LayoutPlaceholder &p : layout.placeholders) {
        QString ph;
        for (const QXmlStreamAttribute &a : p.ph)
            ph += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName().toString(), a.value().toString());
        // A thin dashed outline shows each box's extent on the sheet.
        out += QStringLiteral(
                   "<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"Placeholder %1\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/>"
                   "</p:cNvSpPr><p:nvPr><p:ph%2/></p:nvPr></p:nvSpPr><p:spPr>%3"
                   "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:ln w=\"9525\"><a:solidFill>"
                   "<a:schemeClr val=\"tx1\"><a:alpha val=\"45000\"/></a:schemeClr></a:solidFill>"
                   "<a:prstDash val=\"dash\"/></a:ln></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/>%4</p:txBody></p:sp>")
                   .arg(QString::number(id), ph, p.xfrm, sampleText(layout, p.ph));
        ++id;
    }
    out += QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>");
    return out;
}

// The template turned into a presentation with one slide per layout.
QList<PackagePart> deckOf(QList<PackagePart> parts, const QList<LayoutInfo> &layouts)
{
    const QString slideType = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slide+xml");
    QString types = QString::fromUtf8(partOf(parts, QStringLiteral("[Content_Types].xml")));
    types.replace(QStringLiteral("presentationml.template.main+xml"),
                  QStringLiteral("presentationml.presentation.main+xml"));
    QString ids, presentationRels;
    for (int i = 0; i < layouts.size(); ++i) {
        const QString slide = QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1);
        if (i > 0)
            types.replace(
                QStringLiteral("</Types>"),
                QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/></Types>").arg(slide, slideType));
        partOf(parts, slide) = slideXml(layouts[i]).toUtf8();
        partOf(parts, QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1)) =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "slideLayout\" Target=\"../%1\"/></Relationships>")
                .arg(layouts[i].part.mid(4))
                .toUtf8();
        ids += QStringLiteral("<p:sldId id=\"%1\" r:id=\"rIdSheet%2\"/>").arg(256 + i).arg(i + 1);
        presentationRels += QStringLiteral("<Relationship Id=\"rIdSheet%1\" Type=\"http://schemas.openxmlformats.org/"
                                           "officeDocument/2006/relationships/slide\" Target=\"slides/slide%1.xml\"/>")
                                .arg(i + 1);
    }
    partOf(parts, QStringLiteral("[Content_Types].xml")) = types.toUtf8();
    QByteArray &presentation = partOf(parts, QStringLiteral("ppt/presentation.xml"));
    presentation = QString::fromUtf8(presentation)
                       .replace(QRegularExpression(QStringLiteral("<p:sldIdLst>.*</p:sldIdLst>")),
                                QStringLiteral("<p:sldIdLst>%1</p:sldIdLst>").arg(ids))
                       .toUtf8();
    QByteArray &rels = partOf(parts, QStringLiteral("ppt/_rels/presentation.xml.rels"));
    QString relsText = QString::fromUtf8(rels);
    relsText.remove(QRegularExpression(QStringLiteral("<Relationship [^>]*relationships/slide\" [^>]*/>")));
    relsText.replace(QStringLiteral("</Relationships>"), presentationRels + QStringLiteral("</Relationships>"));
    rels = relsText.toUtf8();
    return parts;
}

bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        err() << program << ": " << p.errorString() << "\n" << QString::fromLocal8Bit(p.readAll()) << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // fonts for the labels
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        err() << "usage: tamberlyn_layoutsheet <template.potx> <sheet.png> [<deck.pptx>]" << Qt::endl;
        return 2;
    }
    QString error;
    const QList<PackagePart> parts = readZip(args[1], &error);
    if (!error.isEmpty()) {
        err() << error << Qt::endl;
        return 1;
    }
    const QList<LayoutInfo> layouts = layoutsOf(parts);
    if (layouts.isEmpty()) {
        err() << args[1] << ": no layouts" << Qt::endl;
        return 1;
    }
    const QByteArray deck = zipParts(deckOf(parts, layouts), &error);
    if (deck.isEmpty()) {
        err() << error << Qt::endl;
        return 1;
    }

    QTemporaryDir dir;
    const QString deckPath =
        args.size() == 4 ? QFileInfo(args[3]).absoluteFilePath() : dir.filePath(QStringLiteral("layouts.pptx"));
    QFile out(deckPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(deck) != deck.size()) {
        err() << QDir::toNativeSeparators(deckPath) << ": " << out.errorString() << Qt::endl;
        return 1;
    }
    out.close();

    QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        soffice = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (soffice.isEmpty() || pdftoppm.isEmpty()) {
        err() << "needs LibreOffice (soffice) and pdftoppm on PATH" << Qt::endl;
        return 1;
    }
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    if (!run(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                       QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                       QStringLiteral("--outdir"), dir.path(), deckPath}))
        return 1;
    const QString pdf = dir.filePath(QFileInfo(deckPath).completeBaseName() + QStringLiteral(".pdf"));
    if (!run(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
                        dir.filePath(QStringLiteral("page"))}))
        return 1;

    // pdftoppm numbers its pages with as many digits as the last one needs.
    QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    if (pages.size() != layouts.size()) {
        err() << "LibreOffice drew " << pages.size() << " pages for " << layouts.size() << " layouts" << Qt::endl;
        return 1;
    }
    const QImage first(dir.filePath(pages.first()));
    const int columns = 4, margin = 12, label = 22;
    const int rows = int((layouts.size() + columns - 1) / columns);
    const QSize cell(first.width(), first.height() + label);
    QImage sheet(margin + columns * (cell.width() + margin), margin + rows * (cell.height() + margin),
                 QImage::Format_RGB32);
    sheet.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    for (int i = 0; i < layouts.size(); ++i) {
        const QPoint at(margin + (i % columns) * (cell.width() + margin),
                        margin + (i / columns) * (cell.height() + margin));
        const QImage page(dir.filePath(pages[i]));
        painter.drawImage(at, page);
        painter.setPen(Qt::black);
        painter.drawText(QRect(at.x(), at.y() + page.height(), cell.width(), label), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1. %2").arg(i + 1).arg(layouts[i].name));
    }
    painter.end();
    if (!sheet.save(args[2], "PNG")) {
        err() << QDir::toNativeSeparators(args[2]) << ": cannot write the sheet" << Qt::endl;
        return 1;
    }
    return 0;
}
