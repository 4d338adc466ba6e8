#pragma once

// The office processes a test started: found by a text of their command line
// that only they carry (their own profile folder), never by program name, so
// that no other office on the machine is touched.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace OfficeProcesses {

inline QList<pid_t> withArgument(const QString &marker)
{
    QList<pid_t> found;
    const QByteArray wanted = marker.toUtf8();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted))
            found.append(pid);
    }
    return found;
}

// Ends them: asked first, then forced. Returns whether none is left.
inline bool end(const QString &marker)
{
    for (const pid_t pid : withArgument(marker))
        ::kill(pid, SIGTERM);
    QElapsedTimer timer;
    timer.start();
    while (!withArgument(marker).isEmpty() && timer.elapsed() < 10000)
        QThread::msleep(50);
    for (const pid_t pid : withArgument(marker))
        ::kill(pid, SIGKILL);
    while (!withArgument(marker).isEmpty() && timer.elapsed() < 15000)
        QThread::msleep(50);
    return withArgument(marker).isEmpty();
}

// The socket of a pipe the office accepted on, left behind when the office
// was ended rather than closed. The office's runtime keeps it in /tmp.
inline void removePipe(const QString &pipeName)
{
    QFile::remove(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName));
}

} // namespace OfficeProcesses
