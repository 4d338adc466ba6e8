// The shipped templates as packages: what the archive holds, how each zip is
// laid out, and whether every part, relationship, content type and id is one
// that PowerPoint and LibreOffice accept without repair.

#include "catalogtable.h"
#include "fakedialogs.h"
#include "packagezip.h"

#include "core/programfolder.h"
#include "templates/archive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRectF>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

namespace {

// Filled in at compile time from the TAMBERLYN_BUILD_DIR macro. The tests read templates.dat, the
// packages written under generated/potx and the generator's other outputs from this folder, so the
// build must have run before the tests.
const QString BuildDir = QStringLiteral(TAMBERLYN_BUILD_DIR);

using Parts = PackageParts;

// The part a relationship points at, as a zip entry name.
QString resolveTarget(const QString &relsName, const QString &target)
{
    // A target that starts with a slash is relative to the package root, so dropping the slash
    // gives the zip entry name: "/ppt/presentation.xml" becomes "ppt/presentation.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    // "a/b/_rels/c.xml.rels" describes "a/b/c.xml"; targets are relative to "a/b".
    QString base = relsName.section(QStringLiteral("_rels/"), 0, 0);
    // Example: rels "ppt/slides/_rels/slide1.xml.rels" with target
    // "../slideLayouts/slideLayout2.xml" gives base "ppt/slides/". cleanPath turns
    // "ppt/slides/../slideLayouts/slideLayout2.xml" into "ppt/slideLayouts/slideLayout2.xml". For
    // the root "_rels/.rels" the base is empty, so the target stays as written.
    return QDir::cleanPath(base + target);
}

// One start tag. Matching is by qualified name, so the checks depend on the prefixes the parts
// actually use ("p:", "a:") and not on namespace URIs.
struct Element
{
    QString name; // qualified, e.g. "p:sp"
    // Held by value, so the attributes stay usable after the reader that produced them is gone.
    QXmlStreamAttributes attributes;
};

// Elements of a part in document order.
QList<Element> elementsOf(const QByteArray &xml)
{
    QList<Element> out;
    // Only start tags are kept: text, end tags and nesting are lost. Callers that need context
    // (placeholdersOf, the theme's style lists) therefore run their own reader. A malformed part
    // yields the elements read before the error and does not fail here; partsAreWellFormedXml
    // reports such errors.
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            out.append({r.qualifiedName().toString(), r.attributes()});
    }
    return out;
}

// Decides by extension only, so [Content_Types].xml counts as XML and image entries do not. Used
// by the well-formedness and namespace checks.
bool isXmlPart(const QString &name)
{
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
}

// The namespace of r:id and r:embed attributes inside parts. Lookups with this URI find them
// whatever prefix a part binds.
const QString NsRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString RelationshipTypes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// The relationships part of a part: "a/b.xml" -> "a/_rels/b.xml.rels".
QString relsOf(const QString &part)
{
    // Example: "ppt/slides/slide1.xml" becomes "ppt/slides" + "/_rels/" + "slide1.xml" + ".rels".
    return part.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/_rels/") + part.section(QLatin1Char('/'), -1)
           + QStringLiteral(".rels");
}

struct Relationship
{
    // Only the last segment is kept, so ".../relationships/slideLayout" is stored as "slideLayout"
    // and compares directly with kindFor's values.
    QString type;   // the last segment of the type URI
    QString target; // as a zip entry name
};

// A part's relationships by id.
QHash<QString, Relationship> relationshipsOf(const Parts &parts, const QString &part)
{
    // A part without a relationships part reads as empty bytes and gives an empty hash. When two
    // relationships share an Id, the later one replaces the earlier here; relationshipsResolve
    // reports the duplicate on its own.
    QHash<QString, Relationship> out;
    const QString rels = relsOf(part);
    for (const Element &e : elementsOf(parts.value(rels))) {
        if (e.name == QLatin1String("Relationship"))
            out.insert(e.attributes.value(QLatin1String("Id")).toString(),
                       {e.attributes.value(QLatin1String("Type")).toString().section(QLatin1Char('/'), -1),
                        resolveTarget(rels, e.attributes.value(QLatin1String("Target")).toString())});
    }
    return out;
}

// The layouts in the order the slide master lists them.
QStringList layoutsInMasterOrder(const Parts &parts)
{
    // The packages carry exactly one master, so its part name is fixed.
    const QString master = QStringLiteral("ppt/slideMasters/slideMaster1.xml");
    const QHash<QString, Relationship> rels = relationshipsOf(parts, master);
    QStringList out;
    // Each p:sldLayoutId's r:id is looked up in the master's relationships. An id with no
    // relationship maps to a default Relationship with an empty target; the caller then fails on
    // parts.contains.
    for (const Element &e : elementsOf(parts.value(master)))
        if (e.name == QLatin1String("p:sldLayoutId"))
            out.append(rels.value(e.attributes.value(NsRelationships, QLatin1String("id")).toString()).target);
    return out;
}

// One p:sp that carries a p:ph, with what the inheritance, layout and overlap checks need from it.
struct PlaceholderBox
{
    QString name; // the shape's
    QString type; // "obj" where the file names none, as PowerPoint reads it
    // 0 when the p:ph has no idx attribute, because toInt of an empty value gives 0.
    int idx = 0;
    bool vertical = false;
    // Set only once an a:ext was read. An a:off on its own would leave a box of zero size that is
    // not yet positioned.
    bool positioned = false;
    // Position and size in EMU, taken from the shape's a:off and a:ext.
    QRectF box;
};

// The placeholders of a slide, layout or master, in document order.
QList<PlaceholderBox> placeholdersOf(const QByteArray &xml)
{
    QList<PlaceholderBox> out;
    QXmlStreamReader r(xml);
    // Reused for every shape and reset at each p:sp start, so a shape without a name or an ext
    // does not inherit the previous shape's values.
    PlaceholderBox current;
    bool inShape = false, isPlaceholder = false;
    while (!r.atEnd()) {
        r.readNext();
        // Read for every token, so on an end element it names the closing tag. That is how the end
        // of a p:sp is found.
        const QStringView n = r.qualifiedName();
        if (r.isStartElement()) {
            const QXmlStreamAttributes a = r.attributes();
            if (n == QLatin1String("p:sp")) {
                inShape = true;
                isPlaceholder = false;
                current = {};
            } else if (inShape && n == QLatin1String("p:cNvPr")) {
                current.name = a.value(QLatin1String("name")).toString();
            } else if (inShape && n == QLatin1String("p:ph")) {
                isPlaceholder = true;
                // With no type attribute the placeholder counts as "obj": <p:ph idx="1"/> gives
                // type "obj" and idx 1.
                current.type = a.hasAttribute(QLatin1String("type")) ? a.value(QLatin1String("type")).toString()
                                                                     : QStringLiteral("obj");
                current.idx = a.value(QLatin1String("idx")).toInt();
                // Only orient="vert" counts as vertical. Any other value, or none, is horizontal.
                current.vertical = a.value(QLatin1String("orient")) == QLatin1String("vert");
            } else if (inShape && n == QLatin1String("a:off")) {
                current.box.moveTo(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble());
            } else if (inShape && n == QLatin1String("a:ext")) {
                current.box.setSize({a.value(QLatin1String("cx")).toDouble(), a.value(QLatin1String("cy")).toDouble()});
                current.positioned = true;
            }
        } else if (r.isEndElement() && n == QLatin1String("p:sp")) {
            if (isPlaceholder)
                out.append(current);
            inShape = false;
        }
    }
    return out;
}

// The master placeholder PowerPoint takes a layout placeholder's look from:
// titles from the title, the footer pieces from their own kind, every other
// kind (content, text, subtitle, picture) from the body.
QString masterKindOf(const QString &type)
{
    // ctrTitle, the centred title of a title slide, takes its look from the master's title, just
    // as a plain title does.
    if (type == QLatin1String("title") || type == QLatin1String("ctrTitle"))
        return QStringLiteral("title");
    // The three footer kinds map to themselves. standardLayoutsInPowerPointsOrder relies on this
    // to pick out footers: apart from title and body, only these return their own type.
    if (type == QLatin1String("dt") || type == QLatin1String("ftr") || type == QLatin1String("sldNum"))
        return type;
    // Every remaining type falls back to body, including obj, subTitle, pic and any type not named
    // above.
    return QStringLiteral("body");
}

} // namespace

// initTestCase extracts all packages once into the two lists. Every data-driven test then gets one
// row per catalog entry through addRows and checks one package.
class TestTemplatePackages : public QObject
{
    Q_OBJECT

private slots:
    // Runs before any row. If it fails, the lists stay incomplete and the indexed tests would read
    // out of range, so QtTest skips them.
    void initTestCase();
    void archiveExtractsToThePackages_data();
    void archiveExtractsToThePackages();
    void zipLayout_data();
    void zipLayout();
    void partsAreWellFormedXml_data();
    void partsAreWellFormedXml();
    void contentTypesCoverEveryPart_data();
    void contentTypesCoverEveryPart();
    void relationshipsResolve_data();
    void relationshipsResolve();
    void idsAreUnique_data();
    void idsAreUnique();
    void placeholdersArePositionedAndTextBodiesHaveParagraphs_data();
    void placeholdersArePositionedAndTextBodiesHaveParagraphs();
    void presentationIsA4by3TemplateNamedAfterItsEntry_data();
    void presentationIsA4by3TemplateNamedAfterItsEntry();
    void themeIsComplete_data();
    void themeIsComplete();
    void standardLayoutsInPowerPointsOrder_data();
    void standardLayoutsInPowerPointsOrder();
    void placeholdersInheritFromMasterAndLayout_data();
    void placeholdersInheritFromMasterAndLayout();
    void placeholderBoxesDoNotOverlap_data();
    void placeholderBoxesDoNotOverlap();
    void onlyMarkupPowerPoint2007Knows_data();
    void onlyMarkupPowerPoint2007Knows();
    void designsDifferFromEachOther();
    void generatorIsDeterministic();

private:
    // The shared body of every _data function. Its index column is the catalog position minus one,
    // which indexes m_packages and m_parts.
    void addRows();
    // The extracted .potx bytes, kept so zipLayout can read headers and offsets directly.
    QList<QByteArray> m_packages; // catalog order, as the archive hands them out
    // The same packages unpacked by readPackage, from entry name to bytes, at the same index as
    // m_packages.
    QList<Parts> m_parts;
};

void TestTemplatePackages::initTestCase()
{
    QVERIFY2(QFile::exists(BuildDir + QStringLiteral("/templates.dat")), "the build writes templates.dat");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FakeDialogs dialogs;
    // Packages are appended in expectedCatalog order while addRows indexes by position - 1. The
    // two agree only while that list runs in position order from 1.
    for (const ExpectedCatalogEntry &row : expectedCatalog()) {
        const QString out = dir.filePath(QStringLiteral("%1.potx").arg(row.position));
        // Each entry is extracted to its own file named by position. On failure the message names
        // the catalog row.
        QVERIFY2(ExtractTemplate(BuildDir + QStringLiteral("/templates.dat"), out, qint16(row.position), dialogs),
                 row.name);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_packages.append(f.readAll());
        QString error;
        // readPackage reports through error. A package it cannot read stops the test case with the
        // entry's name and the reason.
        m_parts.append(readPackage(m_packages.last(), &error));
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(row.name), error)));
    }
    // FakeDialogs collects the messages extraction would show the user; a clean extraction shows
    // none.
    QVERIFY(dialogs.messages.isEmpty());
}

void TestTemplatePackages::addRows()
{
    // The name column is the catalog name. It serves as the row label and as the title the
    // presentation tests expect.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    for (const ExpectedCatalogEntry &row : expectedCatalog())
        QTest::newRow(row.name) << row.position - 1 << QString::fromLatin1(row.name);
}

void TestTemplatePackages::archiveExtractsToThePackages_data()
{
    addRows();
}

// Entry k of the archive is exactly the template written for catalog entry k,
// and the archive holds the eighteen and nothing else.
void TestTemplatePackages::archiveExtractsToThePackages()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFile archive(BuildDir + QStringLiteral("/templates.dat"));
    QVERIFY(archive.open(QIODevice::ReadOnly));
    // The archive opens with a 6-byte little-endian header: a qint16 entry count, which must be
    // 18, then a qint32 that must equal the whole file's length.
    const QByteArray head = archive.read(6);
    QCOMPARE(qFromLittleEndian<qint16>(head.constData()), qint16(18));
    QCOMPARE(qint64(qFromLittleEndian<qint32>(head.constData() + 2)), archive.size());

    // The build also writes each template under its catalog name. The extracted entry must match
    // that file byte for byte, so archiving adds or drops nothing.
    QFile written(BuildDir + QStringLiteral("/generated/potx/%1.potx").arg(name));
    QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(written.fileName()));
    QCOMPARE(m_packages[index], written.readAll());
    // "PK\x03\x04" is the signature of a zip local file header, so the package starts directly
    // with its first entry.
    QVERIFY(m_packages[index].startsWith("PK\x03\x04"));
}

void TestTemplatePackages::zipLayout_data()
{
    addRows();
}

// Office reads the zip itself: [Content_Types].xml first, sizes and CRC in each
// local header (no data descriptor), plain deflate or store, and local headers
// that agree with the central directory.
void TestTemplatePackages::zipLayout()
{
    QFETCH(int, index);
    // The offsets below follow the zip format, and every field is little-endian.
    const QByteArray &z = m_packages[index];
    const char *d = z.constData();
    // The end-of-central-directory record is searched from the back. Requiring a position above 0
    // also rejects bytes that hold only that record.
    const int eocd = z.lastIndexOf(QByteArray("PK\x05\x06", 4));
    QVERIFY(eocd > 0);
    // Offset 10 of the end record holds the total entry count, and offset 16 holds the central
    // directory's start.
    const int entries = qFromLittleEndian<quint16>(d + eocd + 10);
    int central = int(qFromLittleEndian<quint32>(d + eocd + 16));
    // The central directory lists exactly as many entries as readPackage returned, and the name
    // set below rejects duplicates.
    QCOMPARE(entries, m_parts[index].size());
    QSet<QByteArray> names;
    for (int i = 0; i < entries; ++i) {
        QVERIFY(z.mid(central, 4) == QByteArray("PK\x01\x02", 4));
        // In a central header, offsets 28, 30 and 32 hold the name, extra and comment lengths. The
        // CRC is at 16, the compressed and uncompressed sizes at 20 and 24, the local header's
        // offset at 42, and the name starts at 46.
        const quint16 nameLen = qFromLittleEndian<quint16>(d + central + 28);
        const quint16 extraLen = qFromLittleEndian<quint16>(d + central + 30);
        const quint16 commentLen = qFromLittleEndian<quint16>(d + central + 32);
        const quint32 crc = qFromLittleEndian<quint32>(d + central + 16);
        const quint32 csize = qFromLittleEndian<quint32>(d + central + 20);
        const quint32 usize = qFromLittleEndian<quint32>(d + central + 24);
        const quint32 local = qFromLittleEndian<quint32>(d + central + 42);
        const QByteArray name = z.mid(central + 46, nameLen);
        QVERIFY2(!names.contains(name), name.constData());
        names.insert(name);
        // The first entry in central directory order must be the content types part.
        if (i == 0)
            QCOMPARE(name, QByteArray("[Content_Types].xml"));

        QVERIFY(z.mid(int(local), 4) == QByteArray("PK\x03\x04", 4));
        const char *l = d + local;
        // In the local header, offset 4 holds the version needed to extract, 6 the general-purpose
        // flags and 8 the compression method.
        const quint16 needed = qFromLittleEndian<quint16>(l + 4);
        const quint16 flags = qFromLittleEndian<quint16>(l + 6);
        const quint16 method = qFromLittleEndian<quint16>(l + 8);
        // Flag bit 3 would move CRC and sizes into a data descriptor after the data, and bit 0
        // marks encryption.
        QVERIFY2(!(flags & 0x0008), "no data descriptor");
        QVERIFY2(!(flags & 0x0001), "not encrypted");
        // 10 and 20 mean versions 1.0 and 2.0; deflate needs 2.0.
        QVERIFY2(needed == 10 || needed == 20, qPrintable(QString::number(needed)));
        // Method 0 stores the entry, and method 8 deflates it.
        QVERIFY(method == 0 || method == 8);
        // Without a data descriptor the local header must carry the real CRC and sizes, at offsets
        // 14, 18 and 22. Each must equal its central copy.
        QCOMPARE(qFromLittleEndian<quint32>(l + 14), crc);
        QCOMPARE(qFromLittleEndian<quint32>(l + 18), csize);
        QCOMPARE(qFromLittleEndian<quint32>(l + 22), usize);
        // The local header's name, with its length at 26 and its bytes from 30, must repeat the
        // central name.
        QCOMPARE(z.mid(int(local) + 30, qFromLittleEndian<quint16>(l + 26)), name);
        // An entry with no content is rejected.
        QVERIFY(usize > 0);
        // The next central header follows the 46 fixed bytes and three variable fields. For
        // example, a 19-byte name with no extra field or comment moves on by 65 bytes.
        central += 46 + nameLen + extraLen + commentLen;
    }
}

void TestTemplatePackages::partsAreWellFormedXml_data()
{
    addRows();
}

void TestTemplatePackages::partsAreWellFormedXml()
{
    QFETCH(int, index);
    // Counts the .xml and .rels parts, so the lower bound below catches a package that lost parts.
    int xmlParts = 0;
    for (auto it = m_parts[index].cbegin(); it != m_parts[index].cend(); ++it) {
        if (!isXmlPart(it.key()))
            continue;
        ++xmlParts;
        QXmlStreamReader r(it.value());
        // Reading to the end makes an error anywhere in the part surface. readNext stops at the
        // first error, after which atEnd is true.
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(),
                 qPrintable(QStringLiteral("%1: %2 at line %3").arg(it.key(), r.errorString()).arg(r.lineNumber())));
        // The declaration must match this exact text at the start of the part, including
        // standalone="yes".
        QVERIFY2(it.value().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"),
                 qPrintable(it.key()));
    }
    QVERIFY(xmlParts >= 36); // presentation, master, eleven layouts, slide, theme, their rels ...
}

void TestTemplatePackages::contentTypesCoverEveryPart_data()
{
    addRows();
}

void TestTemplatePackages::contentTypesCoverEveryPart()
{
    QFETCH(int, index);
    const Parts &parts = m_parts[index];
    // Defaults are keyed by lower-cased extension. Overrides are keyed by PartName as written,
    // with its leading slash.
    QHash<QString, QString> defaults, overrides;
    for (const Element &e : elementsOf(parts.value(QStringLiteral("[Content_Types].xml")))) {
        if (e.name == QLatin1String("Default"))
            defaults.insert(e.attributes.value(QLatin1String("Extension")).toString().toLower(),
                            e.attributes.value(QLatin1String("ContentType")).toString());
        else if (e.name == QLatin1String("Override"))
            overrides.insert(e.attributes.value(QLatin1String("PartName")).toString(),
                             e.attributes.value(QLatin1String("ContentType")).toString());
    }
    QVERIFY(!defaults.isEmpty());
    // Every override must name a part that exists; mid(1) drops the slash to get the entry name.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        QVERIFY2(parts.contains(it.key().mid(1)),
                 qPrintable(QStringLiteral("override for a missing part %1").arg(it.key())));
    QSet<QString> usedExtensions;
    // Each part needs an override or a Default for its extension. For example,
    // "ppt/media/image1.jpeg" without an override needs a Default for "jpeg".
    for (const QString &name : parts.keys()) {
        if (name == QLatin1String("[Content_Types].xml"))
            continue;
        QVERIFY2(!name.endsWith(QLatin1Char('/')), "no directory entries");
        const QString ext = name.section(QLatin1Char('.'), -1).toLower();
        // The leading slash is added back so the name matches PartName's form.
        if (!overrides.contains(QLatin1Char('/') + name)) {
            QVERIFY2(defaults.contains(ext), qPrintable(QStringLiteral("no content type for %1").arg(name)));
            usedExtensions.insert(ext);
        }
    }
    // A template's main part uses the template.main content type, not the presentation one. This
    // content type is what makes the package a .potx rather than a .pptx.
    QCOMPARE(overrides.value(QStringLiteral("/ppt/presentation.xml")),
             QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.template.main+xml"));
    QCOMPARE(overrides.value(QStringLiteral("/ppt/slideMasters/slideMaster1.xml")),
             QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"));
    QCOMPARE(overrides.value(QStringLiteral("/ppt/theme/theme1.xml")),
             QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml"));
    int layouts = 0;
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        layouts +=
            it.value() == QLatin1String("application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml");
    QCOMPARE(layouts, 11);
}

void TestTemplatePackages::relationshipsResolve_data()
{
    addRows();
}

void TestTemplatePackages::relationshipsResolve()
{
    QFETCH(int, index);
    const Parts &parts = m_parts[index];
    // Collects every internal target named by any relationships part. It is used afterwards to
    // find parts that nothing points at.
    QSet<QString> reached;
    QString officeDocument;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!it.key().endsWith(QLatin1String(".rels")))
            continue;
        // The described part follows from the rels name: "ppt/slides/_rels/slide1.xml.rels" gives
        // "ppt/slides/" + "slide1.xml", because chopped(5) removes ".rels".
        const QString source =
            it.key().section(QStringLiteral("_rels/"), 0, 0) + it.key().section(QLatin1Char('/'), -1).chopped(5);
        // The root relationships describe the package itself, which has no part of its own.
        if (it.key() != QLatin1String("_rels/.rels"))
            QVERIFY2(parts.contains(source),
                     qPrintable(QStringLiteral("relationships of a missing part %1").arg(it.key())));
        QSet<QString> ids;
        for (const Element &e : elementsOf(it.value())) {
            if (e.name != QLatin1String("Relationship"))
                continue;
            const QString id = e.attributes.value(QLatin1String("Id")).toString();
            QVERIFY2(!ids.contains(id), qPrintable(QStringLiteral("%1: %2 twice").arg(it.key(), id)));
            ids.insert(id);
            // External targets such as links name no entry. Their ids still count toward the
            // duplicate check above.
            if (e.attributes.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            const QString target = resolveTarget(it.key(), e.attributes.value(QLatin1String("Target")).toString());
            QVERIFY2(parts.contains(target), qPrintable(QStringLiteral("%1 -> missing %2").arg(it.key(), target)));
            reached.insert(target);
            // Only the root relationships may name the office document. It must be
            // ppt/presentation.xml, or the package has no main part.
            if (it.key() == QLatin1String("_rels/.rels")
                && e.attributes.value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument")))
                officeDocument = target;
        }
    }
    QCOMPARE(officeDocument, QStringLiteral("ppt/presentation.xml"));
    // Nothing lies in the package unreferenced.
    for (const QString &name : parts.keys()) {
        // The content types part and the relationships parts are found by name, not through
        // relationships, so they are exempt.
        if (name == QLatin1String("[Content_Types].xml") || name.endsWith(QLatin1String(".rels")))
            continue;
        QVERIFY2(reached.contains(name),
                 qPrintable(QStringLiteral("%1 is not the target of any relationship").arg(name)));
    }

    // Every r:id used inside a part names a relationship of that part.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // Only content parts are scanned; the relationships parts are excluded.
        if (!it.key().endsWith(QLatin1String(".xml")) || it.key().contains(QLatin1String("_rels")))
            continue;
        // Built like relsOf: a part without relationships reads as empty, so any r: attribute in
        // it then fails.
        const QString relsName = it.key().section(QLatin1Char('/'), 0, -2) + QStringLiteral("/_rels/")
                                 + it.key().section(QLatin1Char('/'), -1) + QStringLiteral(".rels");
        QSet<QString> ids;
        for (const Element &e : elementsOf(parts.value(relsName)))
            if (e.name == QLatin1String("Relationship"))
                ids.insert(e.attributes.value(QLatin1String("Id")).toString());
        for (const Element &e : elementsOf(it.value())) {
            for (const QXmlStreamAttribute &a : e.attributes) {
                // Every attribute in the relationships namespace, such as r:id or r:embed, must
                // name an Id in this part's own relationships.
                if (a.namespaceUri()
                    == QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"))
                    QVERIFY2(ids.contains(a.value().toString()),
                             qPrintable(QStringLiteral("%1: %2=\"%3\" has no relationship")
                                            .arg(it.key(), a.qualifiedName().toString(), a.value().toString())));
            }
        }

        // ... and one of the kind the element needs.
        static const QHash<QString, QString> kindFor = {
            {QStringLiteral("p:sldMasterId"), QStringLiteral("slideMaster")},
            {QStringLiteral("p:sldId"), QStringLiteral("slide")},
            {QStringLiteral("p:sldLayoutId"), QStringLiteral("slideLayout")},
            {QStringLiteral("a:blip"), QStringLiteral("image")}};
        // Example: a p:sldLayoutId with r:id "rId3" needs rels["rId3"].type to be "slideLayout".
        // An unknown id gives an empty type and fails the compare.
        const QHash<QString, Relationship> rels = relationshipsOf(parts, it.key());
        for (const Element &e : elementsOf(it.value())) {
            if (!kindFor.contains(e.name))
                continue;
            // a:blip points at its picture through r:embed; the three list entries use r:id.
            const QString id = e.attributes
                                   .value(NsRelationships, e.name == QLatin1String("a:blip") ? QStringLiteral("embed")
                                                                                             : QStringLiteral("id"))
                                   .toString();
            QVERIFY2(!id.isEmpty(),
                     qPrintable(QStringLiteral("%1: %2 without a relationship id").arg(it.key(), e.name)));
            QCOMPARE(rels.value(id).type, kindFor.value(e.name));
        }
    }
}

void TestTemplatePackages::idsAreUnique_data()
{
    addRows();
}

void TestTemplatePackages::idsAreUnique()
{
    QFETCH(int, index);
    const Parts &parts = m_parts[index];
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        // The "ppt/slide" prefix matches slides, slideLayouts and slideMasters alike.
        if (!it.key().startsWith(QLatin1String("ppt/slide")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        QSet<QString> shapeIds;
        for (const Element &e : elementsOf(it.value())) {
            if (e.name != QLatin1String("p:cNvPr"))
                continue;
            // Shape ids must be whole numbers of at least 1 and unique within one part. Parts are
            // checked separately, so different parts may repeat ids.
            const QString id = e.attributes.value(QLatin1String("id")).toString();
            bool isNumber = false;
            QVERIFY2(id.toUInt(&isNumber) >= 1 && isNumber,
                     qPrintable(QStringLiteral("%1: shape id \"%2\"").arg(it.key(), id)));
            QVERIFY2(!shapeIds.contains(id), qPrintable(QStringLiteral("%1: shape id %2 twice").arg(it.key(), id)));
            shapeIds.insert(id);
        }
        // Every slide, layout and master carries at least three shapes.
        QVERIFY(shapeIds.size() >= 3);
    }

    QSet<quint64> masterAndLayoutIds;
    quint64 masterId = 0;
    for (const Element &e : elementsOf(parts.value(QStringLiteral("ppt/presentation.xml")))) {
        // If several p:sldMasterId elements appear, the last one read is the one checked.
        if (e.name == QLatin1String("p:sldMasterId"))
            masterId = e.attributes.value(QLatin1String("id")).toULongLong();
        if (e.name == QLatin1String("p:sldId")) {
            const quint64 id = e.attributes.value(QLatin1String("id")).toULongLong();
            // Slide ids must lie from 256 up to, but not including, 2147483648 (2^31).
            QVERIFY(id >= 256 && id < 2147483648ULL);
        }
    }
    // The master id must be 2^31 or more. Layout ids must lie from 2^31 to 4294967295 (2^32 - 1)
    // and must differ from the master's id and from each other.
    QVERIFY(masterId >= 2147483648ULL);
    masterAndLayoutIds.insert(masterId);
    int layouts = 0;
    for (const Element &e : elementsOf(parts.value(QStringLiteral("ppt/slideMasters/slideMaster1.xml")))) {
        if (e.name != QLatin1String("p:sldLayoutId"))
            continue;
        const quint64 id = e.attributes.value(QLatin1String("id")).toULongLong();
        QVERIFY2(id >= 2147483648ULL && id <= 4294967295ULL, qPrintable(QString::number(id)));
        QVERIFY2(!masterAndLayoutIds.contains(id), qPrintable(QStringLiteral("layout id %1 repeats").arg(id)));
        masterAndLayoutIds.insert(id);
        ++layouts;
    }
    QCOMPARE(layouts, 11);
}

void TestTemplatePackages::placeholdersArePositionedAndTextBodiesHaveParagraphs_data()
{
    addRows();
}

// LibreOffice places a placeholder only where its own xfrm says; PowerPoint
// repairs a text body without a paragraph.
void TestTemplatePackages::placeholdersArePositionedAndTextBodiesHaveParagraphs()
{
    QFETCH(int, index);
    const Parts &parts = m_parts[index];
    // Names come from the p:cSld of layout parts only, so eleven distinct names mean no two
    // layouts share one.
    QSet<QString> layoutNames;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("ppt/slide")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        QXmlStreamReader r(it.value());
        int placeholders = 0;
        // Declared inside the loop, so each part starts with cleared flags.
        bool inShape = false, isPlaceholder = false, hasXfrm = false, inTxBody = false;
        int paragraphs = 0;
        while (!r.atEnd()) {
            r.readNext();
            const QString n = r.qualifiedName().toString();
            if (r.isStartElement()) {
                if (n == QLatin1String("p:cSld") && it.key().contains(QLatin1String("slideLayouts/")))
                    layoutNames.insert(r.attributes().value(QLatin1String("name")).toString());
                if (n == QLatin1String("p:sp")) {
                    inShape = true;
                    isPlaceholder = hasXfrm = false;
                } else if (inShape && n == QLatin1String("p:ph")) {
                    isPlaceholder = true;
                } else if (inShape && n == QLatin1String("a:xfrm")) {
                    hasXfrm = true;
                } else if (n == QLatin1String("p:txBody")) {
                    inTxBody = true;
                    paragraphs = 0;
                } else if (inTxBody && n == QLatin1String("a:p")) {
                    ++paragraphs;
                }
            } else if (r.isEndElement()) {
                if (n == QLatin1String("p:txBody")) {
                    // The check runs at the body's end, once all of its paragraphs have been read.
                    QVERIFY2(paragraphs > 0,
                             qPrintable(QStringLiteral("%1: a text body without a paragraph").arg(it.key())));
                    inTxBody = false;
                } else if (n == QLatin1String("p:sp")) {
                    // A placeholder needs an a:xfrm somewhere inside its shape. A shape without
                    // p:ph needs none.
                    if (isPlaceholder) {
                        ++placeholders;
                        QVERIFY2(hasXfrm,
                                 qPrintable(QStringLiteral("%1: a placeholder without a position").arg(it.key())));
                    }
                    inShape = false;
                }
            }
        }
        QVERIFY(!r.hasError());
        // The master carries at least five placeholders (title, body and the three footers).
        // Layouts and the sample slide carry at least two.
        QVERIFY2(placeholders >= (it.key().contains(QLatin1String("slideMaster")) ? 5 : 2), qPrintable(it.key()));
    }
    QCOMPARE(layoutNames.size(), 11);

    QSet<QString> masterTypes;
    // A p:ph without a type attribute adds an empty string, which matches none of the five names
    // required below.
    for (const Element &e : elementsOf(parts.value(QStringLiteral("ppt/slideMasters/slideMaster1.xml"))))
        if (e.name == QLatin1String("p:ph"))
            masterTypes.insert(e.attributes.value(QLatin1String("type")).toString());
    for (const char *type : {"title", "body", "dt", "ftr", "sldNum"})
        QVERIFY2(masterTypes.contains(QLatin1String(type)), type);
}

void TestTemplatePackages::presentationIsA4by3TemplateNamedAfterItsEntry_data()
{
    addRows();
}

void TestTemplatePackages::presentationIsA4by3TemplateNamedAfterItsEntry()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    const Parts &parts = m_parts[index];
    // PowerPoint needs the slide size and the notes page size.
    bool sized = false, notesSized = false;
    for (const Element &e : elementsOf(parts.value(QStringLiteral("ppt/presentation.xml")))) {
        if (e.name == QLatin1String("p:sldSz")) {
            // 9144000 by 6858000 EMU has a 4:3 ratio. The values are compared as text, so the
            // attributes must read exactly so.
            QCOMPARE(e.attributes.value(QLatin1String("cx")).toString(), QStringLiteral("9144000"));
            QCOMPARE(e.attributes.value(QLatin1String("cy")).toString(), QStringLiteral("6858000"));
            sized = true;
        }
        if (e.name == QLatin1String("p:notesSz")) {
            QVERIFY(e.attributes.value(QLatin1String("cx")).toLongLong() > 0);
            QVERIFY(e.attributes.value(QLatin1String("cy")).toLongLong() > 0);
            notesSized = true;
        }
    }
    QVERIFY(sized);
    QVERIFY(notesSized);

    // Returns the text of the first element with that qualified name, or an empty string when
    // there is none.
    auto textOf = [](const QByteArray &xml, const QString &element) {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            if (r.readNext() == QXmlStreamReader::StartElement && r.qualifiedName() == element)
                return r.readElementText();
        }
        return QString();
    };
    QCOMPARE(textOf(parts.value(QStringLiteral("docProps/core.xml")), QStringLiteral("dc:title")), name);
    // The name is searched as XML text, so it is escaped first; for example, a name holding "&"
    // appears as "&amp;".
    QVERIFY(QString::fromUtf8(parts.value(QStringLiteral("docProps/app.xml")))
                .contains(QStringLiteral("<vt:lpstr>%1</vt:lpstr>").arg(name.toHtmlEscaped())));

    // The sample slide's title reads the template's name.
    QXmlStreamReader r(parts.value(QStringLiteral("ppt/slides/slide1.xml")));
    // phType holds the most recent p:ph type. All a:t runs read while it is ctrTitle are joined,
    // so a title split into "Ro" and "ses" still reads "Roses".
    QString phType, title;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("p:ph"))
            phType = r.attributes().value(QLatin1String("type")).toString();
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("a:t") && phType == QLatin1String("ctrTitle"))
            title += r.readElementText();
    }
    QCOMPARE(title, name);
}

void TestTemplatePackages::themeIsComplete_data()
{
    addRows();
}

void TestTemplatePackages::themeIsComplete()
{
    QFETCH(int, index);
    const QList<Element> theme = elementsOf(m_parts[index].value(QStringLiteral("ppt/theme/theme1.xml")));
    QStringList schemeColours;
    QString major, minor, currentFont;
    bool inScheme = false;
    for (const Element &e : theme) {
        if (e.name == QLatin1String("a:clrScheme")) {
            inScheme = true;
            continue;
        }
        if (e.name == QLatin1String("a:fontScheme"))
            inScheme = false;
        // In the colour scheme each slot (dk1, lt1 ...) is followed by its colour element
        // (srgbClr, sysClr). Those names end in "Clr" and are skipped, and mid(2) drops "a:". So
        // a:dk1, a:sysClr, a:lt1 gives ["dk1", "lt1"].
        if (inScheme && !e.name.endsWith(QLatin1String("Clr")))
            schemeColours.append(e.name.mid(2));
        if (e.name == QLatin1String("a:majorFont") || e.name == QLatin1String("a:minorFont"))
            currentFont = e.name;
        // Only the first a:latin under each font is taken; later ones leave major and minor as
        // they are.
        if (e.name == QLatin1String("a:latin") && currentFont == QLatin1String("a:majorFont") && major.isEmpty())
            major = e.attributes.value(QLatin1String("typeface")).toString();
        if (e.name == QLatin1String("a:latin") && currentFont == QLatin1String("a:minorFont") && minor.isEmpty())
            minor = e.attributes.value(QLatin1String("typeface")).toString();
    }
    QCOMPARE(schemeColours, QStringList({"dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4",
                                         "accent5", "accent6", "hlink", "folHlink"}));
    QVERIFY(!major.isEmpty());
    QVERIFY(!minor.isEmpty());

    // Each style list holds at least three entries, subtle to intense.
    QXmlStreamReader r(m_parts[index].value(QStringLiteral("ppt/theme/theme1.xml")));
    QHash<QString, int> children;
    QString open;
    // depth is the current element's nesting level and listDepth that of the open style list.
    // Entries are counted only one level below it, so grandchildren such as colours inside a fill
    // do not count.
    int depth = 0, listDepth = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            const QString n = r.qualifiedName().toString();
            if (n == QLatin1String("a:fillStyleLst") || n == QLatin1String("a:lnStyleLst")
                || n == QLatin1String("a:effectStyleLst") || n == QLatin1String("a:bgFillStyleLst")) {
                open = n;
                listDepth = depth;
            } else if (!open.isEmpty() && depth == listDepth + 1) {
                ++children[open];
            }
        } else if (r.isEndElement()) {
            // The depth check runs before the decrement, while depth still counts the closing
            // element. The list therefore closes on its own end tag and not on a child's.
            if (depth == listDepth) {
                open.clear();
                listDepth = -1;
            }
            --depth;
        }
    }
    for (const char *list : {"a:fillStyleLst", "a:lnStyleLst", "a:effectStyleLst", "a:bgFillStyleLst"})
        QVERIFY2(children.value(QLatin1String(list)) >= 3, list);
}

void TestTemplatePackages::standardLayoutsInPowerPointsOrder_data()
{
    addRows();
}

// The eleven layouts of PowerPoint's own templates, listed by the master in
// its order, each with the placeholders PowerPoint puts on it and the footer
// pieces, and each tied to the master.
void TestTemplatePackages::standardLayoutsInPowerPointsOrder()
{
    QFETCH(int, index);
    const Parts &parts = m_parts[index];
    struct Standard
    {
        const char *type;
        const char *name;
        QStringList placeholders; // type, " vertical" for vertical text
    };
    const QList<Standard> standard = {
        {"title", "Title Slide", {"ctrTitle", "subTitle"}},
        {"obj", "Title and Content", {"title", "obj"}},
        {"secHead", "Section Header", {"title", "body"}},
        {"twoObj", "Two Content", {"title", "obj", "obj"}},
        {"twoTxTwoObj", "Comparison", {"title", "body", "obj", "body", "obj"}},
        {"titleOnly", "Title Only", {"title"}},
        {"blank", "Blank", {}},
        {"objTx", "Content with Caption", {"title", "obj", "body"}},
        {"picTx", "Picture with Caption", {"title", "pic", "body"}},
        {"vertTx", "Title and Vertical Text", {"title", "body vertical"}},
        {"vertTitleAndTx", "Vertical Title and Text", {"title vertical", "body vertical"}},
    };
    // The master's order is the order checked against the table, so it must match position by
    // position, not just as a set.
    const QStringList layouts = layoutsInMasterOrder(parts);
    QCOMPARE(layouts.size(), standard.size());
    for (int i = 0; i < layouts.size(); ++i) {
        const QString &part = layouts[i];
        QVERIFY2(parts.contains(part), qPrintable(part));
        QString type, name;
        for (const Element &e : elementsOf(parts.value(part))) {
            if (e.name == QLatin1String("p:sldLayout"))
                type = e.attributes.value(QLatin1String("type")).toString();
            if (e.name == QLatin1String("p:cSld"))
                name = e.attributes.value(QLatin1String("name")).toString();
        }
        QCOMPARE(name, QString::fromLatin1(standard[i].name));
        QCOMPARE(type, QString::fromLatin1(standard[i].type));

        QStringList content, footers;
        for (const PlaceholderBox &p : placeholdersOf(parts.value(part))) {
            // masterKindOf returns its own argument only for title, body and the footer kinds.
            // Leaving out title and body therefore leaves dt, ftr and sldNum as footers, and they
            // must appear in that order.
            if (masterKindOf(p.type) == p.type && p.type != QLatin1String("title") && p.type != QLatin1String("body"))
                footers.append(p.type);
            else
                content.append(p.type + (p.vertical ? QStringLiteral(" vertical") : QString()));
        }
        QCOMPARE(content, standard[i].placeholders);
        QCOMPARE(footers, QStringList({"dt", "ftr", "sldNum"}));

        const QHash<QString, Relationship> rels = relationshipsOf(parts, part);
        // A layout relates to nothing except its master: exactly one relationship, of type
        // slideMaster.
        QCOMPARE(rels.size(), 1);
        QCOMPARE(rels.cbegin()->type, QStringLiteral("slideMaster"));
        QCOMPARE(rels.cbegin()->target, QStringLiteral("ppt/slideMasters/slideMaster1.xml"));
    }
}

void TestTemplatePackages::placeholdersInheritFromMasterAndLayout_data()
{
    addRows();
}

// PowerPoint gives a placeholder the look of the one it inherits from: a
// layout placeholder finds its master placeholder by type and index, or else
// by kind (masterKindOf); a slide placeholder finds the one of the same type
// and index on its layout. One with nothing to inherit from, or two that
// share an index, leave PowerPoint guessing.
void TestTemplatePackages::placeholdersInheritFromMasterAndLayout()
{
    QFETCH(int, index);
    const Parts &parts = m_parts[index];
    // Returns a message rather than failing itself, because QVERIFY returns from the lambda and so
    // cannot be used in one that returns a QString. Title-kind placeholders, which usually have no
    // idx, skip the index check, but only one is allowed. Every other placeholder needs its own
    // idx.
    auto checkIndices = [](const QString &part, const QList<PlaceholderBox> &placeholders) {
        QSet<int> indices;
        int titles = 0;
        for (const PlaceholderBox &p : placeholders) {
            if (masterKindOf(p.type) == QLatin1String("title")) {
                ++titles;
                continue;
            }
            if (indices.contains(p.idx))
                return QStringLiteral("%1: index %2 twice").arg(part).arg(p.idx);
            indices.insert(p.idx);
        }
        return titles > 1 ? QStringLiteral("%1: %2 titles").arg(part).arg(titles) : QString();
    };

    const QString masterPart = QStringLiteral("ppt/slideMasters/slideMaster1.xml");
    const QList<PlaceholderBox> master = placeholdersOf(parts.value(masterPart));
    QString fault = checkIndices(masterPart, master);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (const QString &layout : layoutsInMasterOrder(parts)) {
        const QList<PlaceholderBox> placeholders = placeholdersOf(parts.value(layout));
        fault = checkIndices(layout, placeholders);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (const PlaceholderBox &p : placeholders) {
            bool byTypeAndIndex = false, byKind = false;
            for (const PlaceholderBox &m : master) {
                // Example: a layout subTitle with idx 1 has no exact match but passes by kind if
                // the master has a body, since masterKindOf("subTitle") is "body".
                byTypeAndIndex |= m.type == p.type && m.idx == p.idx;
                byKind |= m.type == masterKindOf(p.type);
            }
            QVERIFY2(byTypeAndIndex || byKind,
                     qPrintable(QStringLiteral("%1: \"%2\" (%3, index %4) has no master placeholder to inherit from")
                                    .arg(layout, p.name, p.type)
                                    .arg(p.idx)));
        }
    }

    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("ppt/slides/")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        QString layout;
        // The last slideLayout relationship wins. Without one, layout stays empty and the contains
        // check fails.
        for (const Relationship &r : relationshipsOf(parts, it.key()))
            if (r.type == QLatin1String("slideLayout"))
                layout = r.target;
        QVERIFY2(parts.contains(layout), qPrintable(QStringLiteral("%1 has no layout").arg(it.key())));
        const QList<PlaceholderBox> onLayout = placeholdersOf(parts.value(layout));
        for (const PlaceholderBox &p : placeholdersOf(it.value())) {
            bool found = false;
            for (const PlaceholderBox &l : onLayout)
                found |= l.type == p.type && l.idx == p.idx;
            QVERIFY2(found, qPrintable(QStringLiteral("%1: \"%2\" (%3, index %4) is not on %5")
                                           .arg(it.key(), p.name, p.type)
                                           .arg(p.idx)
                                           .arg(layout)));
        }
    }
}

void TestTemplatePackages::placeholderBoxesDoNotOverlap_data()
{
    addRows();
}

// On every layout, the master and the sample slide, the text boxes lie on the
// slide and apart from each other, so that no text is drawn over other text.
void TestTemplatePackages::placeholderBoxesDoNotOverlap()
{
    QFETCH(int, index);
    const Parts &parts = m_parts[index];
    // The slide in EMU, matching the p:sldSz checked in
    // presentationIsA4by3TemplateNamedAfterItsEntry.
    const QRectF slide(0, 0, 9144000, 6858000);
    int checked = 0;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("ppt/slide")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        const QList<PlaceholderBox> boxes = placeholdersOf(it.value());
        for (int i = 0; i < boxes.size(); ++i) {
            const PlaceholderBox &a = boxes[i];
            // Every placeholder needs an a:ext, a size that is not zero, and a box lying wholly on
            // the slide.
            QVERIFY2(a.positioned && !a.box.isEmpty() && slide.contains(a.box),
                     qPrintable(QStringLiteral("%1: \"%2\" is not a box on the slide").arg(it.key(), a.name)));
            for (int j = i + 1; j < boxes.size(); ++j) {
                // Boxes that only touch along an edge intersect in a rectangle of zero width or
                // height. That rectangle counts as empty, so adjoining boxes pass.
                const QRectF both = a.box.intersected(boxes[j].box);
                QVERIFY2(both.isEmpty(), qPrintable(QStringLiteral("%1: \"%2\" and \"%3\" overlap by %4 x %5 EMU")
                                                        .arg(it.key(), a.name, boxes[j].name)
                                                        .arg(qRound64(both.width()))
                                                        .arg(qRound64(both.height()))));
            }
        }
        // Counts the parts checked, so a package with more or fewer slide parts fails below.
        ++checked;
    }
    QCOMPARE(checked, 13); // the master, eleven layouts, the sample slide
}

void TestTemplatePackages::onlyMarkupPowerPoint2007Knows_data()
{
    addRows();
}

// PowerPoint 2007 reads the namespaces of the first edition of the standard.
// Later Office versions add theirs through extension lists and
// markup-compatibility choices; we write none, so that no part depends on
// what an older reader skips.
void TestTemplatePackages::onlyMarkupPowerPoint2007Knows()
{
    QFETCH(int, index);
    // The empty URI stands for attributes without a prefix. Every element, namespace declaration
    // and attribute must use one of these.
    static const QSet<QString> known = {
        QString(), // unqualified attributes
        QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"),
        QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"),
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"),
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"),
        QStringLiteral("http://purl.org/dc/elements/1.1/"),
        QStringLiteral("http://purl.org/dc/terms/"),
        QStringLiteral("http://purl.org/dc/dcmitype/"),
        QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
    };
    const Parts &parts = m_parts[index];
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!isXmlPart(it.key()))
            continue;
        QXmlStreamReader r(it.value());
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString where = QStringLiteral("%1: <%2>").arg(it.key(), r.qualifiedName());
            QVERIFY2(known.contains(r.namespaceUri().toString()),
                     qPrintable(where + QStringLiteral(" is in ") + r.namespaceUri().toString()));
            QVERIFY2(r.name() != QLatin1String("extLst"), qPrintable(where)); // extensions live only in these
            for (const QXmlStreamNamespaceDeclaration &ns : r.namespaceDeclarations())
                QVERIFY2(known.contains(ns.namespaceUri().toString()),
                         qPrintable(where + QStringLiteral(" declares ") + ns.namespaceUri().toString()));
            for (const QXmlStreamAttribute &a : r.attributes())
                QVERIFY2(known.contains(a.namespaceUri().toString()),
                         qPrintable(where + QStringLiteral(" has ") + a.qualifiedName().toString()));
        }
        QVERIFY(!r.hasError());
    }
}

// Eighteen names should not hide fewer designs: every theme has its own name
// and its own colour scheme, and every slide master its own artwork.
void TestTemplatePackages::designsDifferFromEachOther()
{
    // Themes are keyed by their colour-scheme bytes and masters by the SHA-1 of the whole part.
    // The stored value is the zero-based entry, shown one-based in the message.
    QHash<QByteArray, int> themes, masters;
    for (int i = 0; i < m_parts.size(); ++i) {
        const QByteArray theme = m_parts[i].value(QStringLiteral("ppt/theme/theme1.xml"));
        const int from = theme.indexOf("<a:clrScheme"), to = theme.indexOf("</a:clrScheme>");
        // The slice starts at the '>' that ends the a:clrScheme start tag, leaving the scheme's
        // name attribute out. Two themes with the same colours under different names therefore
        // still collide.
        const QByteArray scheme = theme.mid(theme.indexOf('>', from), to - from);
        QVERIFY2(
            !themes.contains(scheme),
            qPrintable(
                QStringLiteral("entries %1 and %2 share a colour scheme").arg(themes.value(scheme) + 1).arg(i + 1)));
        themes.insert(scheme, i);
        const QByteArray master = QCryptographicHash::hash(
            m_parts[i].value(QStringLiteral("ppt/slideMasters/slideMaster1.xml")), QCryptographicHash::Sha1);
        QVERIFY(!masters.contains(master));
        masters.insert(master, i);
    }
}

// Two runs of the generator write the same bytes as the build did, also on a
// machine whose fonts and font settings differ from the build's: here the
// second run sees a fontconfig configuration of the user's that draws text
// without antialiasing and with full hinting, and adds another font folder.
void TestTemplatePackages::generatorIsDeterministic()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Written inside the temporary folder, so it disappears with the folder at the end of the
    // test.
    QFile config(dir.filePath(QStringLiteral("user-fonts.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(R"(<?xml version="1.0"?>
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>/usr/share/fonts/truetype</dir>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
  </match>
</fontconfig>
)");
    config.close();
    QProcess generator;
    // The generator's error output goes straight to the test's own, so its complaints appear in
    // the test log.
    generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the generator draw without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // FONTCONFIG_FILE makes fontconfig load this file in place of its default configuration.
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    generator.setProcessEnvironment(env);
    // The generator reads the design table and writes everything under the temporary folder; both
    // paths come from macros set at build time.
    generator.start(QStringLiteral(TAMBERLYN_GENERATOR), {QStringLiteral(TAMBERLYN_DESIGN_TABLE), dir.path()});
    // Waits up to 120000 ms, two minutes. False means a timeout or a failed start, and errorString
    // says which.
    QVERIFY2(generator.waitForFinished(120000), qPrintable(generator.errorString()));
    QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(generator.exitCode(), 0);

    // The outputs compared with the build's copies: the archive, the cursor, the script, the
    // catalog names, the previews and the icons.
    QStringList files = {QStringLiteral("templates.dat"), QStringLiteral("HAND-M.CUR"), QStringLiteral("x/o.cjs"),
                         QStringLiteral("generated/catalog/names.txt")};
    for (int i = 1; i <= 18; ++i) {
        files.append(QStringLiteral("generated/catalog/%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        files.append(QStringLiteral("generated/catalog/%1@2x.jpg").arg(i, 2, 10, QLatin1Char('0')));
    }
    for (int size : {32, 48, 128, 256})
        files.append(QStringLiteral("generated/icons/tamberlyn-%1.png").arg(size));
    for (const QString &file : files) {
        QFile a(BuildDir + QLatin1Char('/') + file), b(dir.filePath(file));
        QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), qPrintable(file));
        // Whole files are compared as bytes, so any change in text rendering shows up as a
        // mismatch.
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(QStringLiteral("%1 differs between runs").arg(file)));
    }
}

// Runs the tests without a GUI application object. The packages are checked as bytes and XML, and
// only the child process draws.
QTEST_GUILESS_MAIN(TestTemplatePackages)
#include "tst_templatepackages.moc"
