#include "templates/mainhelpers.h"

#include "app/failure.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace Main {

namespace {

std::function<QString(int)> &specialFolderSource()
{
    static std::function<QString(int)> source;
    return source;
}

QString platformSpecialFolder(int folderId)
{
    if (folderId != DesktopFolderId)
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace

QString GetSpecialFolder(int folderId)
{
    if (specialFolderSource())
        return specialFolderSource()(folderId);
    return platformSpecialFolder(folderId);
}

QString DesktopFolder()
{
    const QString desktop = GetSpecialFolder(DesktopFolderId);
    if (desktop.isEmpty())
        throw Failure(QStringLiteral("Invalid argument: the desktop folder could not be determined."));
    return desktop + QLatin1Char('/');
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

bool IsFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

void SetSpecialFolderSource(std::function<QString(int)> source)
{
    specialFolderSource() = std::move(source);
}

} // namespace Main
