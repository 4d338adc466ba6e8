#pragma once

// Small helpers shared by the benchmarks: timing, medians, memory figures,
// and the safe copy that writing a template is held against.

#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace BenchSupport {

template<typename F>
double millisecondsOf(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
inline qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

inline qint64 currentMemoryKiB()
{
    return statusKiB("VmRSS");
}
inline qint64 peakMemoryKiB()
{
    return statusKiB("VmHWM");
}

// Starts a new peak-memory measurement (Linux: writing 5 to clear_refs).
inline void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// What a safe save of `length` bytes at `offset` of `from` cannot do
// without: a new file beside the target `to`, the bytes moved by the kernel
// (copy_file_range), fdatasync, rename over the target.
inline void SafeCopy(const QString &from, qint64 offset, qint64 length, const QString &to)
{
    QByteArray temporary = QFile::encodeName(to) + ".XXXXXX";
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (in < 0 || out < 0)
        qFatal("safe copy: cannot open files");
    loff_t position = offset;
    for (qint64 left = length; left > 0;) {
        const ssize_t moved = ::copy_file_range(in, &position, out, nullptr, size_t(left), 0);
        if (moved <= 0)
            qFatal("safe copy: copy_file_range failed");
        left -= moved;
    }
    if (::fdatasync(out) != 0 || ::close(out) != 0 || ::close(in) != 0
        || ::rename(temporary.constData(), QFile::encodeName(to).constData()) != 0)
        qFatal("safe copy: cannot finish the file");
}

} // namespace BenchSupport
