#include "ZipFixture.h"

#include <QFile>

#include <zip.h>

namespace ZipFixture {

bool write(const QString &path, const QList<Entry> &entries, const QDateTime &when)
{
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    bool ok = true;
    for (const Entry &entry : entries) {
        // libzip keeps the buffer until zip_close: copy it into memory it frees itself.
        void *copy = nullptr;
        if (!entry.data.isEmpty()) {
            copy = malloc(entry.data.size());
            memcpy(copy, entry.data.constData(), entry.data.size());
        }
        zip_source_t *source = zip_source_buffer(archive, copy, entry.data.size(), copy ? 1 : 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry.name.toUtf8().constData(),
                                                        source, ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0) {
            zip_source_free(source);
            ok = false;
            break;
        }
        zip_set_file_compression(archive, index, entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive, index, time_t(when.toSecsSinceEpoch()), 0);
    }
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

bool patchMethod(const QString &path, quint16 method)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const char lo = char(method & 0xff), hi = char(method >> 8);
    int patched = 0;
    for (qsizetype i = 0; i + 12 < bytes.size(); ++i) {
        if (bytes.mid(i, 4) == QByteArray("PK\x03\x04", 4)) {
            bytes[i + 8] = lo;
            bytes[i + 9] = hi;
            ++patched;
        } else if (bytes.mid(i, 4) == QByteArray("PK\x01\x02", 4)) {
            bytes[i + 10] = lo;
            bytes[i + 11] = hi;
            ++patched;
        }
    }
    file.seek(0);
    return patched > 0 && file.write(bytes) == bytes.size();
}

} // namespace ZipFixture
