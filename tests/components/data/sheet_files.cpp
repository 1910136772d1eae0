#include "sheet_files.h"

#include <QFile>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <cstdlib>
#include <cstring>

namespace datatest {

namespace {
// A copy of the bytes that the zip frees once written.
zip_source_t* ownedSource(zip_t* z, const QByteArray& bytes) {
    void* data = malloc(size_t(qMax<qsizetype>(1, bytes.size())));
    memcpy(data, bytes.constData(), size_t(bytes.size()));
    return zip_source_buffer(z, data, zip_uint64_t(bytes.size()), 1);
}
}  // namespace

void writeZip(const QString& path, const QMap<QString, QByteArray>& parts) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        zip_source_t* src = ownedSource(z, it.value());
        zip_file_add(z, it.key().toUtf8().constData(), src, ZIP_FL_OVERWRITE);
    }
    ASSERT_EQ(zip_close(z), 0);
}

void writeHandXlsx(const QString& path, const QByteArray& sheetData, const QByteArray& sharedItems,
                   const QByteArray& workbookSheets) {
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
    if (!sharedItems.isEmpty())
        parts["xl/sharedStrings.xml"] =
            "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
            sharedItems + "</sst>";
    writeZip(path, parts);
}

void writeXlsx(const QString& path, const std::function<void(lxw_workbook*, lxw_worksheet*)>& fill) {
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(name.constData());
    ASSERT_NE(wb, nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    fill(wb, ws);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

void writeTableXlsx(const QString& path, const QList<QVariantList>& rows) {
    writeXlsx(path, [&](lxw_workbook*, lxw_worksheet* ws) {
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QVariant& v = rows[r][c];
                if (v.isNull()) continue;
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                else if (v.typeId() == QMetaType::Bool)
                    worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr);
                else
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            }
    });
}

QByteArray readZipPart(const QString& path, const QString& part) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, part.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, part.toUtf8().constData(), 0);
        out.resize(qsizetype(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

void replaceZipPart(const QString& path, const QString& part, const QByteArray& bytes) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), 0, &err);
    ASSERT_NE(z, nullptr);
    if (bytes.isNull()) {
        zip_delete(z, zip_uint64_t(zip_name_locate(z, part.toUtf8().constData(), 0)));
    } else {
        zip_file_add(z, part.toUtf8().constData(), ownedSource(z, bytes), ZIP_FL_OVERWRITE);
    }
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace datatest
