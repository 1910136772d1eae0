#pragma once

#include <QDialog>
#include <QString>

#include "components/report/report_data.h"
#include "components/report/report_template.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolBar;

namespace qv::report {

class DesignCanvasWidget;

// The report designer: the template's bands at their heights with their
// items, a tool bar to place texts, fields, expressions, lines and frames, to
// add and remove bands and to set up the page, and the properties of the
// selected item or band beside it. "保存" writes the template back to its
// file.
class ReportDesignerWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesignerWindow(QWidget* parent = nullptr);

    // Opens a template file; a file that does not exist yet starts as an
    // empty template saved under that name. False (with the message shown)
    // when the file exists but cannot be read.
    bool openFile(const QString& fileName);
    void setTemplate(const ReportTemplate& t, const QString& fileName);
    // A design with no file of its own, kept by the caller for as long as
    // `keptFor` says (shown in the caption): "保存" keeps the template as it
    // stands in savedTemplate().
    void setKeptTemplate(const ReportTemplate& t, const QString& keptFor);
    // Datasets offered in the field lists and used by the preview.
    void setSampleData(const ReportData& data);

    const ReportTemplate& reportTemplate() const { return t_; }
    QString fileName() const { return file_; }
    bool isModified() const { return modified_; }
    // True once the template was written to its file, or kept.
    bool wasSaved() const { return saved_; }
    // The template as last saved.
    const ReportTemplate& savedTemplate() const { return savedT_; }
    bool save();

    DesignCanvasWidget* canvas() const { return canvas_; }

public slots:
    void reject() override;  // Escape, "退出" and the close button ask about unsaved changes

private:
    void buildUi();
    QWidget* buildProperties();
    void loadProperties();
    void applyItemProperties();
    void applyBandProperties();
    void refreshDatasetList();
    void refreshFieldList();
    void setModified(bool m);
    void chooseFont();
    void addBand(BandKind kind);
    void removeBand();
    void pageSetup();
    void preview();
    void updateCaption();

    ReportTemplate t_;
    ReportTemplate savedT_;
    QString file_;
    QString keptFor_;
    ReportData sample_;
    bool modified_ = false;
    bool saved_ = false;
    bool loading_ = false;

    QToolBar* toolBar_ = nullptr;
    DesignCanvasWidget* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* status_ = nullptr;

    QWidget* itemBox_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QLineEdit* text_ = nullptr;
    QComboBox* dataset_ = nullptr;
    QComboBox* field_ = nullptr;
    QComboBox* format_ = nullptr;
    QPushButton* font_ = nullptr;
    QComboBox* align_ = nullptr;
    QComboBox* valign_ = nullptr;
    QCheckBox* borders_[4] = {};
    QDoubleSpinBox* lineWidth_ = nullptr;
    QComboBox* lineDir_ = nullptr;
    QCheckBox* wrap_ = nullptr;
    QDoubleSpinBox* geom_[4] = {};

    QWidget* bandBox_ = nullptr;
    QLabel* bandLabel_ = nullptr;
    QDoubleSpinBox* bandHeight_ = nullptr;
    QCheckBox* firstPage_ = nullptr;
    QCheckBox* autoColumns_ = nullptr;
};

// Opens the designer modally on a template file; true when it was saved.
bool designReport(QWidget* parent, const QString& fileName, const ReportData& sample = ReportData());

}  // namespace qv::report
