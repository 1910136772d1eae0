#pragma once

#include "shell/root_window.h"

class QPushButton;
class QTableView;

namespace qv {

class DataSetModel;
class SqlDataSet;

// The small window with one goods' stock per warehouse ("查看库存"), shown
// by the goods pickers.
class TFrmShowStock : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmShowStock(QWidget* parent = nullptr);

    SqlDataSet* ADOqStock;
    DataSetModel* DataSource1;
    QTableView* DBGrid1;
    QPushButton* BitBtn1;

    // Reads the goods' stock, one row per warehouse name with its summed
    // quantity. A goods without stock rows gives an empty grid.
    void OpenStock(const QString& goodsId);

protected:
    void InitForm() override;
    void done(int result) override;
};

}  // namespace qv
