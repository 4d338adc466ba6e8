/*
 * Builds every part of a .potx template package for one Design and returns them as name and bytes
 * pairs in memory. templateParts is the only entry point. It declares the content types, then asks
 * a helper for each part's XML: the theme, the slide master with the design's artwork and text
 * styles, the eleven layouts, one sample title slide, and the document properties. Every number
 * passes through the Ooxml bounds. Relationship ids follow list position (rId1, rId2 ...), so the
 * order in which templateParts lists a part's relationships must match the ids the XML helpers
 * write: rId(), masterPictureRel() and the presentation's rId1/rId2. Each part draws its shape ids
 * from its own ShapeIds.
 */
#include "package.h"

#include "ooxmlvalues.h"
#include "render.h"

#include <QCryptographicHash>
#include <QRectF>

namespace {

// The slide size in EMU. Every fraction of W or H below is a share of the whole slide, not of the
// safe area.
constexpr double W = SlideWidth;
constexpr double H = SlideHeight;

const QString NsA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString NsR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString NsP = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
const QString RelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString Header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
// Declares the a, r and p prefixes on a PresentationML root element, so each part's XML can use
// all three.
const QString PmlNs = QStringLiteral(" xmlns:a=\"%1\" xmlns:r=\"%2\" xmlns:p=\"%3\"").arg(NsA, NsR, NsP);

// toHtmlEscaped turns <, >, & and " into entities, so the result fits both element text and
// double-quoted attribute values.
QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

// Offsets may be negative. Sizes are clamped at zero, so a rectangle with a negative width is
// written with cx="0".
QString xfrm(const QRectF &r)
{
    return QStringLiteral("<a:xfrm><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>")
        .arg(Ooxml::coordinate(r.left()))
        .arg(Ooxml::coordinate(r.top()))
        .arg(Ooxml::positiveCoordinate(r.width()))
        .arg(Ooxml::positiveCoordinate(r.height()));
}

// QColor::name gives "#rrggbb". The hash is dropped and the rest upper-cased, as srgbClr val
// expects. Any alpha is lost.
QString rgb(const QColor &c)
{
    return c.name(QColor::HexRgb).mid(1).toUpper();
}

// Field ids are GUIDs; derive them from fixed text so every build writes the same.
QString guid(const QString &name)
{
    // Takes the upper-case hex SHA-1 of the name. It fills the 8-4-4-4-12 pattern from fixed
    // slices, with hex positions 12 and 16 skipped, and puts the digits 4 and 8 at the start of
    // the third and fourth groups. The result therefore has the version and variant digits of a
    // version-4 GUID, and the same name always gives the same id.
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

// Ids are numbered by list position (rId1 for the first entry), so a caller fixes each
// relationship's id by where it puts it in the list.
QByteArray relsXml(const QList<Rel> &rels)
{
    QString out =
        Header
        + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    for (int i = 0; i < rels.size(); ++i) {
        // A type that already starts with "http" is kept whole; this covers the package-namespace
        // ones, such as thumbnail and core-properties. Any other type is a last segment under
        // RelBase.
        const QString type = rels[i].type.startsWith(QLatin1String("http")) ? rels[i].type : RelBase + rels[i].type;
        out += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2\" Target=\"%3\"/>")
                   .arg(i + 1)
                   .arg(type, rels[i].target);
    }
    out += QStringLiteral("</Relationships>");
    return out.toUtf8();
}

// ---------------------------------------------------------------- theme

QString themeXml(const Design &d)
{
    // One element per scheme entry, named after its role (dk1, lt1 ...), in the scheme's own
    // order. The schema fixes that order, so the table must list the roles in it.
    QString colours;
    for (const auto &entry : d.scheme)
        colours += QStringLiteral("<a:%1><a:srgbClr val=\"%2\"/></a:%1>").arg(entry.first, rgb(entry.second));
    // Only a Latin typeface is set. The East Asian and complex-script faces are left as empty
    // strings.
    auto font = [](const char *tag, const QString &face) {
        return QStringLiteral("<a:%1><a:latin typeface=\"%2\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:%1>")
            .arg(QLatin1String(tag), esc(face));
    };
    // tint and shade are fractions (0..1), the saturation factors percentages
    // without a range, the angle in degrees.
    auto grad = [](double tint0, int sat0, double shade1, int sat1, double angle) {
        // Both stops use the placeholder colour phClr. As an example, grad(0.6, 110000, 0.9,
        // 105000, 90) writes tint 60000, satMod 110000, shade 90000, satMod 105000, and ang
        // 5400000 (90 times 60000).
        return QStringLiteral("<a:gradFill rotWithShape=\"1\"><a:gsLst>"
                              "<a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"%1\"/><a:satMod "
                              "val=\"%2\"/></a:schemeClr></a:gs>"
                              "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"%3\"/><a:satMod "
                              "val=\"%4\"/></a:schemeClr></a:gs>"
                              "</a:gsLst><a:lin ang=\"%5\" scaled=\"0\"/></a:gradFill>")
            .arg(Ooxml::positiveFixedPercentage(tint0))
            .arg(sat0)
            .arg(Ooxml::positiveFixedPercentage(shade1))
            .arg(sat1)
            .arg(Ooxml::positiveFixedAngle(angle));
    };
    // One solid line style in phClr with a flat cap. Only the width changes between the three
    // entries.
    auto line = [](double w) {
        return QStringLiteral(
                   "<a:ln w=\"%1\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:schemeClr val=\"phClr\"/>"
                   "</a:solidFill><a:prstDash val=\"solid\"/><a:miter lim=\"800000\"/></a:ln>")
            .arg(Ooxml::lineWidth(w));
    };
    // A soft drop shadow: 57150 EMU of blur (4.5 pt), 19050 EMU of distance (1.5 pt), pointing
    // down at 90 degrees (5400000), in black at 63% alpha (63000).
    const QString shadow =
        QStringLiteral("<a:effectStyle><a:effectLst><a:outerShdw blurRad=\"%1\" dist=\"%2\" dir=\"%3\" algn=\"ctr\" "
                       "rotWithShape=\"0\"><a:srgbClr val=\"000000\"><a:alpha "
                       "val=\"%4\"/></a:srgbClr></a:outerShdw></a:effectLst></a:effectStyle>")
            .arg(Ooxml::positiveCoordinate(57150))
            .arg(Ooxml::positiveCoordinate(19050))
            .arg(Ooxml::positiveFixedAngle(90))
            .arg(Ooxml::positiveFixedPercentage(0.63));

    QString out =
        Header + QStringLiteral("<a:theme xmlns:a=\"%1\" name=\"%2\"><a:themeElements>").arg(NsA, esc(d.themeName));
    out += QStringLiteral("<a:clrScheme name=\"%1\">%2</a:clrScheme>").arg(esc(d.themeName), colours);
    out += QStringLiteral("<a:fontScheme name=\"%1\">%2%3</a:fontScheme>")
               .arg(esc(d.themeName), font("majorFont", d.majorFont), font("minorFont", d.minorFont));
    out += QStringLiteral("<a:fmtScheme name=\"%1\">").arg(esc(d.themeName));
    // The fill style list holds three entries: the plain colour, then a lighter and a deeper
    // vertical gradient.
    out +=
        QStringLiteral("<a:fillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>%1%2</a:fillStyleLst>")
            .arg(grad(0.6, 110000, 0.9, 105000, 90), grad(0.4, 120000, 0.7, 110000, 90));
    out += QStringLiteral("<a:lnStyleLst>%1%2%3</a:lnStyleLst>")
               .arg(line(9525), line(19050), line(28575)); // 0.75, 1.5, 2.25 pt
    // The first two effect styles are empty. Only the third carries the shadow.
    out += QStringLiteral("<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle>"
                          "<a:effectStyle><a:effectLst/></a:effectStyle>%1</a:effectStyleLst>")
               .arg(shadow);
    // The background fills are plain phClr, phClr at 95% tint with raised saturation, and a
    // gradient at 45 degrees (ang 2700000).
    out += QStringLiteral("<a:bgFillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
                          "<a:solidFill><a:schemeClr val=\"phClr\"><a:tint val=\"%1\"/><a:satMod "
                          "val=\"170000\"/></a:schemeClr></a:solidFill>%2"
                          "</a:bgFillStyleLst>")
               .arg(Ooxml::positiveFixedPercentage(0.95))
               .arg(grad(0.8, 130000, 0.6, 120000, 45));
    out += QStringLiteral("</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>");
    return out;
}

// ---------------------------------------------------------------- placeholders

struct Placeholder
{
    // The shape's cNvPr name.
    QString name;
    // The attribute text goes straight into <p:ph ...>, for example type="title" or idx="1".
    QString ph; // attributes of p:ph
    QRectF box;
    // The attribute text sits inside <a:bodyPr ...>; placeholderXml adds the autofit child when
    // shrink is set.
    QString bodyPr; // attributes of a:bodyPr
    // The content of a:lstStyle. Empty means the placeholder takes its level styles from the
    // master.
    QString lstStyle;
    QString text; // paragraphs (a:p ...)
    // The text shrinks to stay inside its box instead of growing over the
    // placeholders beside it (a:normAutofit).
    bool shrink = false;
};

// Empty text still gives a paragraph, holding only an endParaRPr, because a text body must have at
// least one a:p.
QString para(const QString &text, const QString &pPr = {})
{
    if (text.isEmpty())
        return QStringLiteral("<a:p>%1<a:endParaRPr lang=\"en-US\"/></a:p>").arg(pPr);
    return QStringLiteral("<a:p>%1<a:r><a:rPr lang=\"en-US\"/><a:t>%2</a:t></a:r></a:p>").arg(pPr, esc(text));
}

// Each call takes the next shape id from the part's counter, so ids stay unique within the part.
// Only the master's placeholders carry preset rectangle geometry. On layouts, spPr holds just the
// transform.
QString placeholderXml(Ooxml::ShapeIds &ids, const Placeholder &p, bool master)
{
    const QString bodyPr = p.shrink ? QStringLiteral("<a:bodyPr %1><a:normAutofit/></a:bodyPr>").arg(p.bodyPr)
                                    : QStringLiteral("<a:bodyPr %1/>").arg(p.bodyPr);
    return QStringLiteral(
               "<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
               "<p:nvPr><p:ph %3/></p:nvPr></p:nvSpPr><p:spPr>%4%5</p:spPr>"
               "<p:txBody>%6<a:lstStyle>%7</a:lstStyle>%8</p:txBody></p:sp>")
        .arg(QString::number(ids.next()), esc(p.name), p.ph, xfrm(p.box),
             master ? QStringLiteral("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>") : QString(), bodyPr,
             p.lstStyle, p.text);
}

// 91440 EMU (0.1 inch) on the left and right, 45720 EMU (0.05 inch) at the top and bottom.
QString insets()
{
    return QStringLiteral("lIns=\"%1\" tIns=\"%2\" rIns=\"%1\" bIns=\"%2\"")
        .arg(Ooxml::inset(91440))
        .arg(Ooxml::inset(45720));
}

// The boxes that masterXml and layoutXml share, in EMU, so the master's placeholders and each
// layout's line up.
struct Frame
{
    QRectF title, body, date, footer, number;
};

// Where the text goes on the content layouts, worked out from the design's safe area.
Frame frameOf(const Design &d)
{
    // All boxes span the safe area's width or a share of it. The title takes 0.16 H from the top
    // of the safe area. For example, with the safe area starting at 0.05 H, the title ends at 0.21
    // H and the body starts at 0.23 H, unless d.bodyTop lies lower on the slide.
    const QRectF s = d.safe;
    Frame f;
    // The height of the footer row, 365125 EMU (about 28.75 pt).
    const double footH = 365125;
    f.title = QRectF(s.left(), s.top(), s.width(), 0.16 * H);
    const double bodyTop = qMax(f.title.bottom() + 0.02 * H, d.bodyTop);
    // The body runs down to 0.015 H above the footer row.
    f.body = QRectF(s.left(), bodyTop, s.width(), s.bottom() - footH - 0.015 * H - bodyTop);
    const double footY = s.bottom() - footH;
    // The date takes the left 26% of the width. The footer starts at 31% and is 38% wide, so it is
    // centred on 50%. The number takes the right 26%. Each pair is separated by 5%.
    f.date = QRectF(s.left(), footY, s.width() * 0.26, footH);
    f.footer = QRectF(s.left() + s.width() * 0.31, footY, s.width() * 0.38, footH);
    f.number = QRectF(s.right() - s.width() * 0.26, footY, s.width() * 0.26, footH);
    return f;
}

// The footer pieces: on the master with their own indices, on the layouts with
// the indices PowerPoint gives them there (10, 11, 12).
QString footerPlaceholders(const Frame &f, Ooxml::ShapeIds &ids, bool master)
{
    // A slide-number field rather than plain text, so the number is filled in per slide. Its id is
    // derived from fixed text, so every package carries the same id.
    const QString field =
        QStringLiteral("<a:p><a:fld id=\"%1\" type=\"slidenum\"><a:rPr lang=\"en-US\"/><a:t>&lt;#&gt;</a:t>"
                       "</a:fld><a:endParaRPr lang=\"en-US\"/></a:p>")
            .arg(guid(QStringLiteral("slide number")));
    // 12 pt text in tx1 at 75% alpha with the given alignment. Only the master writes this list;
    // the layout copies pass an empty lstStyle and inherit it.
    auto small = [](const char *algn) {
        return QStringLiteral("<a:lvl1pPr algn=\"%1\"><a:defRPr sz=\"%2\"><a:solidFill><a:schemeClr val=\"tx1\">"
                              "<a:alpha val=\"%3\"/></a:schemeClr></a:solidFill></a:defRPr></a:lvl1pPr>")
            .arg(QLatin1String(algn))
            .arg(Ooxml::fontSize(12))
            .arg(Ooxml::positiveFixedPercentage(0.75));
    };
    QString out;
    // All three footer boxes centre their text vertically.
    const QString anchor = QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"ctr\"").arg(insets());
    // The date and footer hold an empty paragraph. Only the slide number holds content, the field.
    out += placeholderXml(ids,
                          {QStringLiteral("Date Placeholder"),
                           master ? QStringLiteral("type=\"dt\" sz=\"half\" idx=\"2\"")
                                  : QStringLiteral("type=\"dt\" sz=\"half\" idx=\"10\""),
                           f.date, anchor, master ? small("l") : QString(), para(QString())},
                          master);
    out += placeholderXml(ids,
                          {QStringLiteral("Footer Placeholder"),
                           master ? QStringLiteral("type=\"ftr\" sz=\"quarter\" idx=\"3\"")
                                  : QStringLiteral("type=\"ftr\" sz=\"quarter\" idx=\"11\""),
                           f.footer, anchor, master ? small("ctr") : QString(), para(QString())},
                          master);
    out += placeholderXml(ids,
                          {QStringLiteral("Slide Number Placeholder"),
                           master ? QStringLiteral("type=\"sldNum\" sz=\"quarter\" idx=\"4\"")
                                  : QStringLiteral("type=\"sldNum\" sz=\"quarter\" idx=\"12\""),
                           f.number, anchor, master ? small("r") : QString(), field},
                          master);
    return out;
}

// The five prompts at levels 0 to 4. Level 0 has no pPr, the others write lvl="1" to lvl="4".
QString bodyPrompt()
{
    QString out;
    static const char *const levels[] = {"Click to edit Master text styles", "Second level", "Third level",
                                         "Fourth level", "Fifth level"};
    for (int i = 0; i < 5; ++i)
        out += para(QLatin1String(levels[i]),
                    i ? QStringLiteral("<a:pPr lvl=\"%1\"/>").arg(Ooxml::indentLevel(i)) : QString());
    return out;
}

// A background picture takes precedence over the design's Paint. It is referenced by pictureRel,
// which the master's relationships must resolve to the image part, and stretched over the whole
// slide.
QString backgroundXml(const Design &d, const QString &pictureRel)
{
    QString fill;
    if (!d.backgroundImage.isNull())
        fill = QStringLiteral("<a:blipFill dpi=\"0\" rotWithShape=\"1\"><a:blip r:embed=\"%1\"/><a:srcRect/>"
                              "<a:stretch><a:fillRect/></a:stretch></a:blipFill>")
                   .arg(pictureRel);
    else
        fill = fillXml(d.background);
    return QStringLiteral("<p:bg><p:bgPr>%1<a:effectLst/></p:bgPr></p:bg>").arg(fill);
}

// The root group of a shape tree, with zero offsets and extents. Its cNvPr id 1 is the id that
// ShapeIds starts counting after.
QString groupStart()
{
    return QStringLiteral(
        "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
        "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
        "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>");
}

// Writes all nine level styles. The size drops 4 points per level for levels 2 to 4, then stays,
// never below 14. For example, firstSize 26 gives 26, 22, 18, 14, 14 ... With bullets, the margin
// is 342900 plus 400050 per level, and the indent of -342900 hangs the bullet left of the text.
// Without bullets, each level indents 457200 EMU more.
QString levelStyles(const QString &tag, double firstSize, bool bullets, const QString &font)
{
    QString out;
    for (int lvl = 1; lvl <= 9; ++lvl) {
        const double size = qMax(14.0, firstSize - 4 * qMin(lvl - 1, 3));
        // Level 1 with bullets: marL 342900 and indent -342900, so the bullet sits at 0 and the
        // text at 342900. Level 2 starts its text at 742950.
        const double marL = bullets ? 342900 + (lvl - 1) * 400050 : (lvl - 1) * 457200;
        QString bullet = QStringLiteral("<a:buNone/>");
        // Bullets take the accent1 colour and alternate by level: a bullet dot on odd levels, an
        // en dash on even ones.
        if (bullets)
            bullet = QStringLiteral("<a:buClr><a:schemeClr val=\"accent1\"/></a:buClr><a:buFont typeface=\"Arial\"/>"
                                    "<a:buChar char=\"%1\"/>")
                         .arg(lvl % 2 ? QStringLiteral("\u2022") : QStringLiteral("\u2013"));
        // With an empty tag this writes lvl1pPr ... lvl9pPr, the names that the master's txStyles
        // and defaultTextStyle use.
        out += QStringLiteral(
                   "<a:%1lvl%2pPr marL=\"%3\" indent=\"%4\" algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" "
                   "latinLnBrk=\"0\" hangingPunct=\"1\"><a:spcBef><a:spcPts val=\"%5\"/></a:spcBef>%6"
                   "<a:defRPr sz=\"%7\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
                   "<a:latin typeface=\"%8\"/><a:ea typeface=\"+mn-ea\"/><a:cs "
                   "typeface=\"+mn-cs\"/></a:defRPr></a:%1lvl%2pPr>")
                   .arg(tag)
                   .arg(lvl)
                   .arg(Ooxml::textMargin(marL))
                   .arg(Ooxml::textIndent(bullets ? -342900 : 0))
                   .arg(Ooxml::spacingPoints(bullets ? 6 : 0))
                   .arg(bullet)
                   .arg(Ooxml::fontSize(size))
                   .arg(font);
    }
    return out;
}

// ---------------------------------------------------------------- layouts

struct Layout
{
    // The layout type attribute, which both layoutsheet and PowerPoint read.
    QString type;
    QString name;
};

// PowerPoint's eleven standard layouts, in the order its own templates list them.
const QList<Layout> Layouts = {
    {QStringLiteral("title"), QStringLiteral("Title Slide")},
    {QStringLiteral("obj"), QStringLiteral("Title and Content")},
    {QStringLiteral("secHead"), QStringLiteral("Section Header")},
    {QStringLiteral("twoObj"), QStringLiteral("Two Content")},
    {QStringLiteral("twoTxTwoObj"), QStringLiteral("Comparison")},
    {QStringLiteral("titleOnly"), QStringLiteral("Title Only")},
    {QStringLiteral("blank"), QStringLiteral("Blank")},
    {QStringLiteral("objTx"), QStringLiteral("Content with Caption")},
    {QStringLiteral("picTx"), QStringLiteral("Picture with Caption")},
    {QStringLiteral("vertTx"), QStringLiteral("Title and Vertical Text")},
    {QStringLiteral("vertTitleAndTx"), QStringLiteral("Vertical Title and Text")},
};

// The slide master's relationships: the layouts first (rId1 ...), then the
// theme, then the background picture when there is one (templateParts).
QString rId(int number)
{
    // An id as relsXml numbers it: rId(n) is the n-th relationship of the part.
    return QStringLiteral("rId%1").arg(number);
}
QString masterPictureRel()
{
    // The eleven layouts take rId1 to rId11 and the theme rId12, so the picture is rId13. This
    // holds only while templateParts appends them in that order.
    return rId(int(Layouts.size()) + 2);
}

QString masterXml(const Design &d)
{
    // The same frame that layoutXml uses, so the layout placeholders inherit boxes that match the
    // master's.
    const Frame f = frameOf(d);
    QString out = Header + QStringLiteral("<p:sldMaster%1><p:cSld>").arg(PmlNs);
    out += backgroundXml(d, masterPictureRel());
    out += groupStart();
    Ooxml::ShapeIds ids;
    // The artwork is written before the placeholders, so it lies underneath them in drawing order.
    // Its shapes take the first ids after the group.
    out += sceneXml(d.art, ids);
    out += placeholderXml(ids,
                          {QStringLiteral("Title Placeholder"), QStringLiteral("type=\"title\""), f.title,
                           QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"b\"").arg(insets()), QString(),
                           para(QStringLiteral("Click to edit Master title style"))},
                          true);
    // Only the body shrinks its text to fit (the last field, shrink). The title is anchored at its
    // foot instead.
    out +=
        placeholderXml(ids,
                       {QStringLiteral("Text Placeholder"), QStringLiteral("type=\"body\" idx=\"1\""), f.body,
                        QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\"").arg(insets()), QString(), bodyPrompt(), true},
                       true);
    out += footerPlaceholders(f, ids, true);
    out += QStringLiteral("</p:spTree></p:cSld>");
    // A dark design maps the background roles to the dark scheme colours and the text roles to the
    // light ones. Every schemeClr tx1 or bg1 in the package then resolves the other way.
    if (d.dark)
        out += QStringLiteral("<p:clrMap bg1=\"dk1\" tx1=\"lt1\" bg2=\"dk2\" tx2=\"lt2\"");
    else
        out += QStringLiteral("<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\"");
    out += QStringLiteral(" accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" "
                          "accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>");
    out += QStringLiteral("<p:sldLayoutIdLst>");
    // Layout i takes id MasterId + 1 + i and relationship rId(i + 1). This matches templateParts,
    // which lists the layouts first in the master's relationships.
    for (int i = 0; i < Layouts.size(); ++i)
        out += QStringLiteral("<p:sldLayoutId id=\"%1\" r:id=\"%2\"/>").arg(Ooxml::layoutId(i)).arg(rId(i + 1));
    out += QStringLiteral("</p:sldLayoutIdLst><p:txStyles>");
    // The titles of the content layouts, in the major font at headingSize and in the mapped colour
    // that the design names.
    out += QStringLiteral(
               "<p:titleStyle><a:lvl1pPr algn=\"l\" defTabSz=\"914400\" rtl=\"0\" eaLnBrk=\"1\" latinLnBrk=\"0\" "
               "hangingPunct=\"1\"><a:lnSpc><a:spcPct val=\"100000\"/></a:lnSpc><a:spcBef><a:spcPct val=\"0\"/>"
               "</a:spcBef><a:buNone/><a:defRPr sz=\"%1\" kern=\"1200\"><a:solidFill><a:schemeClr val=\"%2\"/>"
               "</a:solidFill><a:latin typeface=\"+mj-lt\"/><a:ea typeface=\"+mj-ea\"/><a:cs typeface=\"+mj-cs\"/>"
               "</a:defRPr></a:lvl1pPr></p:titleStyle>")
               .arg(Ooxml::fontSize(d.headingSize))
               .arg(d.titleColor);
    // Body text uses the minor font with bullets, starting at bodySize.
    out += QStringLiteral("<p:bodyStyle>%1</p:bodyStyle>")
               .arg(levelStyles(QString(), d.bodySize, true, QStringLiteral("+mn-lt")));
    // Text outside placeholders uses 18 pt first-level text without bullets.
    out += QStringLiteral("<p:otherStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>%1</p:otherStyle>")
               .arg(levelStyles(QString(), 18, false, QStringLiteral("+mn-lt")));
    out += QStringLiteral("</p:txStyles></p:sldMaster>");
    return out;
}

QString titleSlideLst(const TextBox &t, const QString &colour, bool bullets)
{
    // The first level with no margin or indent, aligned as the design's TextBox says. The bullet
    // is switched off unless bullets is set.
    return QStringLiteral("<a:lvl1pPr marL=\"0\" indent=\"0\" algn=\"%1\">%2<a:defRPr sz=\"%3\"><a:solidFill>"
                          "<a:schemeClr val=\"%4\"/></a:solidFill></a:defRPr></a:lvl1pPr>")
        .arg(t.align, bullets ? QString() : QStringLiteral("<a:buNone/>"))
        .arg(Ooxml::fontSize(t.size))
        .arg(colour);
}

QString textBodyPr(const TextBox &t)
{
    // The anchor comes from the TextBox ("t", "ctr" or "b"). Wrapping is set explicitly, unlike on
    // the other placeholders.
    return QStringLiteral("vert=\"horz\" wrap=\"square\" %1 rtlCol=\"0\" anchor=\"%2\"").arg(insets(), t.anchor);
}

// First-level text without a bullet, in `points`, bold or not, in `colour`
// when one is given (otherwise the master's).
QString plainLevel(double points, bool bold, const QString &colour = {})
{
    // plainLevel(20, true, "tx2") writes sz="2000" b="1" with a tx2 fill. With no colour, defRPr
    // carries no fill, and the master's colour applies.
    return QStringLiteral(
               "<a:lvl1pPr marL=\"0\" indent=\"0\"><a:buNone/><a:defRPr sz=\"%1\"%2>%3</a:defRPr></a:lvl1pPr>")
        .arg(Ooxml::fontSize(points))
        .arg(bold ? QStringLiteral(" b=\"1\"") : QString())
        .arg(colour.isEmpty() ? QString()
                              : QStringLiteral("<a:solidFill><a:schemeClr val=\"%1\"/></a:solidFill>").arg(colour));
}

QString layoutXml(const Design &d, int index)
{
    // index is the layout's position in Layouts. It picks the case in the switch below, so the two
    // must stay in the same order.
    const Layout &l = Layouts[index];
    const Frame f = frameOf(d);
    // Only the Title Slide layout can carry its own artwork, and only when the design has some.
    // showMasterSp="0" then hides the master's shapes on that layout, so titleArt replaces art
    // instead of lying on top of it.
    const bool ownArt = index == 0 && !d.titleArt.isEmpty();
    QString out = Header
                  + QStringLiteral("<p:sldLayout%1 type=\"%2\" preserve=\"1\"%3><p:cSld name=\"%4\">")
                        .arg(PmlNs, l.type, ownArt ? QStringLiteral(" showMasterSp=\"0\"") : QString(), l.name);
    out += groupStart();
    Ooxml::ShapeIds ids;
    if (ownArt)
        out += sceneXml(d.titleArt, ids);
    // Placeholders draw from the same counter as the title artwork, so their ids continue after
    // its shapes.
    auto add = [&](const Placeholder &p) { out += placeholderXml(ids, p, false); };

    const QString title = QStringLiteral("Click to edit Master title style");
    const QString subtitle = QStringLiteral("Click to edit Master subtitle style");
    const QString textPrompt = QStringLiteral("Click to edit Master text styles");
    const QString plainBody = QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\"").arg(insets());
    const QString bottomBody = QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"b\"").arg(insets());
    const QString topBody = QStringLiteral("vert=\"horz\" %1 rtlCol=\"0\" anchor=\"t\"").arg(insets());
    const QString verticalBody = QStringLiteral("vert=\"eaVert\" %1 rtlCol=\"0\"").arg(insets());
    auto titlePh = [&](const QRectF &box) {
        add({QStringLiteral("Title"), QStringLiteral("type=\"title\""), box, bottomBody, QString(), para(title)});
    };
    const QString contentLst =
        QStringLiteral("<a:lvl1pPr><a:defRPr sz=\"%1\"/></a:lvl1pPr>").arg(Ooxml::fontSize(d.bodySize - 4));
    // The space between columns is 4% of the slide width. half is each column's width when the
    // body is split in two.
    const double gap = 0.04 * W;
    const double half = (f.body.width() - gap) / 2;
    // The layouts that run in columns down the slide start at the top of the
    // title area, unless the artwork sets the title on a band or over a rule:
    // then that stays the title's, the columns start below it, and a title
    // placed there takes the colour made for the plain background.
    const bool band = d.bodyTop > 0;
    // Either the top of the body, below the band, or the top of the title area.
    const double top = band ? f.body.top() : f.title.top();
    // From top down to the foot of the body area.
    const double fullHeight = f.body.bottom() - top;
    // Empty unless the design has a band, so the columns' titles keep the master's colour.
    const QString columnTitleColour = band ? d.sectionTitleColor : QString();
    // The caption layouts set a short bold title over a few lines of small text.
    const QString captionTitleLst = plainLevel(20, true, columnTitleColour);
    // 14 pt text with no bullet, in the master's colour.
    const QString captionTextLst = plainLevel(14, false);

    switch (index) {
    case 0:
        // The Title Slide uses the boxes, sizes and colours the design gives it, not the Frame.
        add({QStringLiteral("Title"), QStringLiteral("type=\"ctrTitle\""), d.title.box, textBodyPr(d.title),
             titleSlideLst(d.title, d.titleColor, false), para(title)});
        add({QStringLiteral("Subtitle"), QStringLiteral("type=\"subTitle\" idx=\"1\""), d.subtitle.box,
             textBodyPr(d.subtitle), titleSlideLst(d.subtitle, d.subtitleColor, false), para(subtitle)});
        break;
    case 1:
        // Title and Content: the master's title box and one content placeholder over the whole
        // body.
        titlePh(f.title);
        add({QStringLiteral("Content Placeholder"), QStringLiteral("idx=\"1\""), f.body, plainBody, QString(),
             bodyPrompt(), true});
        break;
    case 2: {
        // The heading starts 18% of the way down the body and is 36% of its height; the line below
        // it takes the next 22%. For a body 100 units tall, that is 18 to 54 and 54 to 76.
        const QRectF head(f.body.left(), f.body.top() + f.body.height() * 0.18, f.body.width(), f.body.height() * 0.36);
        const QRectF text(f.body.left(), head.bottom(), f.body.width(), f.body.height() * 0.22);
        // The section title is 4 points larger than headingSize and uses sectionTitleColor, the
        // colour set for the plain background.
        add({QStringLiteral("Title"), QStringLiteral("type=\"title\""), head, bottomBody,
             QStringLiteral("<a:lvl1pPr><a:defRPr sz=\"%1\"><a:solidFill><a:schemeClr val=\"%2\"/></a:solidFill>"
                            "</a:defRPr></a:lvl1pPr>")
                 .arg(Ooxml::fontSize(d.headingSize + 4))
                 .arg(d.sectionTitleColor),
             para(title)});
        add({QStringLiteral("Text Placeholder"), QStringLiteral("type=\"body\" idx=\"1\""), text, topBody,
             plainLevel(20, false, QStringLiteral("tx2")), para(textPrompt), true});
        break;
    }
    case 3:
        // Two equal columns, separated by gap, each the full height of the body.
        titlePh(f.title);
        add({QStringLiteral("Content Placeholder Left"), QStringLiteral("sz=\"half\" idx=\"1\""),
             QRectF(f.body.left(), f.body.top(), half, f.body.height()), plainBody, QString(), bodyPrompt(), true});
        add({QStringLiteral("Content Placeholder Right"), QStringLiteral("sz=\"half\" idx=\"2\""),
             QRectF(f.body.left() + half + gap, f.body.top(), half, f.body.height()), plainBody, QString(),
             bodyPrompt(), true});
        break;
    case 4: {
        // The headings sit under the title, anchored at their foot. A heading
        // that outgrows its box climbs towards the title, so the box holds two
        // lines of its 24 points, and longer ones shrink where the reader
        // honours the layout's autofit (PowerPoint does; LibreOffice 7.4 does
        // not carry it over to a slide).
        const double headH = 0.125 * H;
        // The headings take idx 1 and 3, the contents below them idx 2 and 4.
        titlePh(f.title);
        for (int side = 0; side < 2; ++side) {
            // The right side (side 1) starts one column width plus the gap to the right.
            const double x = f.body.left() + side * (half + gap);
            add({side ? QStringLiteral("Text Placeholder Right") : QStringLiteral("Text Placeholder Left"),
                 QStringLiteral("type=\"body\" sz=\"quarter\" idx=\"%1\"").arg(1 + side * 2),
                 QRectF(x, f.body.top(), half, headH), bottomBody, plainLevel(24, true, QStringLiteral("tx2")),
                 para(textPrompt), true});
            // Each content box starts under its heading and takes the rest of the body's height.
            add({side ? QStringLiteral("Content Placeholder Right") : QStringLiteral("Content Placeholder Left"),
                 QStringLiteral("sz=\"quarter\" idx=\"%1\"").arg(2 + side * 2),
                 QRectF(x, f.body.top() + headH, half, f.body.height() - headH), plainBody, contentLst, bodyPrompt(),
                 true});
        }
        break;
    }
    case 5:
        // Title Only: just the title, with the footer pieces added below.
        titlePh(f.title);
        break;
    case 7: {
        // A narrow caption column on the left, the content beside it.
        const double captionW = 0.34 * f.body.width();
        // The caption title starts at top and is 0.15 H tall.
        const QRectF captionTitle(f.body.left(), top, captionW, 0.15 * H);
        // The caption text starts 0.015 H below the caption title and runs to the foot of the
        // body.
        const double textTop = captionTitle.bottom() + 0.015 * H;
        add({QStringLiteral("Title"), QStringLiteral("type=\"title\""), captionTitle, bottomBody, captionTitleLst,
             para(title), true});
        // The content fills the space to the right of the caption column and the gap, at the full
        // height.
        add({QStringLiteral("Content Placeholder"), QStringLiteral("idx=\"1\""),
             QRectF(f.body.left() + captionW + gap, top, f.body.width() - captionW - gap, fullHeight), plainBody,
             contentLst, bodyPrompt(), true});
        add({QStringLiteral("Text Placeholder"), QStringLiteral("type=\"body\" sz=\"half\" idx=\"2\""),
             QRectF(f.body.left(), textTop, captionW, f.body.bottom() - textTop), topBody, captionTextLst,
             para(textPrompt), true});
        break;
    }
    case 8: {
        // The picture above, its caption below, centred in the body area.
        const double w = 0.8 * f.body.width();
        const double x = f.body.left() + (f.body.width() - w) / 2;
        // The picture takes the upper 62% of the height available.
        const QRectF picture(x, top, w, 0.62 * fullHeight);
        const QRectF captionTitle(x, picture.bottom() + 0.015 * H, w, 0.11 * H); // two lines of 20 points
        add({QStringLiteral("Title"), QStringLiteral("type=\"title\""), captionTitle, bottomBody, captionTitleLst,
             para(title), true});
        // The picture placeholder holds one empty paragraph: nothing is shown until a picture is
        // inserted.
        add({QStringLiteral("Picture Placeholder"), QStringLiteral("type=\"pic\" idx=\"1\""), picture, plainBody,
             plainLevel(32, false), para(QString())});
        // The caption text fills the space from the caption title down to the foot of the body.
        add({QStringLiteral("Text Placeholder"), QStringLiteral("type=\"body\" sz=\"half\" idx=\"2\""),
             QRectF(x, captionTitle.bottom(), w, f.body.bottom() - captionTitle.bottom()), topBody, captionTextLst,
             para(textPrompt), true});
        break;
    }
    case 9:
        // Title and Vertical Text: the master's title and a body of vertical East Asian text.
        titlePh(f.title);
        add({QStringLiteral("Vertical Text Placeholder"), QStringLiteral("type=\"body\" orient=\"vert\" idx=\"1\""),
             f.body, verticalBody, QString(), bodyPrompt(), true});
        break;
    case 10: {
        // The title runs down the right-hand side, the text fills the rest.
        const double titleW = 0.22 * f.body.width();
        // The title is turned vertical, centred and given the full height. It takes the
        // plain-background colour only when there is a band.
        add({QStringLiteral("Vertical Title"), QStringLiteral("type=\"title\" orient=\"vert\""),
             QRectF(f.body.right() - titleW, top, titleW, fullHeight),
             QStringLiteral("vert=\"eaVert\" %1 rtlCol=\"0\" anchor=\"ctr\"").arg(insets()),
             band ? QStringLiteral("<a:lvl1pPr><a:defRPr><a:solidFill><a:schemeClr "
                                   "val=\"%1\"/></a:solidFill></a:defRPr></a:lvl1pPr>")
                        .arg(columnTitleColour)
                  : QString(),
             para(title)});
        // The vertical text takes the width to the left of the title, minus the gap.
        add({QStringLiteral("Vertical Text Placeholder"), QStringLiteral("type=\"body\" orient=\"vert\" idx=\"1\""),
             QRectF(f.body.left(), top, f.body.width() - titleW - gap, fullHeight), verticalBody, QString(),
             bodyPrompt(), true});
        break;
    }
    default: // Blank: the footer pieces only
        break;
    }
    // Every layout gets the footer pieces, Blank included, with the layout-side indices 10 to 12.
    out += footerPlaceholders(f, ids, false);
    out += QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>");
    return out;
}

// ---------------------------------------------------------------- the sample slide

QString slideXml(const Design &d)
{
    // The sample slide uses the Title Slide layout (its relationship points to slideLayout1). Its
    // two shapes carry the same p:ph attributes as that layout's, so they inherit from it.
    QString out = Header + QStringLiteral("<p:sld%1><p:cSld>").arg(PmlNs);
    out += groupStart();
    Ooxml::ShapeIds ids;
    // Each text placeholder writes the design's box and body properties again and sets the
    // paragraph's alignment directly. dirty="0" is set on the run's properties.
    auto text = [&](const QString &name, const QString &ph, const TextBox &t, const QString &words) {
        return QStringLiteral(
                   "<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"%2\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
                   "<p:nvPr><p:ph %3/></p:nvPr></p:nvSpPr><p:spPr>%4</p:spPr><p:txBody><a:bodyPr %5/><a:lstStyle/>"
                   "<a:p><a:pPr algn=\"%6\"/><a:r><a:rPr lang=\"en-US\" "
                   "dirty=\"0\"/><a:t>%7</a:t></a:r></a:p></p:txBody></p:sp>")
            .arg(QString::number(ids.next()), name, ph, xfrm(t.box), textBodyPr(t), t.align, esc(words));
    };
    // The title shows the design's own name.
    out += text(QStringLiteral("Title 1"), QStringLiteral("type=\"ctrTitle\""), d.title, d.name);
    out +=
        text(QStringLiteral("Subtitle 2"), QStringLiteral("type=\"subTitle\" idx=\"1\""), d.subtitle, sampleSubtitle());
    out += QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>");
    return out;
}

QString presentationXml()
{
    // The master is rId1 and the slide rId2, matching the order templateParts gives the
    // presentation's relationships.
    QString out = Header + QStringLiteral("<p:presentation%1 saveSubsetFonts=\"1\">").arg(PmlNs);
    // The notes page is the slide turned upright, as PowerPoint sizes it.
    out += QStringLiteral("<p:sldMasterIdLst><p:sldMasterId id=\"%1\" r:id=\"rId1\"/></p:sldMasterIdLst>"
                          "<p:sldIdLst><p:sldId id=\"%2\" r:id=\"rId2\"/></p:sldIdLst>"
                          "<p:sldSz cx=\"%3\" cy=\"%4\" type=\"screen4x3\"/><p:notesSz cx=\"%4\" cy=\"%3\"/>")
               .arg(Ooxml::MasterId)
               .arg(Ooxml::slideId(0))
               .arg(Ooxml::positiveCoordinate(W))
               .arg(Ooxml::positiveCoordinate(H));
    // The same 18 pt, bullet-free levels as the master's otherStyle.
    out += QStringLiteral("<p:defaultTextStyle><a:defPPr><a:defRPr lang=\"en-US\"/></a:defPPr>%1</p:defaultTextStyle>")
               .arg(levelStyles(QString(), 18, false, QStringLiteral("+mn-lt")));
    out += QStringLiteral("</p:presentation>");
    return out;
}

QString coreXml(const Design &d)
{
    // The timestamps are fixed text rather than the clock, so the same design gives the same part
    // on each run. Only the title changes between designs.
    return Header
           + QStringLiteral("<cp:coreProperties "
                            "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                            "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
                            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                            "<dc:title>%1</dc:title><dc:creator>Tamberlyn</dc:creator><cp:lastModifiedBy>Tamberlyn</"
                            "cp:lastModifiedBy>"
                            "<cp:revision>1</cp:revision>"
                            "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2024-01-01T00:00:00Z</dcterms:created>"
                            "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">2024-01-01T00:00:00Z</dcterms:modified>"
                            "</cp:coreProperties>")
                 .arg(esc(d.name));
}

QString appXml(const Design &d)
{
    // The word count counts space-separated pieces of the name and the subtitle. For example, a
    // two-word name with a five-word subtitle gives 7. TitlesOfParts lists the theme name, then
    // the slide's title.
    return Header
           + QStringLiteral(
                 "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
                 "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">"
                 "<TotalTime>0</TotalTime><Words>%3</Words><Application>Tamberlyn</Application>"
                 "<PresentationFormat>On-screen Show "
                 "(4:3)</PresentationFormat><Paragraphs>2</Paragraphs><Slides>1</Slides>"
                 "<Notes>0</Notes><HiddenSlides>0</HiddenSlides><MMClips>0</MMClips><ScaleCrop>false</ScaleCrop>"
                 "<HeadingPairs><vt:vector size=\"4\" baseType=\"variant\">"
                 "<vt:variant><vt:lpstr>Theme</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>"
                 "<vt:variant><vt:lpstr>Slide Titles</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>"
                 "</vt:vector></HeadingPairs>"
                 "<TitlesOfParts><vt:vector size=\"2\" "
                 "baseType=\"lpstr\"><vt:lpstr>%1</vt:lpstr><vt:lpstr>%2</vt:lpstr>"
                 "</vt:vector></TitlesOfParts>"
                 "<Company>Varnolt</Company><LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>"
                 "<HyperlinksChanged>false</HyperlinksChanged><AppVersion>12.0000</AppVersion></Properties>")
                 .arg(esc(d.themeName), esc(d.name))
                 .arg(d.name.split(QLatin1Char(' ')).size() + sampleSubtitle().split(QLatin1Char(' ')).size());
}

} // namespace

QList<PackagePart> templateParts(const Design &design, const QByteArray &thumbnail, const QByteArray &backgroundPicture)
{
    // One flag ties together the master's background fill, its image relationship and the media
    // part. All three are written or none is.
    const bool picture = !design.backgroundImage.isNull();
    const QString pml = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.");
    // The jpeg default covers both the thumbnail and ppt/media/image1.jpeg, so neither needs an
    // override.
    QString types =
        Header
        + QStringLiteral(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>");
    auto over = [&](const QString &part, const QString &type) {
        types += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, type);
    };
    // The main part is declared as a template. The layout sheet swaps this type to open the
    // package as a presentation.
    over(QStringLiteral("ppt/presentation.xml"), pml + QStringLiteral("template.main+xml"));
    over(QStringLiteral("ppt/slideMasters/slideMaster1.xml"), pml + QStringLiteral("slideMaster+xml"));
    // One override per layout, numbered from 1 in Layouts order.
    for (int i = 1; i <= Layouts.size(); ++i)
        over(QStringLiteral("ppt/slideLayouts/slideLayout%1.xml").arg(i), pml + QStringLiteral("slideLayout+xml"));
    over(QStringLiteral("ppt/slides/slide1.xml"), pml + QStringLiteral("slide+xml"));
    over(QStringLiteral("ppt/theme/theme1.xml"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"));
    over(QStringLiteral("ppt/presProps.xml"), pml + QStringLiteral("presProps+xml"));
    over(QStringLiteral("ppt/viewProps.xml"), pml + QStringLiteral("viewProps+xml"));
    over(QStringLiteral("ppt/tableStyles.xml"), pml + QStringLiteral("tableStyles+xml"));
    over(QStringLiteral("docProps/core.xml"),
         QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
    over(QStringLiteral("docProps/app.xml"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml"));
    types += QStringLiteral("</Types>");

    QList<PackagePart> parts;
    parts.append({QStringLiteral("[Content_Types].xml"), types.toUtf8()});
    // The thumbnail and core properties need full relationship URIs in the package namespace.
    // relsXml passes those through as written.
    parts.append(
        {QStringLiteral("_rels/.rels"),
         relsXml(
             {{QStringLiteral("officeDocument"), QStringLiteral("ppt/presentation.xml")},
              {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail"),
               QStringLiteral("docProps/thumbnail.jpeg")},
              {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
               QStringLiteral("docProps/core.xml")},
              {QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml")}})});
    parts.append({QStringLiteral("ppt/presentation.xml"), presentationXml().toUtf8()});
    // rId1 must stay the master and rId2 the slide, because presentationXml refers to them by
    // those ids.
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
    // Layouts first, then the theme, then the picture. masterXml's rId(i + 1) and
    // masterPictureRel() rely on this order.
    QList<Rel> masterRels;
    for (int i = 1; i <= Layouts.size(); ++i)
        masterRels.append({QStringLiteral("slideLayout"), QStringLiteral("../slideLayouts/slideLayout%1.xml").arg(i)});
    masterRels.append({QStringLiteral("theme"), QStringLiteral("../theme/theme1.xml")});
    if (picture)
        masterRels.append({QStringLiteral("image"), QStringLiteral("../media/image1.jpeg")}); // masterPictureRel()
    parts.append({QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), relsXml(masterRels)});
    // Each layout part has its own relationships, pointing back to the single master.
    for (int i = 0; i < Layouts.size(); ++i) {
        parts.append({QStringLiteral("ppt/slideLayouts/slideLayout%1.xml").arg(i + 1), layoutXml(design, i).toUtf8()});
        parts.append({QStringLiteral("ppt/slideLayouts/_rels/slideLayout%1.xml.rels").arg(i + 1),
                      relsXml({{QStringLiteral("slideMaster"), QStringLiteral("../slideMasters/slideMaster1.xml")}})});
    }
    parts.append({QStringLiteral("ppt/theme/theme1.xml"), themeXml(design).toUtf8()});
    if (picture)
        parts.append({QStringLiteral("ppt/media/image1.jpeg"), backgroundPicture});
    // Empty presentation properties and minimal view properties. They are listed so every override
    // in the content types has a part.
    parts.append(
        {QStringLiteral("ppt/presProps.xml"), (Header + QStringLiteral("<p:presentationPr%1/>").arg(PmlNs)).toUtf8()});
    parts.append(
        {QStringLiteral("ppt/viewProps.xml"),
         (Header
          + QStringLiteral("<p:viewPr%1 lastView=\"sldView\"><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>")
                .arg(PmlNs))
             .toUtf8()});
    parts.append(
        {QStringLiteral("ppt/tableStyles.xml"),
         (Header
          + QStringLiteral("<a:tblStyleLst xmlns:a=\"%1\" def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>").arg(NsA))
             .toUtf8()});
    // The thumbnail bytes are written as given. main builds them as a JPEG of the title slide.
    parts.append({QStringLiteral("docProps/thumbnail.jpeg"), thumbnail});
    parts.append({QStringLiteral("docProps/core.xml"), coreXml(design).toUtf8()});
    parts.append({QStringLiteral("docProps/app.xml"), appXml(design).toUtf8()});
    return parts;
}
