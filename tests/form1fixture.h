#pragma once

// A main window over fakes and a settings store of its own, for the window's
// tests.

#include "app/programfolder.h"
#include "app/settingsstore.h"
#include "templates/mainhelpers.h"
#include "ui/form1.h"

#include "fakedialogs.h"
#include "fakepresentationprogram.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace Fixture {

inline const QString Desktop = QStringLiteral("/home/user/Desktop");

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

// Where the store of one test lives, and direct access to it that does not go
// through the code under test.
class Store
{
public:
    Store()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    QString file() const { return m_dir.path() + QStringLiteral("/Varnolt/Tamberlyn.conf"); }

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
};

// The main window over fake dialogs and a fake presentation program, with a
// fixed desktop and an empty program folder.
class Window
{
public:
    Window()
    {
        SetProgramFolder(m_programFolder.path());
        Main::SetSpecialFolderSource([](int id) {
            return id == Main::DesktopFolderId ? Desktop : QString();
        });
        form = std::make_unique<Form1>(dialogs, program);
    }

    ~Window()
    {
        form.reset();
        Main::SetSpecialFolderSource({});
    }

    FakeDialogs dialogs;
    FakePresentationProgram program;
    std::unique_ptr<Form1> form;

private:
    QTemporaryDir m_programFolder;
};

// The part of an error report that names the handler and the line.
inline QString At(const QString &procedure, int line)
{
    return QStringLiteral("in Brisenwold2021/08/31.Form1.%1 at line %2\r\r").arg(procedure).arg(line);
}

} // namespace Fixture
