#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "components/report/print_formats.h"
#include "components/report/report_data.h"
#include "components/report/report_engine.h"
#include "foundation/database.h"

class QLabel;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QToolButton;
class QWidget;

namespace qv::report {

class FormatGrid;

// "报表打印": the print formats of one document kind, shown modally by the
// print button of a document window. The caller sets the kind and the two
// print statements (with their bound values) and shows it:
//
//     TFrmReport dlg(this);
//     dlg.ReportClass = "GoodsIn";
//     dlg.MasterSQL = "select a.BillNo as 单号, ... where a.BillNo = :no group by ...";
//     dlg.MasterParams = {{"no", billNo}};
//     dlg.DetailSQL = "select ... from QueryInDlt where BillNo = :no order by Itemindex";
//     dlg.DetailParams = {{"no", billNo}};
//     dlg.exec();
//
// Templates read the header as RPrintmst, the lines as Rprintdlt and the
// account set's parameters as RTitle. The window starts in print mode
// (preview, print); "编辑" opens adding, renaming, deleting, designing,
// restoring, exporting and importing formats, each under its rights.
class TFrmReport : public QDialog {
    Q_OBJECT
public:
    explicit TFrmReport(QWidget* parent = nullptr);
    ~TFrmReport() override;

    QString ReportClass;
    QString MasterSQL;
    Params MasterParams;
    QString DetailSQL;
    Params DetailParams;
    QString ReportPath;  // set when shown: the program folder + "Report/"

    // The formats as listed (for callers and tests).
    QList<PrintFormat> listedFormats() const { return formats_; }
    int currentFormat() const;  // row in the list, -1 when none
    void setCurrentFormat(int row);
    // The current format laid over the document's data; false with the
    // reason shown when the template or the data cannot be read.
    bool prepareCurrent(PreparedReport* out);
    const ReportData& printData() const { return data_; }
    bool inEditMode() const { return editMode_; }

public slots:
    void BtPreviewClick();
    void BtPrintClick();
    void BtmodiClick();
    void BtAddClick();
    void BtEditClick();
    void BtSaveClick();
    void BtDeleteClick();
    void BtReportModiClick();
    void BtRepairClick();
    void BtBackupClick();
    void BtRestoreClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

    // What the buttons hand over to other windows; tests replace them.
    virtual void showPreview(const PreparedReport& report);
    virtual void printReport(const PreparedReport& report);
    virtual void openDesigner(const QString& file);
    virtual QString chooseExportFile(const QString& proposed);
    virtual QString chooseImportFile(const QString& folder);

private:
    void FormShow();
    // Runs a button's handler; a failed statement is shown, not thrown on.
    void guarded(void (TFrmReport::*handler)());
    void reload(const QString& selectCode = QString());
    QString currentCode() const;
    void setEditButtons(bool on);
    void editName(int row);

    std::unique_ptr<PrintFormatManager> manager_;
    QList<PrintFormat> formats_;
    ReportData data_;
    QString dataError_;
    bool shownOnce_ = false;
    bool editMode_ = false;
    std::optional<PrintFormat> pendingAdd_;
    QString pendingRename_;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* BtAdd = nullptr;
    QToolButton* BtEdit = nullptr;
    QToolButton* BtDelete = nullptr;
    QToolButton* BtSave = nullptr;
    QToolButton* BtReportModi = nullptr;
    QToolButton* BtPreview = nullptr;
    QToolButton* BtPrint = nullptr;
    QToolButton* BtExit = nullptr;
    QToolButton* Btmodi = nullptr;
    FormatGrid* DBGrid = nullptr;
    QStandardItemModel* model_ = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* BtRepair = nullptr;
    QToolButton* BtBackup = nullptr;
    QToolButton* BtRestore = nullptr;
};

// The window being shown, if any (one at a time, modal).
extern TFrmReport* FrmReport;

}  // namespace qv::report
