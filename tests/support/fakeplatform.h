#pragma once

#include "core/platform.h"
#include "core/qtsettingslocation.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The settings store in one ini file of the test's choosing.
class FakeSettingsLocation : public QtSettingsLocation
{
public:
    explicit FakeSettingsLocation(QString file) : m_file(std::move(file)) {}
    const QString &file() const { return m_file; }

protected:
    std::unique_ptr<QSettings> open() const override;

private:
    QString m_file;
};

// Special folders the test names; any other is unknown to the platform.
class FakeSpecialFolders : public SpecialFolders
{
public:
    QHash<int, QString> folders;
    QString path(int folderId) const override { return folders.value(folderId); }
};

// Records every start instead of starting anything.
class FakeProcessStarter : public ProcessStarter
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
        Show show;
    };

    // Executable name -> the path the search finds; missing names are not found.
    QHash<QString, QString> executables;
    QList<Start> starts;
    Outcome outcome{Result::Started, QString()};
    std::function<void()> onStart; // runs while the start would be under way

    QString findExecutable(const QString &name) const override { return executables.value(name); }
    Outcome startDetached(const QString &program, const QStringList &arguments, const QString &workingFolder,
                          Show show) override;
};
