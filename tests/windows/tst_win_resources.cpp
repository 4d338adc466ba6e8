// Tamberlyn.exe's resources read back the way Windows reads them: the version
// block through the version API, the icon group and its images through the
// resource API.

#include <QFile>
#include <QImage>
#include <QTest>

#include <qt_windows.h>

namespace {

const QString Executable = QStringLiteral(TAMBERLYN_EXECUTABLE);
const QString Icons = QStringLiteral(TAMBERLYN_BUILD_DIR "/generated/icons/tamberlyn-%1.png");

#pragma pack(push, 2)
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
struct GroupIconEntry
{
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

QByteArray Resource(HMODULE module, const wchar_t *type, const wchar_t *name)
{
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    return QByteArray(static_cast<const char *>(LockResource(loaded)), int(SizeofResource(module, found)));
}

BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    *reinterpret_cast<LPWSTR *>(found) = name;
    return FALSE;
}

} // namespace

class TestWinResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void versionStrings_data();
    void versionStrings();
    void fixedVersion();
    void iconImages();

private:
    QByteArray m_version;
    HMODULE m_module = nullptr;
};

void TestWinResources::initTestCase()
{
    const std::wstring path = Executable.toStdWString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    QVERIFY(size > 0);
    m_version.resize(int(size));
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, size, m_version.data()));
    m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(m_module);
}

void TestWinResources::cleanupTestCase()
{
    if (m_module)
        FreeLibrary(m_module);
}

void TestWinResources::versionStrings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("file version") << QStringLiteral("FileVersion") << QStringLiteral("7.00");
    QTest::newRow("product version") << QStringLiteral("ProductVersion") << QStringLiteral("7.00");
    QTest::newRow("company") << QStringLiteral("CompanyName") << QStringLiteral("Varnolt");
    QTest::newRow("product") << QStringLiteral("ProductName") << QStringLiteral("Tamberlyn");
    QTest::newRow("file name") << QStringLiteral("OriginalFilename") << QStringLiteral("Tamberlyn.exe");
}

// Looked up through the translation the block itself names, as Explorer does.
void TestWinResources::versionStrings()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(m_version.constData(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void **>(&translations), &length));
    QVERIFY(length >= sizeof(Translation));
    const QString query = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                              .arg(translations[0].language, 4, 16, QLatin1Char('0'))
                              .arg(translations[0].codePage, 4, 16, QLatin1Char('0'))
                              .arg(name);
    wchar_t *text = nullptr;
    QVERIFY(
        VerQueryValueW(m_version.constData(), query.toStdWString().c_str(), reinterpret_cast<void **>(&text), &length));
    QCOMPARE(QString::fromWCharArray(text), value);
}

void TestWinResources::fixedVersion()
{
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(m_version.constData(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    QCOMPARE(HIWORD(fixed->dwFileVersionMS), WORD(7));
    QCOMPARE(LOWORD(fixed->dwFileVersionMS), WORD(0));
    QCOMPARE(HIWORD(fixed->dwProductVersionMS), WORD(7));
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
}

// One icon group with the four sizes; each image is the generator's picture.
void TestWinResources::iconImages()
{
    LPWSTR groupName = nullptr;
    EnumResourceNamesW(m_module, RT_GROUP_ICON, FirstName, reinterpret_cast<LONG_PTR>(&groupName));
    QVERIFY(groupName);
    const QByteArray group = Resource(m_module, RT_GROUP_ICON, groupName);
    QVERIFY(group.size() >= int(sizeof(GroupIconHeader)));
    const auto *header = reinterpret_cast<const GroupIconHeader *>(group.constData());
    QCOMPARE(header->type, WORD(1));
    QCOMPARE(header->count, WORD(4));
    QCOMPARE(group.size(), int(sizeof(GroupIconHeader) + 4 * sizeof(GroupIconEntry)));
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(group.constData() + sizeof(GroupIconHeader));

    QList<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        const int size = entries[i].width ? entries[i].width : 256;
        sizes << size;
        const QByteArray image = Resource(m_module, RT_ICON, MAKEINTRESOURCEW(entries[i].id));
        QCOMPARE(image.size(), int(entries[i].bytes));

        // Windows itself makes an icon of that size from the resource.
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE *>(const_cast<char *>(image.constData())),
                                              DWORD(image.size()), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        QVERIFY2(icon, qPrintable(QStringLiteral("image %1").arg(size)));
        ICONINFO info = {};
        QVERIFY(GetIconInfo(icon, &info));
        BITMAP bitmap = {};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        QCOMPARE(int(bitmap.bmWidth), size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);

        // Its pixels are the generator's picture of that size.
        QImage fromResource;
        if (image.startsWith("\x89PNG")) {
            QVERIFY(fromResource.loadFromData(image, "PNG"));
        } else {
            // A bare bitmap entry: wrap it in an .ico of one image for Qt.
            QByteArray ico("\0\0\1\0\1\0", 6);
            ico.append(reinterpret_cast<const char *>(&entries[i]), 12);
            const quint32 offset = 6 + 16;
            ico.append(reinterpret_cast<const char *>(&offset), 4);
            ico.append(image);
            QVERIFY(fromResource.loadFromData(ico, "ICO"));
        }
        const QImage drawn(Icons.arg(size));
        QVERIFY(!drawn.isNull());
        QCOMPARE(fromResource.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    }
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, (QList<int>{32, 48, 128, 256}));
}

QTEST_MAIN(TestWinResources)
#include "tst_win_resources.moc"
