// Every XML part of every shipped template checked against the ECMA-376
// transitional schemas and the package (OPC) schemas, as PowerPoint checks a
// file before it offers to repair it. The validator is libxml2's xmllint; the
// build unpacks the published schemas into TAMBERLYN_SCHEMA_DIR. The packages
// are the ones the generator wrote, which tst_templatepackages finds in the
// archive byte for byte.

#include "catalogtable.h"
#include "packagezip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString BuildDir = QStringLiteral(TAMBERLYN_BUILD_DIR);
const QString SchemaDir = QStringLiteral(TAMBERLYN_SCHEMA_DIR);
const QString Xmllint = QStringLiteral(TAMBERLYN_XMLLINT);

bool isXmlPart(const QString &name)
{
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
}

// Office writes a part on one line after the declaration, so a line number
// alone would point nowhere. The copy handed to the validator has a line
// break between every two tags, which changes no content: text in these parts
// never holds a tag, and whitespace between elements is not content.
QByteArray oneTagALine(const QByteArray &xml)
{
    QByteArray out = xml;
    return out.replace("><", ">\n<");
}

struct Finding
{
    QString part;
    int line = 0;    // in the one-tag-a-line copy
    QString element; // the text of that line
    QString message; // the validator's own words
};

QString describe(const Finding &f)
{
    return QStringLiteral("%1:%2: %3\n    %4").arg(f.part).arg(f.line).arg(f.element, f.message);
}

QString describe(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &f : findings)
        lines.append(describe(f));
    return lines.join(QLatin1Char('\n'));
}

struct Validation
{
    QList<Finding> findings;
    QStringList validated; // parts that the validator reported as valid
    QString error;         // the validator could not do its work
};

// Runs xmllint once over every XML part of a package.
Validation validatePackage(const PackageParts &parts)
{
    Validation result;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.error = dir.errorString();
        return result;
    }
    QStringList names;
    QHash<QString, QList<QByteArray>> lines;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!isXmlPart(it.key()))
            continue;
        const QByteArray copy = oneTagALine(it.value());
        const QString path = dir.filePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(copy) != copy.size()) {
            result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
            return result;
        }
        names.append(it.key());
        lines.insert(it.key(), copy.split('\n'));
    }

    QProcess xmllint;
    xmllint.setWorkingDirectory(dir.path()); // its messages then name the parts as the package does
    xmllint.start(Xmllint, QStringList{QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                                       SchemaDir + QStringLiteral("/packageparts.xsd")}
                               + names);
    if (!xmllint.waitForFinished(120000)) {
        result.error = QStringLiteral("%1: %2").arg(Xmllint, xmllint.errorString());
        xmllint.kill();
        xmllint.waitForFinished();
        return result;
    }
    const QString output = QString::fromLocal8Bit(xmllint.readAllStandardError() + xmllint.readAllStandardOutput());
    // 0: all valid; 3: some part is not (xmllint's own codes). Anything else,
    // such as a schema that does not compile, means nothing was checked.
    if (xmllint.exitStatus() != QProcess::NormalExit || (xmllint.exitCode() != 0 && xmllint.exitCode() != 3)) {
        result.error = QStringLiteral("xmllint exited with %1:\n%2").arg(xmllint.exitCode()).arg(output);
        return result;
    }
    static const QRegularExpression located(QStringLiteral("^(.+?):(\\d+): (.*)$"));
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = located.match(line);
        if (m.hasMatch() && lines.contains(m.captured(1))) {
            Finding f;
            f.part = m.captured(1);
            f.line = m.captured(2).toInt();
            const QList<QByteArray> &text = lines[f.part];
            f.element =
                f.line >= 1 && f.line <= text.size() ? QString::fromUtf8(text[f.line - 1]).left(240) : QString();
            f.message = m.captured(3);
            result.findings.append(f);
        } else if (line.endsWith(QLatin1String(" validates"))) {
            result.validated.append(line.chopped(10));
        }
    }
    // A part the validator neither passed nor faulted was not checked at all.
    for (const QString &name : names) {
        bool faulted = false;
        for (const Finding &f : result.findings)
            faulted |= f.part == name;
        if (!faulted && !result.validated.contains(name))
            result.findings.append(
                {name, 0, QString(), QStringLiteral("xmllint said nothing about this part:\n%1").arg(output)});
    }
    return result;
}

// The smallest package that shows a fault in a layout: content types, the
// package relationships, and one slide layout with a gradient background and
// a title placeholder.
PackageParts fixture(const QString &angle, bool shapeInOrder)
{
    const QString pml =
        QStringLiteral("xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                       "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"");
    const QString spPr =
        QStringLiteral("<p:spPr><a:xfrm><a:off x=\"457200\" y=\"2130425\"/><a:ext cx=\"8229600\" cy=\"1470025\"/>"
                       "</a:xfrm></p:spPr>");
    const QString txBody = QStringLiteral("<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\"/>"
                                          "<a:t>Click to edit Master title style</a:t></a:r></a:p></p:txBody>");
    const QString layout =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<p:sldLayout %1 type=\"title\" preserve=\"1\"><p:cSld name=\"Title Slide\">"
            "<p:bg><p:bgPr><a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"1B2A7A\"/></a:gs>"
            "<a:gs pos=\"100000\"><a:srgbClr val=\"4E1E78\"/></a:gs></a:gsLst><a:lin ang=\"%2\" scaled=\"0\"/>"
            "</a:gradFill><a:effectLst/></p:bgPr></p:bg>"
            "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>"
            "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Title\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
            "<p:nvPr><p:ph type=\"ctrTitle\"/></p:nvPr></p:nvSpPr>%3</p:sp></p:spTree></p:cSld>"
            "<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>")
            .arg(pml, angle, shapeInOrder ? spPr + txBody : txBody + spPr);
    PackageParts parts;
    parts.insert(
        QStringLiteral("[Content_Types].xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/></Types>");
    parts.insert(QStringLiteral("_rels/.rels"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                 "slideLayout\" Target=\"ppt/slideLayouts/slideLayout1.xml\"/></Relationships>");
    parts.insert(QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), layout.toUtf8());
    return parts;
}

} // namespace

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPartIsSchemaValid_data();
    void everyPartIsSchemaValid();
    void faultsAreReportedWithPartLineAndMessage_data();
    void faultsAreReportedWithPartLineAndMessage();
    void cleanupTestCase();

private:
    QList<PackageParts> m_packages; // catalog order
    qint64 m_validationMs = 0;
};

void TestSchema::initTestCase()
{
    QVERIFY2(!Xmllint.isEmpty() && QFileInfo(Xmllint).isExecutable(),
             "xmllint was not found when the build was configured (Debian package libxml2-utils)");
    QVERIFY2(QFile::exists(SchemaDir + QStringLiteral("/transitional/pml.xsd")),
             qPrintable(QStringLiteral("the ECMA-376 schemas are not unpacked in %1: the build takes them from "
                                       "../shared/ooxml-schemas beside the project")
                            .arg(SchemaDir)));
    for (const ExpectedCatalogEntry &row : expectedCatalog()) {
        QFile f(BuildDir + QStringLiteral("/generated/potx/%1.potx").arg(QLatin1String(row.name)));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        QString error;
        m_packages.append(readPackage(f.readAll(), &error));
        QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(row.name), error)));
    }
}

void TestSchema::everyPartIsSchemaValid_data()
{
    QTest::addColumn<int>("index");
    for (const ExpectedCatalogEntry &row : expectedCatalog())
        QTest::newRow(row.name) << row.position - 1;
}

void TestSchema::everyPartIsSchemaValid()
{
    QFETCH(int, index);
    const PackageParts &parts = m_packages[index];
    QElapsedTimer timer;
    timer.start();
    const Validation v = validatePackage(parts);
    m_validationMs += timer.elapsed();
    QVERIFY2(v.error.isEmpty(), qPrintable(v.error));
    QVERIFY2(v.findings.isEmpty(), qPrintable(QStringLiteral("\n") + describe(v.findings)));

    // Every XML part was checked, the package's own ones included.
    int xmlParts = 0;
    for (const QString &name : parts.keys())
        xmlParts += isXmlPart(name);
    QCOMPARE(v.validated.size(), xmlParts);
    for (const char *part :
         {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml", "ppt/presentation.xml",
          "ppt/slideMasters/slideMaster1.xml", "ppt/theme/theme1.xml", "ppt/slides/slide1.xml"})
        QVERIFY2(v.validated.contains(QLatin1String(part)), part);
}

void TestSchema::faultsAreReportedWithPartLineAndMessage_data()
{
    QTest::addColumn<QString>("angle");
    QTest::addColumn<bool>("shapeInOrder");
    QTest::addColumn<QString>("element"); // the start of the line reported
    QTest::addColumn<QString>("message"); // part of the validator's message
    QTest::newRow("no fault") << QStringLiteral("2100000") << true << QString() << QString();
    QTest::newRow("negative gradient angle")
        << QStringLiteral("-240000") << true << QStringLiteral("<a:lin ang=\"-240000\"")
        << QStringLiteral("minInclusive");
    QTest::newRow("a whole turn") << QStringLiteral("21600000") << true << QStringLiteral("<a:lin ang=\"21600000\"")
                                  << QStringLiteral("maxExclusive");
    QTest::newRow("text body before shape properties in a layout")
        << QStringLiteral("2100000") << false << QStringLiteral("<p:txBody>")
        << QStringLiteral("This element is not expected");
}

// Small broken packages, built here, go through the same reading and
// validation as the templates, and the failure names the part, the line and
// what the validator said.
void TestSchema::faultsAreReportedWithPartLineAndMessage()
{
    QFETCH(QString, angle);
    QFETCH(bool, shapeInOrder);
    QFETCH(QString, element);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("broken.potx"));
    QString error;
    QVERIFY2(writePackage(path, fixture(angle, shapeInOrder), &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PackageParts parts = readPackage(file.readAll(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const Validation v = validatePackage(parts);
    QVERIFY2(v.error.isEmpty(), qPrintable(v.error));
    if (element.isEmpty()) {
        QVERIFY2(v.findings.isEmpty(), qPrintable(describe(v.findings)));
        QCOMPARE(v.validated.size(), 3);
        return;
    }
    QCOMPARE(v.findings.size(), 1);
    const Finding &f = v.findings.first();
    QCOMPARE(f.part, QStringLiteral("ppt/slideLayouts/slideLayout1.xml"));
    QVERIFY2(f.element.startsWith(element), qPrintable(describe(f)));
    QVERIFY2(f.message.contains(message), qPrintable(describe(f)));
    // The line is the faulty element's own line of the laid-out part.
    const QList<QByteArray> lines = oneTagALine(parts.value(f.part)).split('\n');
    QVERIFY(f.line > 2 && f.line <= lines.size());
    QVERIFY(lines[f.line - 1].startsWith(element.toUtf8()));
    QVERIFY(
        describe(f).startsWith(QStringLiteral("ppt/slideLayouts/slideLayout1.xml:%1: %2").arg(f.line).arg(element)));
    QCOMPARE(v.validated.size(), 2); // the other two parts are fine
}

void TestSchema::cleanupTestCase()
{
    if (m_validationMs > 0)
        qInfo("xmllint validated the %d templates in %lld ms", int(m_packages.size()), m_validationMs);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
