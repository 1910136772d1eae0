#pragma once

#include <QPointer>
#include <QWidget>

namespace qv {

// The splash shown while the program starts, until the account-set choice
// opens.
class TFrmStartup : public QWidget {
    Q_OBJECT
public:
    explicit TFrmStartup(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The splash window while it exists (hidden by the account-set choice).
QPointer<TFrmStartup>& FrmStartup();

}  // namespace qv
