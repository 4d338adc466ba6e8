// Tamberlyn.exe's resources read back the way Windows reads them: the version
// block through the version API, the icon group and its images through the
// resource API, the application manifest through the resource API and the
// side-by-side loader.

#include <QFile>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

#include <qt_windows.h>

namespace {

// Path of the built Tamberlyn executable, filled in at build time; it is opened as a data file and
// is never run.
const QString Executable = QStringLiteral(TAMBERLYN_EXECUTABLE);
// File pattern of the generator's PNGs; %1 is the icon size in pixels, so 48 selects
// tamberlyn-48.png.
const QString Icons = QStringLiteral(TAMBERLYN_BUILD_DIR "/generated/icons/tamberlyn-%1.png");

#pragma pack(push, 2)
// Packing of 2 gives the layout the icon group resource has on disk: a 6-byte header followed by
// 14-byte entries, with no padding after the DWORD.
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
// width and height are one byte each, so a 256-pixel image is stored as 0; id is the RT_ICON
// resource that holds the image's bytes.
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

// Returns a copy of the resource's bytes, or an empty array when the module has no resource of
// that type and name.
QByteArray Resource(HMODULE module, const wchar_t *type, const wchar_t *name)
{
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = LoadResource(module, found);
    return QByteArray(static_cast<const char *>(LockResource(loaded)), int(SizeofResource(module, found)));
}

// One element of the manifest: where it is, what it carries.
struct ManifestElement
{
    QString namespaceUri;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

// Flattens the manifest into its elements in document order. open is a stack of indexes of the
// elements not yet closed, so text goes to the innermost open element. Text pieces are trimmed and
// joined, and error is set only when the XML does not parse.
QList<ManifestElement> ManifestElements(const QByteArray &xml, QString *error)
{
    QList<ManifestElement> elements;
    QList<int> open;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.append(int(elements.size()));
            elements.append({reader.namespaceUri().toString(), reader.name().toString(), reader.attributes(), {}});
            break;
        case QXmlStreamReader::Characters:
            // Text outside every element, such as whitespace before the root, has no owner and is
            // dropped.
            if (!open.isEmpty())
                elements[open.last()].text += reader.text().toString().trimmed();
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        *error = reader.errorString();
    return elements;
}

// Stores the first resource name it is given; returning FALSE stops EnumResourceNamesW after that
// first name.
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
    void manifest_data();
    void manifest();
    void manifestActivates();

private:
    // The whole version block from GetFileVersionInfoW, which every VerQueryValueW call in the
    // tests reads from.
    QByteArray m_version;
    // The executable loaded as a data file and image resource, so its resources can be read
    // without running any of its code; released in cleanupTestCase.
    HMODULE m_module = nullptr;
};

void TestWinResources::initTestCase()
{
    const std::wstring path = Executable.toStdWString();
    DWORD handle = 0;
    // A size of 0 means the file has no version resource, and the test case stops there.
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
    // Language and code page are each written as four lowercase hex digits. For example, language
    // 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\FileVersion.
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
    // The high word of dwFileVersionMS is the major version and the low word is the minor, so
    // these two checks give 7.0, which matches the "7.00" string.
    QCOMPARE(HIWORD(fixed->dwFileVersionMS), WORD(7));
    QCOMPARE(LOWORD(fixed->dwFileVersionMS), WORD(0));
    QCOMPARE(HIWORD(fixed->dwProductVersionMS), WORD(7));
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
}

// One icon group with the four sizes; each image is the generator's picture.
void TestWinResources::iconImages()
{
    LPWSTR groupName = nullptr;
    // Only the first icon group is looked at, and the test expects exactly one group with four
    // images.
    EnumResourceNamesW(m_module, RT_GROUP_ICON, FirstName, reinterpret_cast<LONG_PTR>(&groupName));
    QVERIFY(groupName);
    const QByteArray group = Resource(m_module, RT_GROUP_ICON, groupName);
    QVERIFY(group.size() >= int(sizeof(GroupIconHeader)));
    const auto *header = reinterpret_cast<const GroupIconHeader *>(group.constData());
    QCOMPARE(header->type, WORD(1));
    QCOMPARE(header->count, WORD(4));
    // The group must be exactly 6 + 4 * 14 = 62 bytes: a header and four entries with nothing
    // after them.
    QCOMPARE(group.size(), int(sizeof(GroupIconHeader) + 4 * sizeof(GroupIconEntry)));
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(group.constData() + sizeof(GroupIconHeader));

    QList<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        // A width byte of 0 stands for 256 pixels, as the entry layout leaves no room for larger
        // values.
        const int size = entries[i].width ? entries[i].width : 256;
        sizes << size;
        const QByteArray image = Resource(m_module, RT_ICON, MAKEINTRESOURCEW(entries[i].id));
        // The entry's byte count must match the size of the RT_ICON resource it points to.
        QCOMPARE(image.size(), int(entries[i].bytes));

        // Windows itself makes an icon of that size from the resource.
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE *>(const_cast<char *>(image.constData())),
                                              DWORD(image.size()), TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        QVERIFY2(icon, qPrintable(QStringLiteral("image %1").arg(size)));
        ICONINFO info = {};
        // GetIconInfo creates a colour bitmap and a mask bitmap that the caller owns; both are
        // deleted right after the width check.
        QVERIFY(GetIconInfo(icon, &info));
        BITMAP bitmap = {};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        QCOMPARE(int(bitmap.bmWidth), size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);

        // Its pixels are the generator's picture of that size.
        QImage fromResource;
        // Images at a given size may be stored either as PNG data or as a bare bitmap; each needs
        // a different route into QImage.
        if (image.startsWith("\x89PNG")) {
            QVERIFY(fromResource.loadFromData(image, "PNG"));
        } else {
            // A bare bitmap entry: wrap it in an .ico of one image for Qt.
            QByteArray ico("\0\0\1\0\1\0", 6);
            // The first 12 bytes of the group entry are width through bytes, and its trailing id
            // is left out. The 4-byte offset added after them finishes a 16-byte directory entry.
            ico.append(reinterpret_cast<const char *>(&entries[i]), 12);
            // The image follows the 6-byte header and the one 16-byte directory entry, so it
            // begins at offset 22.
            const quint32 offset = 6 + 16;
            ico.append(reinterpret_cast<const char *>(&offset), 4);
            ico.append(image);
            QVERIFY(fromResource.loadFromData(ico, "ICO"));
        }
        const QImage drawn(Icons.arg(size));
        QVERIFY(!drawn.isNull());
        // Both images are converted to ARGB32 so the pixels are compared exactly, whatever format
        // each decoder produced.
        QCOMPARE(fromResource.convertToFormat(QImage::Format_ARGB32), drawn.convertToFormat(QImage::Format_ARGB32));
    }
    std::sort(sizes.begin(), sizes.end());
    // Sorting makes the check independent of the order of the entries in the group.
    QCOMPARE(sizes, (QList<int>{32, 48, 128, 256}));
}

void TestWinResources::manifest_data()
{
    const QString v1 = QStringLiteral("urn:schemas-microsoft-com:asm.v1");
    const QString v3 = QStringLiteral("urn:schemas-microsoft-com:asm.v3");
    const QString settings2016 = QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings");
    const QString compatibility = QStringLiteral("urn:schemas-microsoft-com:compatibility.v1");
    // The element is the first of that name and namespace whose `selector`
    // attribute has `selected` (any, when no selector); `attribute` is the one
    // checked, or its text when empty.
    QTest::addColumn<QString>("namespaceUri");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::newRow("runs as the invoking user") << v3 << QStringLiteral("requestedExecutionLevel") << QString()
                                               << QString() << QStringLiteral("level") << QStringLiteral("asInvoker");
    QTest::newRow("no UI access") << v3 << QStringLiteral("requestedExecutionLevel") << QString() << QString()
                                  << QStringLiteral("uiAccess") << QStringLiteral("false");
    QTest::newRow("common controls 6") << v1 << QStringLiteral("assemblyIdentity") << QStringLiteral("name")
                                       << QStringLiteral("Microsoft.Windows.Common-Controls")
                                       << QStringLiteral("version") << QStringLiteral("6.0.0.0");
    QTest::newRow("common controls, Microsoft's key")
        << v1 << QStringLiteral("assemblyIdentity") << QStringLiteral("name")
        << QStringLiteral("Microsoft.Windows.Common-Controls") << QStringLiteral("publicKeyToken")
        << QStringLiteral("6595b64144ccf1df");
    // An empty attribute column makes manifest() compare the element's trimmed text instead of an
    // attribute.
    QTest::newRow("per-monitor DPI, version 2") << settings2016 << QStringLiteral("dpiAwareness") << QString()
                                                << QString() << QString() << QStringLiteral("PerMonitorV2");
    QTest::newRow("Windows 10 and 11") << compatibility << QStringLiteral("supportedOS") << QStringLiteral("Id")
                                       << QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")
                                       << QStringLiteral("Id")
                                       << QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
    QTest::newRow("long paths") << settings2016 << QStringLiteral("longPathAware") << QString() << QString()
                                << QString() << QStringLiteral("true");
    QTest::newRow("identity of the program")
        << v1 << QStringLiteral("assemblyIdentity") << QStringLiteral("name") << QStringLiteral("Varnolt.Tamberlyn")
        << QStringLiteral("version") << QStringLiteral("7.0.0.0");
}

// The manifest is resource 1 of type RT_MANIFEST, the one Windows reads when
// it creates the process.
void TestWinResources::manifest()
{
    QFETCH(QString, namespaceUri);
    QFETCH(QString, element);
    QFETCH(QString, selector);
    QFETCH(QString, selected);
    QFETCH(QString, attribute);
    QFETCH(QString, value);

    // Resource ID 1 is the manifest that Windows uses for an executable; a manifest under any
    // other ID would not apply when the process starts.
    const QByteArray xml = Resource(m_module, RT_MANIFEST, MAKEINTRESOURCEW(1));
    QVERIFY2(!xml.isEmpty(), "no manifest resource 1");
    QString error;
    const QList<ManifestElement> elements = ManifestElements(xml, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Picks the first element in document order that matches the name, the namespace and, when a
    // selector is given, the selector's value. This is how the program's own assemblyIdentity is
    // told apart from the dependency on common controls.
    const auto found = std::find_if(elements.cbegin(), elements.cend(), [&](const ManifestElement &candidate) {
        return candidate.namespaceUri == namespaceUri && candidate.name == element
               && (selector.isEmpty() || candidate.attributes.value(selector) == selected);
    });
    QVERIFY2(found != elements.cend(), qPrintable(element));
    QCOMPARE(attribute.isEmpty() ? found->text : found->attributes.value(attribute).toString(), value);
}

// The side-by-side loader accepts the manifest, and in its context the
// common controls come from the assembly of version 6.
void TestWinResources::manifestActivates()
{
    const std::wstring path = Executable.toStdWString();
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    // The context is built from resource 1 of the executable, the same manifest the manifest test
    // reads.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE context = CreateActCtxW(&request);
    QVERIFY2(context != INVALID_HANDLE_VALUE, qPrintable(QStringLiteral("error %1").arg(GetLastError())));

    ULONG_PTR cookie = 0;
    QVERIFY(ActivateActCtx(context, &cookie));
    ACTCTX_SECTION_KEYED_DATA redirection = {};
    redirection.cbSize = sizeof redirection;
    // FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX returns a referenced handle in hActCtx, which is
    // released once the assembly has been queried.
    const bool redirected =
        FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                 ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &redirection);
    // The context is deactivated before the result is checked, so a failing QVERIFY2, which
    // returns at once, does not leave it active on this thread.
    DeactivateActCtx(0, cookie);
    QVERIFY2(redirected, "comctl32.dll is not redirected");

    // The assembly that redirects it.
    DWORD index = redirection.ulAssemblyRosterIndex;
    SIZE_T size = 0;
    // The first QueryActCtxW call passes no buffer and only reports the size needed; the second
    // fills the buffer.
    QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
    QVERIFY(size > 0);
    QByteArray buffer(int(size), '\0');
    QVERIFY(
        QueryActCtxW(0, context, &index, AssemblyDetailedInformationInActivationContext, buffer.data(), size, &size));
    const auto *assembly =
        reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION *>(buffer.constData());
    const QString identity = QString::fromWCharArray(assembly->lpAssemblyEncodedAssemblyIdentity);
    // Both handles are released before the identity checks, so a failing check does not leak them;
    // the identity has already been copied into a QString.
    if (redirection.hActCtx)
        ReleaseActCtx(redirection.hActCtx);
    ReleaseActCtx(context);
    QVERIFY2(identity.contains(QStringLiteral("Microsoft.Windows.Common-Controls"), Qt::CaseInsensitive),
             qPrintable(identity));
    QVERIFY2(identity.contains(QStringLiteral("version=\"6.")), qPrintable(identity));
}

QTEST_MAIN(TestWinResources)
#include "tst_win_resources.moc"
