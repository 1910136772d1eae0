/*
 * Unpacks one archive entry whole into memory with libzip, opening and releasing the archive
 * within each call.
 */
#include "support/zip_parts.h"

#include <QFile>
#include <zip.h>

namespace qvtest {

QByteArray readZipPart(const QString& path, const QString& part) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    const QByteArray name = part.toUtf8();
    zip_stat_t st;
    if (zip_stat(z, name.constData(), 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name.constData(), 0)) {
            out.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, out.data(), st.size);
            // Keeps only the bytes delivered: a short read trims the buffer, an error (-1) empties
            // it.
            out.resize(n < 0 ? 0 : qsizetype(n));
            zip_fclose(f);
        }
    }
    // Frees the handle without writing anything back to the archive.
    zip_discard(z);
    return out;
}

}  // namespace qvtest
