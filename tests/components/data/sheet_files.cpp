/*
 * Writes workbook and zip files to disk for tests by three routes: libzip for archives made from
 * given parts, libxlsxwriter for workbooks filled through its API, and a byte-level zip writer for
 * an archive whose headers may state a false size. Hand-made sheets are wrapped in their workbook
 * parts and passed on to the zip helper, while table rows go through the workbook helper's fill
 * callback. Failures are reported by fatal googletest assertions, which leave the helper that
 * fails but not the test that called it.
 */
#include "sheet_files.h"

#include <QFile>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>
#include <QtEndian>
#include <cstdlib>
#include <cstring>

namespace datatest {

namespace {
// A copy of the bytes that the zip frees once written.
zip_source_t* ownedSource(zip_t* z, const QByteArray& bytes) {
    // malloc and not new, as libzip releases the buffer with free(). An empty part still asks for
    // one byte, since malloc(0) may return null.
    void* data = malloc(size_t(qMax<qsizetype>(1, bytes.size())));
    memcpy(data, bytes.constData(), size_t(bytes.size()));
    return zip_source_buffer(z, data, zip_uint64_t(bytes.size()), 1);
}
// The member order matters: storedEntry and writeInflatingXlsx fill this by position. writeRawZip
// does not compare `size` with `data`, which is what lets an entry state a false length.
struct RawEntry {
    QByteArray name;
    QByteArray data;      // as stored in the archive
    quint16 method = 0;   // 0 stored, 8 deflated
    quint32 crc = 0;
    quint32 size = 0;     // the size the archive states
};

void put16(QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}
void put32(QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// A zip archive written byte by byte, so a part can hold packed data made
// by hand and state any size.
void writeRawZip(const QString& path, const QList<RawEntry>& entries) {
    QByteArray out, directory;
    for (const RawEntry& e : entries) {
        // Taken before the local header is appended, since the directory entry must point at that
        // header. Offsets and sizes are 32 bits wide, so the archive has to stay below 4 GiB.
        const auto offset = quint32(out.size());
        // Writes the fields both headers share; `central` adds those found only in the directory.
        // The order of the calls is the file layout, so none may be moved.
        const auto header = [&](QByteArray& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central) put16(to, 20);
            put16(to, 20);
            put16(to, 0);
            put16(to, e.method);
            put16(to, 0);
            put16(to, 0x21);  // 1980-01-01
            put32(to, e.crc);
            // The packed length is the true one, because a reader finds the end of the data by it;
            // the unpacked length on the next line is whatever the entry states.
            put32(to, quint32(e.data.size()));
            put32(to, e.size);
            put16(to, quint16(e.name.size()));
            put16(to, 0);
            if (central) {
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to += e.name;
        };
        header(out, false);
        out += e.data;
        header(directory, true);
    }
    const auto directoryAt = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryAt);
    put16(out, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(out), out.size());
}

RawEntry storedEntry(const char* name, const QByteArray& data) {
    return RawEntry{name, data, 0,
                    quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
                    quint32(data.size())};
}

}  // namespace

void writeInflatingXlsx(const QString& path, qint64 unpacked, qint64 stated) {
    constexpr qint64 kBlock = 1024 * 1024;
    ASSERT_EQ(unpacked % kBlock, 0);
    const QByteArray block(kBlock, ' ');
    // One megabyte packed on its own, ending on a byte boundary (a sync
    // flush) and referring to nothing before it, so copies of it follow
    // one another as one stream; an empty final block ends the stream.
    z_stream z{};
    // Negative window bits give raw deflate without the zlib header and trailer, the form a zip
    // entry holds.
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray packed(int(kBlock), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
    z.avail_in = uInt(block.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    ASSERT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
    ASSERT_EQ(z.avail_in, 0u);
    packed.resize(qsizetype(packed.size() - z.avail_out));
    deflateEnd(&z);
    const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(block.constData()), uInt(block.size()));
    RawEntry sheet{"xl/worksheets/sheet1.xml", {}, 8, 0, quint32(stated > 0 ? stated : unpacked)};
    uLong crc = 0;
    // crc32_combine derives the checksum of two joined pieces from their checksums and the second
    // one's length. For 400 MiB that is 400 short steps in place of a pass over all the bytes; the
    // starting 0 is the CRC of no data.
    for (qint64 done = 0; done < unpacked; done += kBlock) {
        sheet.data += packed;
        crc = crc32_combine(crc, blockCrc, z_off_t(kBlock));
    }
    // The CRC needs no change for this block, as it unpacks to nothing.
    sheet.data += QByteArray::fromHex("0300");
    sheet.crc = quint32(crc);
    writeRawZip(path,
                {storedEntry("[Content_Types].xml",
                             "<?xml version=\"1.0\"?><Types "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"),
                 storedEntry("xl/workbook.xml",
                             "<?xml version=\"1.0\"?><workbook "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                             "<sheets><sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"),
                 storedEntry("xl/_rels/workbook.xml.rels",
                             "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" "
                             "Target=\"worksheets/sheet1.xml\" Type=\"ws\"/></Relationships>"),
                 sheet});
}

void writeZip(const QString& path, const QMap<QString, QByteArray>& parts, bool stored) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        zip_source_t* src = ownedSource(z, it.value());
        const zip_int64_t index = zip_file_add(z, it.key().toUtf8().constData(), src, ZIP_FL_OVERWRITE);
        if (stored) ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    }
    // libzip reads the sources and writes the file here, so the part buffers have to live until
    // this call.
    ASSERT_EQ(zip_close(z), 0);
}

void writeHandXlsx(const QString& path, const QByteArray& sheetData, const QByteArray& sharedItems,
                   const QByteArray& workbookSheets, bool stored) {
    // The fragments are pasted in unescaped, so callers can pass broken or odd XML.
    QMap<QString, QByteArray> parts;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
        workbookSheets + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"ws\"/></Relationships>";
    parts["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>" + sheetData + "</sheetData></worksheet>";
    // Without items there is no shared strings part at all, not an empty one.
    if (!sharedItems.isEmpty())
        parts["xl/sharedStrings.xml"] =
            "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
            sharedItems + "</sst>";
    writeZip(path, parts, stored);
}

void writeXlsx(const QString& path, const std::function<void(lxw_workbook*, lxw_worksheet*)>& fill) {
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(name.constData());
    ASSERT_NE(wb, nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // `fill` may use the two pointers only during this call: workbook_close writes the file and
    // frees the workbook with its sheets.
    fill(wb, ws);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

void writeTableXlsx(const QString& path, const QList<QVariantList>& rows) {
    writeXlsx(path, [&](lxw_workbook*, lxw_worksheet* ws) {
        // Indices are zero-based here, so rows[0] becomes sheet row 1. Rows may differ in length.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant& v = rows[r][c];
                if (v.isNull()) continue;
                // Only Double and Int become number cells; another numeric type, such as a 64-bit
                // integer, ends up as text.
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                else if (v.typeId() == QMetaType::Bool)
                    worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr);
                else
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            }
    });
}

void replaceZipPart(const QString& path, const QString& part, const QByteArray& bytes) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &err);
    ASSERT_NE(z, nullptr);
    // A null array deletes the part, while an empty but non-null one leaves a part of zero bytes.
    if (bytes.isNull()) {
        zip_delete(z, zip_uint64_t(zip_name_locate(z, part.toUtf8().constData(), 0)));
    } else {
        zip_file_add(z, part.toUtf8().constData(), ownedSource(z, bytes), ZIP_FL_OVERWRITE);
    }
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace datatest
