#pragma once

#include "shell/root_window.h"

class QPlainTextEdit;
class QPushButton;

namespace qv {

// The remarks of a partner in a window of their own: OK takes the text
// back, Cancel leaves the remarks as they were.
class TFrmPartnerMemo : public TFrmBaseD {
    Q_OBJECT
public:
    TFrmPartnerMemo(const QString& caption, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BtOK;
    QPushButton* BtCancel;

    // Shows `text` modally; true with the edited text in `text` on OK.
    static bool editRemarks(TFrmPartnerMemo& memo, QString& text);

protected:
    void InitForm() override;
};

class TFrmClientMemo : public TFrmPartnerMemo {
    Q_OBJECT
public:
    explicit TFrmClientMemo(QWidget* parent = nullptr) : TFrmPartnerMemo(QStringLiteral("客户备注"), parent) {
        setObjectName(QStringLiteral("FrmClientMemo"));
    }
};

class TFrmSupplierMemo : public TFrmPartnerMemo {
    Q_OBJECT
public:
    explicit TFrmSupplierMemo(QWidget* parent = nullptr) : TFrmPartnerMemo(QStringLiteral("供应商备注"), parent) {
        setObjectName(QStringLiteral("FrmSupplierMemo"));
    }
};

}  // namespace qv
