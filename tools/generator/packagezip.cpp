/*
 * Builds the template's zip archive in memory with libzip. An empty buffer source is the archive's
 * target, and each part is added as a buffer source with level-9 deflate, a fixed time stamp and
 * zero DOS attributes. Closing the archive writes everything into the target, whose bytes are then
 * read back out. Any failure frees what was made, sets `error` and returns an empty array.
 */
#include "package.h"

#include <zip.h>

#include <ctime>

QByteArray zipParts(const QList<PackagePart> &parts, QString *error)
{
    zip_error_t ze;
    zip_error_init(&ze);
    // An in-memory, seekable target: libzip then writes every entry's sizes into
    // its local header instead of a data descriptor.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!target) {
        *error = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return {};
    }
    zip_t *za = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    if (!za) {
        *error = QString::fromUtf8(zip_error_strerror(&ze));
        zip_source_free(target);
        zip_error_fini(&ze);
        return {};
    }
    // zip_close releases the archive's source, so this extra reference keeps the buffer alive for
    // reading the finished bytes afterwards.
    zip_source_keep(target);
    // A fixed time stamp (2024-01-01 00:00) keeps every build byte-identical.
    struct tm stamp = {};
    stamp.tm_year = 124;
    stamp.tm_mday = 1;
    const time_t when = timegm(&stamp);
    for (const PackagePart &part : parts) {
        // With a last argument of 0 the source points at the part's bytes without owning them, so
        // `parts` must stay untouched until zip_close writes the entries.
        zip_source_t *src = zip_source_buffer(za, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        const QByteArray name = part.name.toUtf8();
        const zip_int64_t index = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            *error = QStringLiteral("%1: %2").arg(part.name, QString::fromUtf8(zip_strerror(za)));
            // Only a failed add leaves `src` with this function; a successful zip_file_add hands
            // it to the archive.
            if (src)
                zip_source_free(src);
            zip_discard(za);
            zip_source_free(target);
            return {};
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(za, zip_uint64_t(index), when, 0);
        zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, 0);
    }
    if (zip_close(za) < 0) {
        *error = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        zip_source_free(target);
        return {};
    }
    QByteArray out;
    // Reopening the target reads the finished archive in 64 KiB pieces; a failed open leaves `out`
    // empty, which is reported below.
    if (zip_source_open(target) == 0) {
        char buffer[65536];
        zip_int64_t n;
        while ((n = zip_source_read(target, buffer, sizeof buffer)) > 0)
            out.append(buffer, int(n));
        zip_source_close(target);
    }
    zip_source_free(target);
    if (out.isEmpty())
        *error = QStringLiteral("the zip came out empty");
    return out;
}
