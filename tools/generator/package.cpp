#include "package.h"

#include "render.h"

#include <QCryptographicHash>
#include <QRectF>

#include <zip.h>

#include <ctime>

namespace {

constexpr double W = SlideWidth;
constexpr double H = SlideHeight;

const QString NsA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString NsR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString NsP = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
const QString RelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
const QString PmlNs = QStringLiteral(" xmlns:a=\"%1\" xmlns:r=\"%2\" xmlns:p=\"%3\"").arg(NsA, NsR, NsP);

QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

qint64 emu(double v)
{
    return qRound64(v);
}

QString xfrm(const QRectF &r)
{
    return QStringLiteral("<a:xfrm><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>")
        .arg(emu(r.left()))
        .arg(emu(r.top()))
        .arg(emu(r.width()))
        .arg(emu(r.height()));
}

QString rgb(const QColor &c)
{
    return c.name(QColor::HexRgb).mid(1).toUpper();
}

int hundredths(double points)
{
    return qRound(points * 100);
}

// Field ids are GUIDs; derive them from fixed text so every build writes the same.
QString guid(const QString &name)
{
    const QByteArray h = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper();
    return QStringLiteral("{%1-%2-4%3-8%4-%5}")
        .arg(QString::fromLatin1(h.mid(0, 8)), QString::fromLatin1(h.mid(8, 4)), QString::fromLatin1(h.mid(13, 3)),
             QString::fromLatin1(h.mid(17, 3)), QString::fromLatin1(h.mid(20, 12)));
}

struct Rel
{
    QString type; // last segment under RelBase, or a full URI
    QString target;
};

QByteArray relsXml(const QList<Rel> &rels)
{
    QString out = Header + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (int i = 0; i < rels.size(); ++i) {
        const QString type = rels[i].type.startsWith(QLatin1String("http")) ? rels[i].type : RelBase + rels[i].type;
        out += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2\" Target=\"%3\"/>").arg(i + 1).arg(type, rels[i].target);
    }
    out += QStringLiteral("</Relationships>");
    return out.toUtf8();
}

// ---------------------------------------------------------------- theme

QString themeXml(const Design &d)
{
    QString colours;
    for (const auto &entry : d.scheme)
        colours += QStringLiteral("<a:%1><a:srgbClr val=\"%2\"/></a:%1>").arg(entry.first, rgb(entry.second));
    auto font = [](const char *tag, const QString &face) {
        return QStringLiteral("<a:%1><a:latin typeface=\"%2\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:%1>")
            .arg(QLatin1String(tag), esc(face));
    };
    auto grad = [](int tint0, int sat0, int shade1, int sat1, int angle) {
        return QStringLiteral("<a:gradFill rotWithShape=\"1\"><a:gsLst>"
                              "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"%1\"/><a:satMod val=\"%2\"/></a:schemeClr></a:gs>"
                              "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"%3\"/><a:satMod val=\"%4\"/></a:schemeClr></a:gs>"
                              "</a:gsLst><a:lin ang=\"%5\" scaled=\"0\"/></a:gradFill>")
            .arg(tint0)
            .arg(sat0)
            .arg(shade1)
            .arg(sat1)
            .arg(angle);
    };
    auto line = [](int w) {
        return QStringLiteral("<a:ln w=\"%1\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"/>"
                              "</a:solidFill><a:prstDash val=\"solid\"/><a:miter lim=\"800000\"/></a:ln>")
            .arg(w);
    };
    const QString shadow = QStringLiteral(
        "<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"57150\" dist=\"19050\" dir=\"5400000\" algn=\"ctr\" "
        "rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha val=\"63000\"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle>");

    QString out = Header + QStringLiteral("<a:theme xmlns:a=\"%1\" name=\"%2\"><a:themeElements>").arg(NsA, esc(d.themeName));
    out += QStringLiteral("<a:clrScheme name=\"%1\">%2</a:clrScheme>").arg(esc(d.themeName), colours);
    out += QStringLiteral("<a:fontScheme name=\"%1\">%2%3</a:fontScheme>")
               .arg(esc(d.themeName), font("majorFont", d.majorFont), font("minorFont", d.minorFont));
    out += QStringLiteral("<a:fmtScheme name=\"%1\">").arg(esc(d.themeName));
    out += QStringLiteral("<a:fillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>%1%2</a:fillStyleLst>")
               .arg(grad(60000, 110000, 90000, 105000, 5400000), grad(40000, 120000, 70000, 110000, 5400000));
    out += QStringLiteral("<a:lnStyleLst>%1%2%3</a:lnStyleLst>").arg(line(9525), line(19050), line(28575));
    out += QStringLiteral("<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle>"
                          "<a:effectStyle><a:effectLst/></a:effectStyle>%1</a:effectStyleLst>")
               .arg(shadow);
    out += QStringLiteral("<a:bgFillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
                          "<a:solidFill><a:schemeClr val=\"phClr\"><a:tint val=\"95000\"/><a:satMod val=\"170000\"/></a:schemeClr></a:solidFill>%1"
                          "</a:bgFillStyleLst>")
               .arg(grad(80000, 130000, 60000, 120000, 2700000));
    out += QStringLiteral("</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>");
    return out;
}

// ---------------------------------------------------------------- placeholders

struct Placeholder
{
    QString name;
    QString ph;      // attributes of p:ph
    QRectF box;
    QString bodyPr;  // attributes of a:bodyPr
    QString lstStyle;
    QString text;    // paragraphs (a:p ...)
};

QString para(const QString &text, const QString &pPr = {})
{
    if (text.isEmpty())
        return QStringLiteral("<a:p>%1<a:endParaRPr lang=\"en-US\"/></a:p>").arg(pPr);
    return QStringLiteral("<a:p>%1<a:r><a:rPr lang=\"en-US\"/><a:t>%2</a:t></a:r></a:p>").arg(pPr, esc(text));
}

QString placeholderXml(int id, const Placeholder &p, bool master)
{
    return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
                          "<p:nvPr><p:ph %3/></p:nvPr></p:nvSpPr><p:spPr>%4%5</p:spPr>"
                          "<p:txBody><a:bodyPr %6/><a:lstStyle>%7</a:lstStyle>%8</p:txBody></p:sp>")
        .arg(id)
        .arg(esc(p.name), p.ph, xfrm(p.box),
             master ? QStringLiteral("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>") : QString(), p.bodyPr,
             p.lstStyle, p.text);
}

QString insets()
{
    return QStringLiteral("lIns=\"91440\" tIns=\"45720\" rIns=\"91440\" bIns=\"45720\"");
}

struct Frame
{
    QRectF title, body, date, footer, number;
};

// Where the text goes on the content layouts, worked out from the design's safe area.
Frame frameOf(const Design &d)
{
    const QRectF s = d.safe;
    Frame f;
    const double footH = 365125;
    f.title = QRectF(s.left(), s.top(), s.width(), 0.16 * H);
    const double bodyTop = f.title.bottom() + 0.02 * H;
    f.body = QRectF(s.left(), bodyTop, s.width(), s.bottom() - footH - 0.015 * H - bodyTop);
    const double footY = s.bottom() - footH;
    f.date = QRectF(s.left(), footY, s.width() * 0.26, footH);
    f.footer = QRectF(s.left() + s.width() * 0.31, footY, s.width() * 0.38, footH);
    f.number = QRectF(s.right() - s.width() * 0.26, footY, s.width() * 0.26, footH);
    return f;
}

QString footerPlaceholders(const Frame &f, int &id, bool master)
{
    const QString field = QStringLiteral("<a:p><a:fld id=\"%1\" type=\"slidenum\"><a:rPr lang=\"en-US\"/><a:t>&lt;#&gt;</a:t>"
                                         "</a:fld><a:endParaRPr lang=\"en-US\"/></a:p>")
                              .arg(guid(QStringLiteral("slide number")));
    auto small = [](const char *algn) {
        return QStringLiteral("<a:lvl1pPr algn=\"%1\"><a:defRPr sz=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\">"
                              "<a:alpha val=\"75000\"/></a:schemeClr></a:solidFill></a:defRPr></a:lvl1pPr>")
            .arg(QLatin1String(algn));
    };
    QString out;
    const QString anchor = QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"ctr\"").arg(insets());
    out += placeholderXml(id++, {QStringLiteral("Date Placeholder"), master ? QStringLiteral("type=\"dt\" sz=\"half\" idx=\"2\"") : QStringLiteral("type=\"dt\" sz=\"half\" idx=\"10\""),
                                 f.date, anchor, master ? small("l") : QString(), para(QString())},
                          master);
    out += placeholderXml(id++, {QStringLiteral("Footer Placeholder"), master ? QStringLiteral("type=\"ftr\" sz=\"quarter\" idx=\"3\"") : QStringLiteral("type=\"ftr\" sz=\"quarter\" idx=\"11\""),
                                 f.footer, anchor, master ? small("ctr") : QString(), para(QString())},
                          master);
    out += placeholderXml(id++, {QStringLiteral("Slide Number Placeholder"), master ? QStringLiteral("type=\"sldNum\" sz=\"quarter\" idx=\"4\"") : QStringLiteral("type=\"sldNum\" sz=\"quarter\" idx=\"12\""),
                                 f.number, anchor, master ? small("r") : QString(), field},
                          master);
    return out;
}

QString bodyPrompt()
{
    QString out;
    static const char *const levels[] = {"Click to edit Master text styles", "Second level", "Third level", "Fourth level",
                                         "Fifth level"};
    for (int i = 0; i < 5; ++i)
        out += para(QLatin1String(levels[i]), i ? QStringLiteral("<a:pPr lvl=\"%1\"/>").arg(i) : QString());
    return out;
}

QString backgroundXml(const Design &d)
{
    QString fill;
    if (!d.backgroundImage.isNull())
        fill = QStringLiteral("<a:blipFill dpi=\"0\" rotWithShape=\"1\"><a:blip r:embed=\"rId9\"/><a:srcRect/>"
                              "<a:stretch><a:fillRect/></a:stretch></a:blipFill>");
    else
        fill = fillXml(d.background);
    return QStringLiteral("<p:bg><p:bgPr>%1<a:effectLst/></p:bgPr></p:bg>").arg(fill);
}

QString groupStart()
{
    return QStringLiteral("<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
                          "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
                          "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>");
}

QString levelStyles(const QString &tag, double firstSize, bool bullets, const QString &font)
{
    QString out;
    for (int lvl = 1; lvl <= 9; ++lvl) {
        const double size = qMax(14.0, firstSize - 4 * qMin(lvl - 1, 3));
        const int marL = bullets ? 342900 + (lvl - 1) * 400050 : (lvl - 1) * 457200;
        QString bullet = QStringLiteral("<a:buNone/>");
        if (bullets)
            bullet = QStringLiteral("<a:buClr><a:schemeClr val=\"accent1\"/></a:buClr><a:buFont typeface=\"Arial\"/>"
                                    "<a:buChar char=\"%1\"/>")
                         .arg(lvl % 2 ? QStringLiteral("\u2022") : QStringLiteral("\u2013"));
        out += QStringLiteral("<a:%1lvl%2pPr marL=\"%3\" indent=\"%4\" algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" "
                              "latinLnBrk=\"0\" hangingPunct=\"1\"><a:spcBef><a:spcPts val=\"%5\"/></a:spcBef>%6"
                              "<a:defRPr sz=\"%7\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
                              "<a:latin typeface=\"%8\"/><a:ea typeface=\"+mn-ea\"/><a:cs typeface=\"+mn-cs\"/></a:defRPr></a:%1lvl%2pPr>")
                   .arg(tag)
                   .arg(lvl)
                   .arg(marL)
                   .arg(bullets ? -342900 : 0)
                   .arg(bullets ? 600 : 0)
                   .arg(bullet)
                   .arg(hundredths(size))
                   .arg(font);
    }
    return out;
}

QString masterXml(const Design &d)
{
    const Frame f = frameOf(d);
    QString out = Header + QStringLiteral("<p:sldMaster%1><p:cSld>").arg(PmlNs);
    out += backgroundXml(d);
    out += groupStart();
    out += sceneXml(d.art, 2);
    int id = 2 + int(d.art.size());
    out += placeholderXml(id++, {QStringLiteral("Title Placeholder"), QStringLiteral("type=\"title\""), f.title,
                                 QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"b\"").arg(insets()),
                                 QString(), para(QStringLiteral("Click to edit Master title style"))},
                          true);
    out += placeholderXml(id++, {QStringLiteral("Text Placeholder"), QStringLiteral("type=\"body\" idx=\"1\""), f.body,
                                 QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\"").arg(insets()), QString(), bodyPrompt()},
                          true);
    out += footerPlaceholders(f, id, true);
    out += QStringLiteral("</p:spTree></p:cSld>");
    if (d.dark)
        out += QStringLiteral("<p:clrMap bg1=\"dk1\" tx1=\"lt1\" bg2=\"dk2\" tx2=\"lt2\"");
    else
        out += QStringLiteral("<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\"");
    out += QStringLiteral(" accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" "
                          "accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>");
    out += QStringLiteral("<p:sldLayoutIdLst>");
    for (int i = 0; i < 7; ++i)
        out += QStringLiteral("<p:sldLayoutId id=\"%1\" r:id=\"rId%2\"/>").arg(2147483649LL + i).arg(i + 1);
    out += QStringLiteral("</p:sldLayoutIdLst><p:txStyles>");
    out += QStringLiteral("<p:titleStyle><a:lvl1pPr algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" "
                          "hangingPunct=\"1\"><a:lnSpc><a:spcPct val=\"100000\"/></a:lnSpc><a:spcBef><a:spcPct val=\"0\"/>"
                          "</a:spcBef><a:buNone/><a:defRPr sz=\"%1\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"%2\"/>"
                          "</a:solidFill><a:latin typeface=\"+mj-lt\"/><a:ea typeface=\"+mj-ea\"/><a:cs typeface=\"+mj-cs\"/>"
                          "</a:defRPr></a:lvl1pPr></p:titleStyle>")
               .arg(hundredths(d.headingSize))
               .arg(d.titleColor);
    out += QStringLiteral("<p:bodyStyle>%1</p:bodyStyle>").arg(levelStyles(QString(), d.bodySize, true, QStringLiteral("+mn-lt")));
    out += QStringLiteral("<p:otherStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>%1</p:otherStyle>")
               .arg(levelStyles(QString(), 18, false, QStringLiteral("+mn-lt")));
    out += QStringLiteral("</p:txStyles></p:sldMaster>");
    return out;
}

// ---------------------------------------------------------------- layouts

struct Layout
{
    QString type;
    QString name;
};

const QList<Layout> Layouts = {
    {QStringLiteral("title"), QStringLiteral("Title Slide")},
    {QStringLiteral("obj"), QStringLiteral("Title and Content")},
    {QStringLiteral("secHead"), QStringLiteral("Section Header")},
    {QStringLiteral("twoObj"), QStringLiteral("Two Content")},
    {QStringLiteral("twoTxTwoObj"), QStringLiteral("Comparison")},
    {QStringLiteral("titleOnly"), QStringLiteral("Title Only")},
    {QStringLiteral("blank"), QStringLiteral("Blank")},
};

QString titleSlideLst(const TextBox &t, const QString &colour, bool bullets)
{
    return QStringLiteral("<a:lvl1pPr marL=\"0\" indent=\"0\" algn=\"%1\">%2<a:defRPr sz=\"%3\"><a:solidFill>"
                          "<a:schemeClr val=\"%4\"/></a:solidFill></a:defRPr></a:lvl1pPr>")
        .arg(t.align, bullets ? QString() : QStringLiteral("<a:buNone/>"))
        .arg(hundredths(t.size))
        .arg(colour);
}

QString textBodyPr(const TextBox &t)
{
    return QStringLiteral("vert=\"horz\" wrap=\"square\" %1 rtlCol=\"0\" anchor=\"%2\"").arg(insets(), t.anchor);
}

QString layoutXml(const Design &d, int index)
{
    const Layout &l = Layouts[index];
    const Frame f = frameOf(d);
    const bool ownArt = index == 0 && !d.titleArt.isEmpty();
    QString out = Header + QStringLiteral("<p:sldLayout%1 type=\"%2\" preserve=\"1\"%3><p:cSld name=\"%4\">")
                               .arg(PmlNs, l.type, ownArt ? QStringLiteral(" showMasterSp=\"0\"") : QString(), l.name);
    out += groupStart();
    int id = 2;
    if (ownArt) {
        out += sceneXml(d.titleArt, id);
        id += int(d.titleArt.size());
    }
    const QString title = QStringLiteral("Click to edit Master title style");
    const QString subtitle = QStringLiteral("Click to edit Master subtitle style");
    const QString plainBody = QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\"").arg(insets());
    auto titlePh = [&](const QRectF &box) {
        return placeholderXml(id++, {QStringLiteral("Title"), QStringLiteral("type=\"title\""), box,
                                     QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"b\"").arg(insets()), QString(), para(title)},
                              false);
    };
    const double gap = 0.04 * W;
    const double half = (f.body.width() - gap) / 2;
    switch (index) {
    case 0:
        out += placeholderXml(id++, {QStringLiteral("Title"), QStringLiteral("type=\"ctrTitle\""), d.title.box,
                                     textBodyPr(d.title), titleSlideLst(d.title, d.titleColor, false), para(title)},
                              false);
        out += placeholderXml(id++, {QStringLiteral("Subtitle"), QStringLiteral("type=\"subTitle\" idx=\"1\""), d.subtitle.box,
                                     textBodyPr(d.subtitle), titleSlideLst(d.subtitle, d.subtitleColor, false), para(subtitle)},
                              false);
        break;
    case 1:
        out += titlePh(f.title);
        out += placeholderXml(id++, {QStringLiteral("Content Placeholder"), QStringLiteral("idx=\"1\""), f.body, plainBody, QString(),
                                     bodyPrompt()},
                              false);
        break;
    case 2: {
        const QRectF head(f.body.left(), f.body.top() + f.body.height() * 0.18, f.body.width(), f.body.height() * 0.36);
        const QRectF text(f.body.left(), head.bottom(), f.body.width(), f.body.height() * 0.22);
        out += placeholderXml(id++, {QStringLiteral("Title"), QStringLiteral("type=\"title\""), head,
                                     QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"b\"").arg(insets()),
                                     QStringLiteral("<a:lvl1pPr><a:defRPr sz=\"%1\"><a:solidFill><a:schemeClr val=\"%2\"/></a:solidFill>"
                                                    "</a:defRPr></a:lvl1pPr>")
                                         .arg(hundredths(d.headingSize + 4))
                                         .arg(d.sectionTitleColor),
                                     para(title)},
                              false);
        out += placeholderXml(id++, {QStringLiteral("Text Placeholder"), QStringLiteral("type=\"body\" idx=\"1\""), text,
                                     QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"t\"").arg(insets()),
                                     QStringLiteral("<a:lvl1pPr marL=\"0\" indent=\"0\"><a:buNone/><a:defRPr sz=\"2000\"><a:solidFill>"
                                                    "<a:schemeClr val=\"tx2\"/></a:solidFill></a:defRPr></a:lvl1pPr>"),
                                     para(QStringLiteral("Click to edit Master text styles"))},
                              false);
        break;
    }
    case 3:
        out += titlePh(f.title);
        out += placeholderXml(id++, {QStringLiteral("Content Placeholder Left"), QStringLiteral("sz=\"half\" idx=\"1\""),
                                     QRectF(f.body.left(), f.body.top(), half, f.body.height()), plainBody, QString(), bodyPrompt()},
                              false);
        out += placeholderXml(id++, {QStringLiteral("Content Placeholder Right"), QStringLiteral("sz=\"half\" idx=\"2\""),
                                     QRectF(f.body.left() + half + gap, f.body.top(), half, f.body.height()), plainBody, QString(),
                                     bodyPrompt()},
                              false);
        break;
    case 4: {
        const double headH = 0.09 * H;
        const QString headLst = QStringLiteral("<a:lvl1pPr marL=\"0\" indent=\"0\"><a:buNone/><a:defRPr sz=\"2400\" b=\"1\">"
                                               "<a:solidFill><a:schemeClr val=\"tx2\"/></a:solidFill></a:defRPr></a:lvl1pPr>");
        const QString headPr = QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"b\"").arg(insets());
        out += titlePh(f.title);
        for (int side = 0; side < 2; ++side) {
            const double x = f.body.left() + side * (half + gap);
            out += placeholderXml(id++, {side ? QStringLiteral("Text Placeholder Right") : QStringLiteral("Text Placeholder Left"),
                                         QStringLiteral("type=\"body\" sz=\"quarter\" idx=\"%1\"").arg(1 + side * 2),
                                         QRectF(x, f.body.top(), half, headH), headPr, headLst,
                                         para(QStringLiteral("Click to edit Master text styles"))},
                                  false);
            out += placeholderXml(id++, {side ? QStringLiteral("Content Placeholder Right") : QStringLiteral("Content Placeholder Left"),
                                         QStringLiteral("sz=\"quarter\" idx=\"%1\"").arg(2 + side * 2),
                                         QRectF(x, f.body.top() + headH, half, f.body.height() - headH), plainBody,
                                         QStringLiteral("<a:lvl1pPr><a:defRPr sz=\"%1\"/></a:lvl1pPr>").arg(hundredths(d.bodySize - 4)),
                                         bodyPrompt()},
                                  false);
        }
        break;
    }
    case 5:
        out += titlePh(f.title);
        break;
    default:
        break;
    }
    out += footerPlaceholders(f, id, false);
    out += QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>");
    return out;
}

// ---------------------------------------------------------------- the sample slide

QString slideXml(const Design &d)
{
    QString out = Header + QStringLiteral("<p:sld%1><p:cSld>").arg(PmlNs);
    out += groupStart();
    auto text = [&](int id, const QString &name, const QString &ph, const TextBox &t, const QString &words) {
        return QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
                              "<p:nvPr><p:ph %3/></p:nvPr></p:nvSpPr><p:spPr>%4</p:spPr><p:txBody><a:bodyPr %5/><a:lstStyle/>"
                              "<a:p><a:pPr algn=\"%6\"/><a:r><a:rPr lang=\"en-US\" dirty=\"0\"/><a:t>%7</a:t></a:r></a:p></p:txBody></p:sp>")
            .arg(id)
            .arg(name, ph, xfrm(t.box), textBodyPr(t), t.align, esc(words));
    };
    out += text(2, QStringLiteral("Title 1"), QStringLiteral("type=\"ctrTitle\""), d.title, d.name);
    out += text(3, QStringLiteral("Subtitle 2"), QStringLiteral("type=\"subTitle\" idx=\"1\""), d.subtitle, sampleSubtitle());
    out += QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>");
    return out;
}

QString presentationXml()
{
    QString out = Header + QStringLiteral("<p:presentation%1 saveSubsetFonts=\"1\">").arg(PmlNs);
    out += QStringLiteral("<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                          "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/></p:sldIdLst>"
                          "<p:sldSz cx=\"9144000\" cy=\"6858000\" type=\"screen4x3\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/>");
    out += QStringLiteral("<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>%1</p:defaultTextStyle>")
               .arg(levelStyles(QString(), 18, false, QStringLiteral("+mn-lt")));
    out += QStringLiteral("</p:presentation>");
    return out;
}

QString coreXml(const Design &d)
{
    return Header + QStringLiteral(
        "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<dc:title>%1</dc:title><dc:creator>Tamberlyn</dc:creator><cp:lastModifiedBy>Tamberlyn</cp:lastModifiedBy>"
        "<cp:revision>1</cp:revision>"
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-01T00:00:00Z</dcterms:created>"
        "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-01-01T00:00:00Z</dcterms:modified>"
        "</cp:coreProperties>").arg(esc(d.name));
}

QString appXml(const Design &d)
{
    return Header + QStringLiteral(
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
        "<TotalTime>0</TotalTime><Words>%3</Words><Application>Tamberlyn</Application>"
        "<PresentationFormat>On-screen Show (4:3)</PresentationFormat><Paragraphs>2</Paragraphs><Slides>1</Slides>"
        "<Notes>0</Notes><HiddenSlides>0</HiddenSlides><MMClips>0</MMClips><ScaleCrop>false</ScaleCrop>"
        "<HeadingPairs><vt:vector size=\"4\" baseType=\"variant\">"
        "<vt:variant><vt:lpstr>Theme</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>"
        "<vt:variant><vt:lpstr>Slide Titles</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>"
        "</vt:vector></HeadingPairs>"
        "<TitlesOfParts><vt:vector size=\"2\" baseType=\"lpstr\"><vt:lpstr>%1</vt:lpstr><vt:lpstr>%2</vt:lpstr>"
        "</vt:vector></TitlesOfParts>"
        "<Company>Varnolt</Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
        "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>")
        .arg(esc(d.themeName), esc(d.name))
        .arg(d.name.split(QLatin1Char(' ')).size() + sampleSubtitle().split(QLatin1Char(' ')).size());
}

} // namespace

QList<PackagePart> templateParts(const Design &design, const QByteArray &thumbnail, const QByteArray &backgroundPicture)
{
    const bool picture = !design.backgroundImage.isNull();
    const QString pml = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");
    QString types = Header + QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                            "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>");
    auto over = [&](const QString &part, const QString &type) {
        types += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, type);
    };
    over(QStringLiteral("ppt/presentation.xml"), pml + QStringLiteral("template.main+xml"));
    over(QStringLiteral("ppt/slideMasters/slideMaster1.xml"), pml + QStringLiteral("slideMaster+xml"));
    for (int i = 1; i <= Layouts.size(); ++i)
        over(QStringLiteral("ppt/slideLayouts/slideLayout%1.xml").arg(i), pml + QStringLiteral("slideLayout+xml"));
    over(QStringLiteral("ppt/slides/slide1.xml"), pml + QStringLiteral("slide+xml"));
    over(QStringLiteral("ppt/theme/theme1.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"));
    over(QStringLiteral("ppt/presProps.xml"), pml + QStringLiteral("presProps+xml"));
    over(QStringLiteral("ppt/viewProps.xml"), pml + QStringLiteral("viewProps+xml"));
    over(QStringLiteral("ppt/tableStyles.xml"), pml + QStringLiteral("tableStyles+xml"));
    over(QStringLiteral("docProps/core.xml"), QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    over(QStringLiteral("docProps/app.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));
    types += QStringLiteral("</Types>");

    QList<PackagePart> parts;
    parts.append({QStringLiteral("[Content_Types].xml"), types.toUtf8()});
    parts.append({QStringLiteral("_rels/.rels"),
                  relsXml({{QStringLiteral("officeDocument"), QStringLiteral("ppt/presentation.xml")},
                           {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail"),
                            QStringLiteral("docProps/thumbnail.jpeg")},
                           {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
                            QStringLiteral("docProps/core.xml")},
                           {QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml")}})});
    parts.append({QStringLiteral("ppt/presentation.xml"), presentationXml().toUtf8()});
    parts.append({QStringLiteral("ppt/_rels/presentation.xml.rels"),
                  relsXml({{QStringLiteral("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml")},
                           {QStringLiteral("slide"), QStringLiteral("slides/slide1.xml")},
                           {QStringLiteral("presProps"), QStringLiteral("presProps.xml")},
                           {QStringLiteral("viewProps"), QStringLiteral("viewProps.xml")},
                           {QStringLiteral("theme"), QStringLiteral("theme/theme1.xml")},
                           {QStringLiteral("tableStyles"), QStringLiteral("tableStyles.xml")}})});
    parts.append({QStringLiteral("ppt/slides/slide1.xml"), slideXml(design).toUtf8()});
    parts.append({QStringLiteral("ppt/slides/_rels/slide1.xml.rels"),
                  relsXml({{QStringLiteral("slideLayout"), QStringLiteral("../slideLayouts/slideLayout1.xml")}})});
    parts.append({QStringLiteral("ppt/slideMasters/slideMaster1.xml"), masterXml(design).toUtf8()});
    QList<Rel> masterRels;
    for (int i = 1; i <= Layouts.size(); ++i)
        masterRels.append({QStringLiteral("slideLayout"), QStringLiteral("../slideLayouts/slideLayout%1.xml").arg(i)});
    masterRels.append({QStringLiteral("theme"), QStringLiteral("../theme/theme1.xml")}); // rId8
    if (picture)
        masterRels.append({QStringLiteral("image"), QStringLiteral("../media/image1.jpeg")}); // rId9
    parts.append({QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), relsXml(masterRels)});
    for (int i = 0; i < Layouts.size(); ++i) {
        parts.append({QStringLiteral("ppt/slideLayouts/slideLayout%1.xml").arg(i + 1), layoutXml(design, i).toUtf8()});
        parts.append({QStringLiteral("ppt/slideLayouts/_rels/slideLayout%1.xml.rels").arg(i + 1),
                      relsXml({{QStringLiteral("slideMaster"), QStringLiteral("../slideMasters/slideMaster1.xml")}})});
    }
    parts.append({QStringLiteral("ppt/theme/theme1.xml"), themeXml(design).toUtf8()});
    if (picture)
        parts.append({QStringLiteral("ppt/media/image1.jpeg"), backgroundPicture});
    parts.append({QStringLiteral("ppt/presProps.xml"), (Header + QStringLiteral("<p:presentationPr%1/>").arg(PmlNs)).toUtf8()});
    parts.append({QStringLiteral("ppt/viewProps.xml"),
                  (Header + QStringLiteral("<p:viewPr%1 lastView=\"sldView\"><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>").arg(PmlNs))
                      .toUtf8()});
    parts.append({QStringLiteral("ppt/tableStyles.xml"),
                  (Header + QStringLiteral("<a:tblStyleLst xmlns:a=\"%1\" def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>").arg(NsA))
                      .toUtf8()});
    parts.append({QStringLiteral("docProps/thumbnail.jpeg"), thumbnail});
    parts.append({QStringLiteral("docProps/core.xml"), coreXml(design).toUtf8()});
    parts.append({QStringLiteral("docProps/app.xml"), appXml(design).toUtf8()});
    return parts;
}

QByteArray zipParts(const QList<PackagePart> &parts, QString *error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // An in-memory, seekable target: libzip then writes every entry's sizes into
    // its local header instead of a data descriptor.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!target) {
        *error = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return {};
    }
    zip_t *za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    if (!za) {
        *error = QString::fromUtf8(zip_error_strerror(&ze));
        zip_source_free(target);
        zip_error_fini(&ze);
        return {};
    }
    zip_source_keep(target);
    // A fixed time stamp (2024-01-01 00:00) keeps every build byte-identical.
    struct tm stamp = {};
    stamp.tm_year = 124;
    stamp.tm_mday = 1;
    const time_t when = timegm(&stamp);
    for (const PackagePart &part : parts) {
        zip_source_t *src = zip_source_buffer(za, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        const QByteArray name = part.name.toUtf8();
        const zip_int64_t index = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            *error = QStringLiteral("%1: %2").arg(part.name, QString::fromUtf8(zip_strerror(za)));
            if (src)
                zip_source_free(src);
            zip_discard(za);
            zip_source_free(target);
            return {};
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(za, zip_uint64_t(index), when, 0);
        zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, 0);
    }
    if (zip_close(za) < 0) {
        *error = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        zip_source_free(target);
        return {};
    }
    QByteArray out;
    if (zip_source_open(target) == 0) {
        char buffer[65536];
        zip_int64_t n;
        while ((n = zip_source_read(target, buffer, sizeof buffer)) > 0)
            out.append(buffer, int(n));
        zip_source_close(target);
    }
    zip_source_free(target);
    if (out.isEmpty())
        *error = QStringLiteral("the zip came out empty");
    return out;
}
