#pragma once

#include <QList>
#include <QString>

#include "components/report/report_data.h"
#include "components/report/report_template.h"
#include "foundation/database.h"

namespace qv::report {

// The module id under which the rights of changing print formats are kept
// (adding "RAdd", renaming, designing, restoring and importing "REdit",
// deleting "RDelete").
inline const QString kPrintFormatModule = QStringLiteral("FrmReport");

// One print format: a row of Reportbill and its template file
// "Report/<ReportCode>.rmf" beside the program.
struct PrintFormat {
    QString ReportCode;
    QString ReportName;
    QString ReportClass;
    int OrderId = 0;
};

// The print formats of one document kind (`ReportClass`, the master table of
// the document, such as "GoodsIn") and their files. Every file name built
// from Reportbill values stays inside "Report/": a code that would lead
// elsewhere is refused. Replacing a template (import, restore) writes the new
// file beside the old one and only then swaps it in, so a failed copy never
// loses the template that was there.
class PrintFormatManager {
public:
    // `appPath`: the program folder (session().AppPath).
    PrintFormatManager(Database& db, const QString& appPath, const QString& reportClass);

    const QString& reportClass() const { return class_; }
    QString reportPath() const;  // <program>/Report/
    QString backupPath() const;  // <program>/ReportBck/

    // The formats of the kind in list order.
    QList<PrintFormat> formats() const;
    // The template file of a format code; empty when the code is no plain
    // file name (it would point outside "Report/").
    QString templateFile(const QString& code) const;
    // The kind's default template "Report/<ReportClass>.rmf".
    QString defaultTemplateFile() const { return templateFile(class_); }
    bool hasTemplateFile(const QString& code) const;

    // The code "新增" gives a new format: the kind followed by the smallest
    // number n >= 1 for which neither a template file nor a Reportbill row
    // exists yet.
    QString proposeCode() const;

    // "新增": the new row (code, kind, position = rows + 1) for the user to
    // name; false after the rights refusal. Nothing is written yet.
    bool beginAdd(PrintFormat* out) const;
    // "保存" of an added row.
    bool saveNew(const PrintFormat& f);
    // "修改": the right to rename; "保存" of a renamed row.
    bool beginRename() const;
    bool rename(const QString& code, const QString& name);

    // "删除": asks, then deletes the template file (a missing file is no
    // obstacle) and the row and numbers the remaining rows 1, 2, ...
    bool deleteFormat(const QString& code);

    // "设计": the file the designer edits; a format without a file starts
    // as a copy of the kind's default template (when there is one).
    bool prepareDesign(const QString& code, QString* file) const;

    // "恢复默认": right, question, then the kind's default template replaces
    // the format's file. A format without a file stops silently.
    bool restoreDefault(const QString& code);

    // "导出": right and question first (mayExport), then the copy, which
    // never overwrites an existing file, nor writes where the program may
    // not (writeTargetRefusal: "导出不成功!" and the reason).
    bool mayExport() const;
    bool exportFormat(const QString& code, const QString& target) const;

    // "导入": right and question first (mayImport), then the chosen file
    // (which must be a readable template, never a database file or a file
    // this program has open) replaces the format's file.
    bool mayImport() const;
    bool importFormat(const QString& code, const QString& source);

    // Reads a format's template; false with the reason when it cannot.
    bool loadFormat(const QString& code, ReportTemplate* out, QString* error) const;

    // The three datasets a document template prints from: RPrintmst (the
    // header statement), Rprintdlt (the lines statement, when given) and
    // RTitle (the account set's parameters, at the row of `acctName`).
    // Throws DbError when a statement fails.
    static ReportData loadPrintData(Database& db, const QString& masterSql, const Params& masterParams,
                                    const QString& detailSql, const Params& detailParams, const QString& acctName);

private:
    bool right(const QString& module, const QString& word) const;
    // Writes `bytes` as the new content of `target` through a file beside it.
    static bool replaceFile(const QString& source, const QString& target);
    void renumber();

    Database& db_;
    QString appPath_;
    QString class_;
};

// True for a code usable as a file name inside "Report/".
bool isSafeReportCode(const QString& code);

// The file of that name in the folder, its letter case ignored when no file
// has the exact name; the exact path when none matches at all.
QString findFileIgnoringCase(const QString& folder, const QString& fileName);

}  // namespace qv::report
