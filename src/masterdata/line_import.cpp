/*
 * Turns preview rows into document lines, all or nothing. Each row is first resolved through the
 * field map into pairs of field and text; then a line is appended and the pairs are entered one by
 * one, through the window's callbacks where the sink has them and directly into the data set
 * otherwise. The record ids present at the start are kept so that a refused value can undo the
 * lines added since. The sink's data set is used without a null check, so the caller must set it.
 */
#include "masterdata/line_import.h"

#include <QSet>

#include "components/data/table_import.h"
#include "foundation/dataset.h"

namespace qv {

namespace {

QSet<RecordId> recordIds(const DataSet& ds) {
    QSet<RecordId> ids;
    for (int r = 0; r < ds.recordCount(); ++r) ids.insert(ds.idAt(r));
    return ids;
}

}  // namespace

QString LineImportResult::summaryText() const {
    QString text = QStringLiteral("导入完成:读入%1行,新增明细%2行,跳过%3行").arg(read).arg(added).arg(blank);
    if (blank > 0) text += QStringLiteral("(空行%1行)").arg(blank);
    return text + QStringLiteral("。");
}

LineImportResult importDocumentLines(const QList<ImportFieldMap>& map, const DataSet& preview, LineImportSink& sink,
                                     const ImportProgress& progress, const QList<int>& rowNumbers) {
    LineImportResult result;
    DataSet& lines = *sink.lines;
    if (!lines.isActive()) lines.open();
    lines.checkBrowseMode();
    // Taken after checkBrowseMode, so a line still being edited is settled first and does not
    // count as one of the import's.
    const QSet<RecordId> before = recordIds(lines);
    const int rows = preview.recordCount();
    result.read = rows;
    for (int r = 0; r < rows; ++r) {
        if (progress) progress(r + 1, rows);
        QList<std::pair<QString, QString>> values;
        bool sourceGiven = false;
        for (const ImportFieldMap& m : map) {
            const int target = lines.fieldIndex(m.FieldName);
            if (target < 0) continue;
            const int source = m.SFieldName.isEmpty() ? -1 : preview.fieldIndex(m.SFieldName);
            const QString text = source >= 0 ? preview.valueAt(r, source).toString() : QString();
            if (!importTrimmed(text).isEmpty()) sourceGiven = true;
            const QString v = importFieldValue(m, text);
            // Pairs keep the map's order, which is also the order of entry, so a later value lands
            // on top of whatever the window filled in for an earlier one.
            if (!v.isEmpty()) values << std::pair{lines.fieldDef(target).name, v};
        }
        // An empty row of the sheet makes no line, whatever the defaults say.
        if (!sourceGiven || values.isEmpty()) {
            ++result.blank;
            continue;
        }
        if (sink.appendLine) sink.appendLine();
        else lines.append();
        for (const auto& [field, text] : values) {
            bool ok = true;
            if (sink.typeText) {
                ok = sink.typeText(field, text);
            } else {
                try {
                    if (!lines.isEditing()) lines.edit();
                    lines.setValue(field, text);
                } catch (const DataSetError&) {
                    ok = false;
                }
            }
            if (ok) continue;
            // Take back what this import added.
            if (lines.isEditing()) lines.cancel();
            // The set difference finds the added lines by id, because positions shift as lines go.
            // With ids 1 and 2 before and 1 to 4 now, 3 and 4 are removed.
            for (const RecordId id : recordIds(lines) - before)
                if (lines.gotoBookmark(id)) lines.remove();
            if (sink.linesChanged) sink.linesChanged();
            QString caption = field;
            for (const ImportFieldMap& m : map)
                if (m.FieldName.compare(field, Qt::CaseInsensitive) == 0) caption = m.caption();
            // The counts keep their zero defaults, since no line of this import remains.
            return LineImportResult{false,
                                    QStringLiteral("%1\"%2\"的值\"%3\"不能导入,本次导入的明细已取消。")
                                        .arg(importRowText(rowNumbers, r), caption, text)};
        }
        lines.checkBrowseMode();
        ++result.added;
    }
    if (sink.linesChanged) sink.linesChanged();
    return result;
}

}  // namespace qv
