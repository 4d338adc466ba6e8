/*
 * Works out where the office's pipe socket should be and what is actually there. OfficePipeFolder
 * picks the temporary folder, OfficePipeSocket builds the socket path, LookAtPipe classifies what
 * lies at that path, and Refuse turns an unusable finding into a Failure.
 */
#include "host/officepipe_unix.h"

#include "core/failure.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

PipeSocket LookAtPipe(const QString &path)
{
    struct stat info = {};
    // lstat rather than stat, so a symbolic link is reported as a link instead of as what it
    // points to; any error other than ENOENT counts as unreadable.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? PipeSocket::Absent : PipeSocket::Unreadable;
    if (S_ISLNK(info.st_mode))
        return PipeSocket::Link;
    if (!S_ISSOCK(info.st_mode))
        return PipeSocket::NotSocket;
    if (info.st_uid != getuid())
        return PipeSocket::OtherUsers;
    return PipeSocket::Own;
}

void Refuse(PipeSocket found, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (found) {
    case PipeSocket::OtherUsers:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 belongs to another user, so nothing "
                                     "was sent to it.")
                          .arg(shown));
    case PipeSocket::Link:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 is a link, not the office's own pipe, "
                                     "so nothing was sent to it.")
                          .arg(shown));
    case PipeSocket::NotSocket:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 is not the office's pipe, so nothing "
                                     "was sent to it.")
                          .arg(shown));
    default:
        throw Failure(QStringLiteral("LibreOffice Impress was not reached: %1 cannot be examined, so nothing was "
                                     "sent to it.")
                          .arg(shown));
    }
}

QString OfficePipeFolder()
{
    // The first of the two folders this process may write to; when neither is writable, /tmp is
    // still returned.
    for (const char *folder : {"/tmp", "/var/tmp"}) {
        if (access(folder, W_OK) == 0)
            return QString::fromLatin1(folder);
    }
    return QStringLiteral("/tmp");
}

QString OfficePipeSocket(const QString &folder, unsigned uid, const QString &pipeName)
{
    // For example, folder "/tmp", uid 1000 and pipe name "abc" give "/tmp/OSL_PIPE_1000_abc".
    return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(folder).arg(uid).arg(pipeName);
}
