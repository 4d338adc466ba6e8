#pragma once

// The main window over fakes, a settings store and a program folder of its
// own: the one set-up that the window's tests and the benchmarks share. Each
// object puts back what it changed when it goes, however the test ends.
//
// Waits for a window on screen are bounded with room to spare: under Wine on
// a busy machine a window has taken seconds to come up.

#include "app/form1_lifecycle.h"
#include "core/environment.h"
#include "core/programfolder.h"
#include "core/settingsstore.h"
#include "templates/catalog.h"
#include "templates/mainhelpers.h"
#include "ui/form1.h"

#include "catalogpictures.h"
#include "fakedialogs.h"
#include "fakeplatform.h"
#include "fakepresentationprogram.h"
#include "nativepath.h"

#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace Fixture {

inline const QString Desktop = Native(QStringLiteral("/home/user/Desktop"));

// A small JPEG whose size and colour tell it apart from the others.
inline QByteArray Jpeg(int entry)
{
    QImage image(20 + entry, 10 + entry, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((entry * 20) % 360, 255, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

inline QList<CatalogPicture> Pictures(const QStringList &names)
{
    QList<CatalogPicture> pictures;
    for (int i = 0; i < names.size(); ++i)
        pictures.append({names[i], Jpeg(i + 1)});
    return pictures;
}

// The settings store of one test, and direct access to it that does not go
// through the code under test.
class Store
{
public:
    Store() : m_location(m_dir.path() + QStringLiteral("/Varnolt/Tamberlyn.conf")) {}

    SettingsLocation &location() { return m_location; }
    QString file() const { return m_location.file(); }

    bool has(const QString &key) const
    {
        QSettings settings(file(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Tamberlyn"));
        return settings.contains(key);
    }

    QString value(const QString &key) const
    {
        QSettings settings(file(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Tamberlyn"));
        return settings.value(key).toString();
    }

    void set(const QString &key, const QString &value)
    {
        QSettings settings(file(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Tamberlyn"));
        settings.setValue(key, value);
    }

    // A folder where the settings file should be: it can be neither read
    // nor written.
    void breakIt()
    {
        QFile::remove(file());
        QDir().mkpath(file());
    }

    void repair() { QDir(file()).removeRecursively(); }

    const QTemporaryDir &dir() const { return m_dir; }

private:
    QTemporaryDir m_dir;
    FakeSettingsLocation m_location;
};

// The main window over fake dialogs, a fake presentation program, a fixed
// desktop and, unless another is named, an empty program folder of its own,
// announced to screen readers as start-up has it announced (the main window's
// accessibility factory, installed while the object lives). Start-up runs
// only when the test says so (Form_Load), so that a test can prepare the
// store and the program folder first. The controls are found by their object
// names.
class Window
{
public:
    // Over the program's own catalog.
    explicit Window(Store &store, const QString &programFolder = {})
        : Window(store, CatalogPicturesFromResources(), programFolder)
    {}

    Window(Store &store, QList<CatalogPicture> catalog, const QString &programFolder = {})
        : pictures(std::move(catalog)),
          environment{programFolder.isEmpty() ? m_programFolder.path() : programFolder, dialogs, store.location(),
                      specialFolders}
    {
        QAccessible::installFactory(MainWindowAccessible);
        specialFolders.folders.insert(SpecialFolders::Desktop, Desktop);
        form = std::make_unique<Form1>(environment, program, Catalog(pictures));
        lifecycle = std::make_unique<Form1Lifecycle>(*form, environment, program);
    }

    ~Window()
    {
        lifecycle.reset();
        form.reset();
        QAccessible::removeFactory(MainWindowAccessible);
    }

    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    void Form_Load() { lifecycle->Form_Load(); }

    // Start-up, then the window on screen, as main() runs them. True once
    // the window is exposed.
    bool StartAndShow()
    {
        Form_Load();
        form->show();
        return QTest::qWaitForWindowExposed(form.get(), 60000);
    }

    // A file of the window's program folder.
    QString programFile(const QString &name) const { return environment.programFile(name); }

    QTreeWidget *ListView1() const { return control<QTreeWidget>("ListView1"); }
    QLabel *Picture1() const { return control<QLabel>("Picture1"); }
    QGroupBox *Frame1() const { return control<QGroupBox>("Frame1"); }
    QLineEdit *Text1() const { return control<QLineEdit>("Text1"); }
    QPushButton *PushButton1() const { return control<QPushButton>("PushButton1"); }
    QPushButton *PushButton2() const { return control<QPushButton>("PushButton2"); }
    QPushButton *PushButton7() const { return control<QPushButton>("PushButton7"); }

    // The 1-based catalog position of the list's selected item; 0 when none.
    int SelectedPosition() const
    {
        const QTreeWidgetItem *selected = ListView1()->currentItem();
        return selected ? ListView1()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(selected)) + 1 : 0;
    }

    FakeDialogs dialogs;
    FakeSpecialFolders specialFolders;
    FakePresentationProgram program;
    // The catalog the window was built with.
    const QList<CatalogPicture> pictures;

private:
    // Declared before the environment that names it.
    QTemporaryDir m_programFolder;

public:
    const Environment environment;
    std::unique_ptr<Form1> form;
    std::unique_ptr<Form1Lifecycle> lifecycle;

private:
    template<typename T>
    T *control(const char *name) const
    {
        T *found = form->findChild<T *>(QLatin1String(name));
        // A missing control is a broken test set-up, not a result.
        if (!found)
            qFatal("The main window has no %s named %s", T::staticMetaObject.className(), name);
        return found;
    }
};

// The part of an error report that names the handler and the line.
inline QString At(const QString &procedure, int line)
{
    return QStringLiteral("in Brisenwold2021/08/31.Form1.%1 at line %2\r\r").arg(procedure).arg(line);
}

} // namespace Fixture
