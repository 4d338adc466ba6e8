/*
 * Stateless file-system queries. They find the desktop through SpecialFolders and test paths with
 * QFileInfo.
 */
#include "templates/mainhelpers.h"

#include "core/failure.h"
#include "core/platform.h"

#include <QDir>
#include <QFileInfo>

namespace Main {

QString GetSpecialFolder(const SpecialFolders &folders, int folderId)
{
    return folders.path(folderId);
}

QString DesktopFolder(const SpecialFolders &folders)
{
    const QString desktop = GetSpecialFolder(folders, SpecialFolders::Desktop);
    if (desktop.isEmpty())
        throw Failure(QStringLiteral("Invalid argument: the desktop folder could not be determined."));
    return desktop + QDir::separator();
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // An empty path is refused first. Otherwise the path counts only when it exists and has a
    // valid modification time, so an existing folder passes too.
    return info.exists() && info.lastModified().isValid();
}

bool IsFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

} // namespace Main
