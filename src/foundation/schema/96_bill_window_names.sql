-- The captions of the document windows not named elsewhere: the module names
-- of the rights template, which are also their menu items' texts. A window's
-- caption and the name of its activity-log rows come from here. Rows already
-- present are kept as they are.
INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmBillIn', '进货入库'),
    ('FrmBillInT', '进货退货'),
    ('FrmOrderIn', '进货订单'),
    ('FrmBillOut', '销售出库'),
    ('FrmBillOutT', '销售退货'),
    ('FrmOrderOut', '销售订单'),
    ('FrmBillMove', '调拨单'),
    ('FrmBillProdIn', '产品入库'),
    ('FrmBillChgPrice', '库存调价单(成本)'),
    ('FrmBillCheck', '盘点单'),
    ('FrmBillComb', '组拆单');
