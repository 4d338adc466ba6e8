/*
 * Turns a .potx held in memory into a map from each zip entry's name to its bytes, and writes such
 * a map back out as a zip file through libzip. Both functions report trouble through `error`:
 * reading returns whatever parts it got, while writing returns false and leaves no file written by
 * this call.
 */
#pragma once

// The parts of a package (a .potx is a zip) read into memory with libzip, and
// a small writer for the fixture packages the tests build.

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <zip.h>

using PackageParts = QMap<QString, QByteArray>; // zip entry name -> bytes, every entry

inline PackageParts readPackage(const QByteArray &bytes, QString *error)
{
    PackageParts parts;
    zip_error_t ze;
    zip_error_init(&ze);
    // With freep 0, libzip does not take ownership of `bytes`, which only has to outlive this
    // function.
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    // ZIP_CHECKCONS makes the open fail on an inconsistent central directory rather than reading
    // it.
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!za) {
        *error = QString::fromUtf8(zip_error_strerror(&ze));
        // When the open fails, the source has not been handed to an archive, so it is freed here.
        if (src)
            zip_source_free(src);
        zip_error_fini(&ze);
        return parts;
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        // A part that cannot be read is still inserted. `error` is overwritten each time, so it
        // names the last unreadable entry.
        if (!f || zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
            *error = QStringLiteral("cannot read %1").arg(QString::fromUtf8(st.name));
        if (f)
            zip_fclose(f);
        parts.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(za);
    return parts;
}

// Writes `parts` as a zip at `path`, [Content_Types].xml first as Office does.
inline bool writePackage(const QString &path, const PackageParts &parts, QString *error)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        *error = QStringLiteral("cannot create %1 (libzip error %2)").arg(path).arg(code);
        return false;
    }
    // QMap keys come sorted, so after [Content_Types].xml the parts follow in name order.
    QStringList names = parts.keys();
    names.removeOne(QStringLiteral("[Content_Types].xml"));
    if (parts.contains(QStringLiteral("[Content_Types].xml")))
        names.prepend(QStringLiteral("[Content_Types].xml"));
    for (const QString &name : names) {
        const QByteArray &data = parts[name];
        // libzip reads the buffer only at zip_close, so `parts` must stay alive until then, and it
        // does as a const reference.
        zip_source_t *src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            *error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(za)));
            // A source that zip_file_add did not take is still the caller's to free.
            if (src)
                zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // A failed close leaves the archive open, so zip_discard drops it without writing.
    if (zip_close(za) < 0) {
        *error = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        return false;
    }
    return true;
}
