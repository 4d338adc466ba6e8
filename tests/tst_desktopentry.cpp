// The menu entry, the software centres' entry and the name the window gives
// Wayland desktops are one name: a desktop finds the window's icon and name
// through the desktop entry that the window's app_id names.

#include "core/applicationtitle.h"

#include <QFile>
#include <QSettings>
#include <QTest>
#include <QXmlStreamReader>

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void desktopEntryIsNamedByTheAppId();
    void metainfoNamesTheSameComponent();
};

// Checks that the desktop entry under the source tree's assets folder is named by DesktopFileName
// and that its Name, Exec and Icon keys agree with what the program uses.
void TestDesktopEntry::desktopEntryIsNamedByTheAppId()
{
    // A reverse-DNS id has at least two dots: three labels such as "org.example.App" give two,
    // while a bare "tamberlyn" gives zero and fails here, before any path is built.
    QVERIFY2(DesktopFileName.count(QLatin1Char('.')) >= 2, qPrintable(DesktopFileName + " is not reverse-DNS"));
    const QString path = QStringLiteral(TAMBERLYN_SOURCE_DIR "/assets/%1.desktop").arg(DesktopFileName);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    // The .desktop file is read as INI, and the keys below are looked up inside the "Desktop
    // Entry" group that beginGroup opens.
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Name")).toString(), ProductName);
    // Exec and Icon are both compared with the fixed name "tamberlyn", not with DesktopFileName.
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("tamberlyn"));
    QCOMPARE(entry.value(QStringLiteral("Icon")).toString(), QStringLiteral("tamberlyn"));
}

// Checks that the metainfo file, read from the build folder rather than the source folder, names
// the same component, launchable, product name and version as the desktop entry.
void TestDesktopEntry::metainfoNamesTheSameComponent()
{
    QFile file(QStringLiteral(TAMBERLYN_BUILD_DIR "/packaging/%1.metainfo.xml").arg(DesktopFileName));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    // The component's id, name and launchable (its children, depth 2) and its first release.
    QMap<QString, QString> values;
    QString launchableType, releaseVersion;
    QXmlStreamReader xml(&file);
    // Counts the elements that are open: the root component is depth 1, so its direct children are
    // depth 2.
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = xml.name().toString();
            // A release element at any depth is taken, but only until a version is found, so the
            // first release that carries a version attribute wins.
            if (name == QLatin1String("release") && releaseVersion.isEmpty())
                releaseVersion = xml.attributes().value(QLatin1String("version")).toString();
            if (depth == 2) {
                // The type attribute has to be read here, because readElementText below moves the
                // reader past this element.
                if (name == QLatin1String("launchable"))
                    launchableType = xml.attributes().value(QLatin1String("type")).toString();
                const bool text =
                    name == QLatin1String("id") || name == QLatin1String("name") || name == QLatin1String("launchable");
                // Only the first id, name or launchable child is kept. A later duplicate, such as
                // a second name, is still counted in depth and is closed later by its own
                // EndElement.
                if (text && !values.contains(name)) {
                    // readElementText consumes the element's end tag, so no EndElement token
                    // arrives for it; the decrement that follows stands in for that token.
                    values.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                    --depth;
                }
            }
        }
    }
    // atEnd is also true after a parse error, so this check separates a bad file from one that was
    // read to the end.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(values.value(QStringLiteral("id")), DesktopFileName);
    QCOMPARE(launchableType, QStringLiteral("desktop-id"));
    QCOMPARE(values.value(QStringLiteral("launchable")), DesktopFileName + QStringLiteral(".desktop"));
    QCOMPARE(values.value(QStringLiteral("name")), ProductName);
    QCOMPARE(releaseVersion, QStringLiteral(TAMBERLYN_VERSION));
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
