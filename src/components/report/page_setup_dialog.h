/*
 * Declares a dialog that edits its own copy of a page setup; the caller fetches the result with
 * pageSetup().
 */
#pragma once

#include <QDialog>

#include "components/report/report_template.h"

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace qv::report {

// Paper, orientation and margins of a template.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);
    PageSetup pageSetup() const;

private:
    void paperChanged();

    PageSetup page_;
    QComboBox* paper_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    // Left, top, right, bottom, in the order pageSetup() reads them.
    QDoubleSpinBox* margins_[4];
};

}  // namespace qv::report
