#pragma once

#include "shell/root_window.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

// "打印盘点空表": previews or prints the blank stock-count sheet of the
// warehouse whose code stands in Edit1 (every warehouse when empty).
class TFrmPrintGoods : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmPrintGoods(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QToolButton* SpeedButton3;
    QPushButton* BtPreview;
    QPushButton* BtPrint;
    QPushButton* BtExit;

    bool BtPreviewClick();
    bool BtPrintClick();
    void SpeedButton3Click();
    // The template's full path beside the program.
    static QString templateFile();

protected:
    void InitForm() override;

private:
    // The stored code of the warehouse in Edit1 (empty: every warehouse);
    // false, after the refusal, when the text names none.
    bool typedStorage(QString& code);
};

}  // namespace qv
