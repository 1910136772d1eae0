/*
 * Keeps print formats as pairs of a Reportbill row and a template file named after the report code
 * in the Report folder. Paths are built from a code by templateFile, which refuses codes unfit as
 * file names. Adding and renaming are split in two: a begin step checks the right, and a later
 * call writes the row without asking again. Export and import likewise have a may step for rights
 * and consent before the file is handled. Refusals come back as false, while database errors are
 * thrown to the caller. It also loads the datasets that templates print from.
 */
#include "components/report/print_formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "components/report/template_file.h"
#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv::report {

namespace {

// Any answer other than Ok counts as a no.
bool askOkCancel(const QString& text) {
    return messages().show(text, QStringLiteral("提示！"), Messages::Icon::Question,
                           {Messages::Button::Ok, Messages::Button::Cancel},
                           Messages::Button::Cancel) == Messages::Button::Ok;
}

const QString kExt = QStringLiteral(".rmf");

}  // namespace

// Accepts a code only if it can stand as a plain file name on Windows too: "GoodsIn1" passes,
// while "A/B1", " A" and an empty code fail. Letters outside ASCII are allowed.
bool isSafeReportCode(const QString& code) {
    if (code.isEmpty() || code.size() > 100 || code != code.trimmed()) return false;
    if (code == QLatin1String(".") || code == QLatin1String("..")) return false;
    for (QChar c : code) {
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char('|'))
            return false;
    }
    return true;
}

PrintFormatManager::PrintFormatManager(Database& db, const QString& appPath, const QString& reportClass)
    : db_(db), appPath_(appPath), class_(reportClass) {}

// The trailing slash lets callers append a file name directly.
QString PrintFormatManager::reportPath() const { return QDir(appPath_).filePath(QStringLiteral("Report")) + QLatin1Char('/'); }

QString PrintFormatManager::backupPath() const {
    return QDir(appPath_).filePath(QStringLiteral("ReportBck")) + QLatin1Char('/');
}

// The class is compared without regard to ASCII letter case. The OrderId order is the one shown in
// the list and the one renumber counts in.
QList<PrintFormat> PrintFormatManager::formats() const {
    QList<PrintFormat> out;
    const auto rows = db_.rows(QStringLiteral("SELECT ReportCode, ReportName, ReportClass, OrderId FROM Reportbill "
                                              "WHERE ReportClass = :c COLLATE NOCASE ORDER BY OrderId"),
                               {{QStringLiteral("c"), class_}});
    for (const Row& r : rows)
        out.append({r.value(QStringLiteral("ReportCode")).toString(), r.value(QStringLiteral("ReportName")).toString(),
                    r.value(QStringLiteral("ReportClass")).toString(), r.value(QStringLiteral("OrderId")).toInt()});
    return out;
}

// Prefers the exact name, then the first entry that differs only in letter case. When nothing
// matches it returns the exact path all the same, so the result can name a file yet to be created;
// callers test for existence themselves.
QString findFileIgnoringCase(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(fileName));
    if (exact.exists()) return exact.absoluteFilePath();
    // The tables and the installed files spell some names with different
    // letter case ("GoodsIncome" / "GoodsInCome.rmf"); on a case-sensitive
    // file system the exact name would miss the file.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(e);
    return exact.absoluteFilePath();
}

// An empty result means the code was refused. A non-empty one is just a path, and the file may not
// exist.
QString PrintFormatManager::templateFile(const QString& code) const {
    if (!isSafeReportCode(code)) return {};
    const QDir dir(reportPath());
    const QFileInfo fi(findFileIgnoringCase(reportPath(), code + kExt));
    // Belt and braces: the cleaned path must still name a file directly in
    // the report folder.
    if (QDir::cleanPath(fi.absolutePath()) != QDir::cleanPath(dir.absolutePath())) return {};
    return fi.absoluteFilePath();
}

bool PrintFormatManager::hasTemplateFile(const QString& code) const {
    const QString f = templateFile(code);
    return !f.isEmpty() && QFileInfo(f).isFile();
}

// Tries class name plus 1, 2, 3 and so on until neither a file nor a row uses the code. With
// GoodsIn1.rmf on disk and a row GoodsIn2, the answer is GoodsIn3. Nothing is reserved; the code
// is taken once saveNew inserts it.
QString PrintFormatManager::proposeCode() const {
    for (int n = 1;; ++n) {
        const QString code = class_ + QString::number(n);
        // A leftover file blocks its number, otherwise a new format would silently take over an
        // old template.
        if (QFileInfo::exists(findFileIgnoringCase(reportPath(), code + kExt))) continue;
        // The query does not filter by class, because files of all classes share one folder.
        if (db_.exists(QStringLiteral("SELECT 1 FROM Reportbill WHERE ReportCode = :c COLLATE NOCASE"), {{QStringLiteral("c"), code}}))
            continue;
        return code;
    }
}

bool PrintFormatManager::right(const QString& module, const QString& word) const {
    return CheckRight(db_, session().CurrentUserCode, module, word, true);
}

// Fills in a proposal and stores nothing; the row is written later by saveNew.
bool PrintFormatManager::beginAdd(PrintFormat* out) const {
    if (!right(kPrintFormatModule, QStringLiteral("RAdd"))) return false;
    const QString code = proposeCode();
    // The class name is the start of the code, so a class like "A/B" would give "A/B1", which
    // cannot be a file name.
    if (!isSafeReportCode(code)) {
        ShowInfoMsg(QStringLiteral("报表类别名称不能用作文件名！"));
        return false;
    }
    out->ReportCode = code;
    out->ReportName.clear();
    out->ReportClass = class_;
    // Three stored formats give number 4. This fits because renumber closes the gap after a
    // deletion.
    out->OrderId = static_cast<int>(formats().size()) + 1;
    return true;
}

// Inserts the row only. The template file comes into being when prepareDesign first copies the
// default. The right was asked for in beginAdd.
bool PrintFormatManager::saveNew(const PrintFormat& f) {
    if (!isSafeReportCode(f.ReportCode)) return false;
    db_.execute(QStringLiteral("INSERT INTO Reportbill (ReportCode, ReportName, ReportClass, OrderId) "
                               "VALUES (:code, :name, :cls, :ord)"),
                {{QStringLiteral("code"), f.ReportCode},
                 {QStringLiteral("name"), f.ReportName},
                 {QStringLiteral("cls"), f.ReportClass},
                 {QStringLiteral("ord"), f.OrderId}});
    return true;
}

bool PrintFormatManager::beginRename() const { return right(kPrintFormatModule, QStringLiteral("REdit")); }

// Changes the displayed name alone; the code and therefore the file name stay. beginRename must
// have been asked first.
bool PrintFormatManager::rename(const QString& code, const QString& name) {
    db_.execute(QStringLiteral("UPDATE Reportbill SET ReportName = :name WHERE ReportCode = :code"),
                {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}});
    return true;
}

// Numbers the formats of this class from 1 in their present order, so 1, 2, 4 becomes 1, 2, 3. The
// list is read completely before the first update.
void PrintFormatManager::renumber() {
    int n = 0;
    for (const PrintFormat& f : formats())
        db_.execute(QStringLiteral("UPDATE Reportbill SET OrderId = :n WHERE ReportCode = :code"),
                    {{QStringLiteral("n"), ++n}, {QStringLiteral("code"), f.ReportCode}});
}

// Returns false when the right is missing or the user declines, and throws when a statement fails.
bool PrintFormatManager::deleteFormat(const QString& code) {
    if (!right(kPrintFormatModule, QStringLiteral("RDelete"))) return false;
    if (!askOkCancel(QStringLiteral("是否确定删除此报表？"))) return false;
    // The file goes first: a row left behind can be deleted again, while a
    // file left without its row only keeps its number from being reused.
    const QString file = templateFile(code);
    if (!file.isEmpty() && QFileInfo(file).isFile()) QFile::remove(file);
    // The deletion and the new numbers are committed together, so the stored order never shows the
    // gap.
    Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM Reportbill WHERE ReportCode = :code AND ReportClass = :cls"),
                {{QStringLiteral("code"), code}, {QStringLiteral("cls"), class_}});
    renumber();
    tx.commit();
    return true;
}

// Hands out the path to design. True does not promise that the file exists: without a default
// template there is nothing to copy, and the path is returned all the same.
bool PrintFormatManager::prepareDesign(const QString& code, QString* file) const {
    if (!right(kPrintFormatModule, QStringLiteral("REdit"))) return false;
    const QString target = templateFile(code);
    if (target.isEmpty()) {
        ShowInfoMsg(QStringLiteral("报表文件名不合法: %1").arg(code));
        return false;
    }
    QDir().mkpath(reportPath());
    const QString def = defaultTemplateFile();
    // The default is copied only when the format has no file yet; an existing design is left
    // untouched.
    if (!QFileInfo(target).isFile() && !def.isEmpty() && QFileInfo(def).isFile()) QFile::copy(def, target);
    *file = target;
    return true;
}

bool PrintFormatManager::replaceFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // The source is read completely before the target is opened, so a read error leaves the target
    // as it was.
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) return false;
    // QSaveFile writes a temporary file beside the target and renames it
    // over the target only after everything was written.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// Needs two rights and a confirmation, as the present design is lost. A format without a file
// returns false without a message.
bool PrintFormatManager::restoreDefault(const QString& code) {
    if (!right(QStringLiteral("SysBackup"), QStringLiteral("Rrun"))) return false;
    if (!right(kPrintFormatModule, QStringLiteral("REdit"))) return false;
    if (!askOkCancel(QStringLiteral("恢复默认后不能返回，是否确定恢复默认报表？"))) return false;
    const QString target = templateFile(code);
    if (target.isEmpty() || !QFileInfo(target).isFile()) return false;
    const QString def = defaultTemplateFile();
    // The default template may itself belong to the chosen format; copying it onto itself would be
    // pointless, so this counts as success.
    if (QFileInfo(def).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) return true;  // it is the default
    if (def.isEmpty() || !QFileInfo(def).isFile() || !replaceFile(def, target)) {
        ShowInfoMsg(QStringLiteral("恢复不成功!"));
        return false;
    }
    return true;
}

// Creates the backup folder only after the user agreed, so that declining leaves no trace on disk.
bool PrintFormatManager::mayExport() const {
    if (!right(QStringLiteral("SysBackup"), QStringLiteral("Rrun"))) return false;
    if (!askOkCancel(QStringLiteral("是否确定导出报表？"))) return false;
    QDir().mkpath(backupPath());
    return true;
}

bool PrintFormatManager::exportFormat(const QString& code, const QString& target) const {
    // A non-empty refusal is the reason to show. The target is checked before anything is written
    // to it.
    if (const QString refusal = writeTargetRefusal(target); !refusal.isEmpty()) {
        ShowInfoMsg(QStringLiteral("导出不成功!") + QLatin1Char('\n') + refusal);
        return false;
    }
    const QString source = templateFile(code);
    // QFile::copy never overwrites: an existing target stays as it was.
    if (source.isEmpty() || target.isEmpty() || !QFile::copy(source, target)) {
        ShowInfoMsg(QStringLiteral("导出不成功!"));
        return false;
    }
    return true;
}

// Importing overwrites a design, so it asks for the right to edit formats besides the one to
// restore.
bool PrintFormatManager::mayImport() const {
    if (!right(QStringLiteral("SysRestore"), QStringLiteral("Rrun"))) return false;
    if (!right(kPrintFormatModule, QStringLiteral("REdit"))) return false;
    return askOkCancel(QStringLiteral("导入后将覆盖现在的报表格式，是否现在导入报表？"));
}

bool PrintFormatManager::importFormat(const QString& code, const QString& source) {
    // A database file picked by mistake is refused before anything opens it.
    if (const QString refusal = pickedFileRefusal(source); !refusal.isEmpty()) {
        ShowInfoMsg(QStringLiteral("导入不成功!") + QLatin1Char('\n') + refusal);
        return false;
    }
    const QString target = templateFile(code);
    // The parsed template is thrown away; loading it only proves that the source can be read as
    // one. replaceFile stands last in the condition and so runs after all checks have passed.
    ReportTemplate probe;
    QString error;
    // A format without a file has nothing to replace; a file that is no
    // template would leave the format unprintable.
    if (target.isEmpty() || !QFileInfo(target).isFile() || !loadTemplate(source, &probe, &error) ||
        !replaceFile(source, target)) {
        ShowInfoMsg(QStringLiteral("导入不成功!"));
        return false;
    }
    return true;
}

// error may be null when the code is refused; the text is then dropped and false alone tells the
// outcome.
bool PrintFormatManager::loadFormat(const QString& code, ReportTemplate* out, QString* error) const {
    const QString file = templateFile(code);
    if (file.isEmpty()) {
        if (error) *error = QStringLiteral("报表文件名不合法: %1").arg(code);
        return false;
    }
    return loadTemplate(file, out, error);
}

// Builds the datasets under the names templates refer to. A blank statement leaves its dataset
// out, while RTitle is always added. A failing query throws, so the caller never receives partly
// loaded data.
ReportData PrintFormatManager::loadPrintData(Database& db, const QString& masterSql, const Params& masterParams,
                                             const QString& detailSql, const Params& detailParams,
                                             const QString& acctName) {
    ReportData data;
    if (!masterSql.trimmed().isEmpty())
        data.add(ReportDataset::fromQuery(db, QStringLiteral("RPrintmst"), masterSql, masterParams));
    if (!detailSql.trimmed().isEmpty())
        data.add(ReportDataset::fromQuery(db, QStringLiteral("Rprintdlt"), detailSql, detailParams));
    ReportDataset title = ReportDataset::fromQuery(db, QStringLiteral("RTitle"), QStringLiteral("SELECT * FROM AcctInfo"));
    const int nameCol = title.columnIndex(QStringLiteral("AcctName"));
    // The column test sits in the loop condition, so a table without AcctName skips the search.
    // For rows "A" and "B" with acctName "b", row 1 becomes current; without a match the current
    // row is not changed.
    for (int r = 0; nameCol >= 0 && r < title.rowCount(); ++r)
        if (title.value(r, nameCol).toString().compare(acctName, Qt::CaseInsensitive) == 0) {
            title.setCurrentRow(r);
            break;
        }
    data.add(title);
    return data;
}

}  // namespace qv::report
