-- Captions, tables and grid layouts of the money documents (payments,
-- receipts, vouchers, bank transfers) and of the batching bill. Rows already
-- present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmFundPay', '付款单'),
    ('FrmFundGet', '收款单'),
    ('FrmOtherFare', '费用单'),
    ('FrmOtherInCome', '其他收入单'),
    ('FrmOtherOutCome', '其他支出单'),
    ('FrmOtherBank', '银行存取款'),
    ('FrmBillMix', '配料单');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmFundPay', 'GoodsPay', 1, '0'),
    ('FrmFundPay', 'DetailPay', 0, '1'),
    ('FrmFundGet', 'GoodsGet', 1, '0'),
    ('FrmFundGet', 'DetailGet', 0, '1'),
    ('FrmOtherFare', 'GoodsFare', 1, '0'),
    ('FrmOtherFare', 'DetailFare', 0, '1'),
    ('FrmOtherInCome', 'GoodsIncome', 1, '0'),
    ('FrmOtherInCome', 'DetailIncome', 0, '1'),
    ('FrmOtherOutCome', 'GoodsOutcome', 1, '0'),
    ('FrmOtherOutCome', 'DetailOutcome', 0, '1'),
    ('FrmBillMix', 'GoodsMix', 1, '0'),
    ('FrmBillMix', 'DetailGsMix', 0, '1');

-- The masters' key, then the allocation grids (columns of the working table
-- TmpFund): layout code, field, caption, width, order, key, visible.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey, IsVisible) VALUES
    ('GoodsPay', 'FundBillNo', '单号', 100, 1, 1, 1),
    ('GoodsGet', 'FundBillNo', '单号', 100, 1, 1, 1),
    ('GoodsFare', 'FundBillNo', '单号', 100, 1, 1, 1),
    ('GoodsIncome', 'FundBillNo', '单号', 100, 1, 1, 1),
    ('GoodsOutcome', 'FundBillNo', '单号', 100, 1, 1, 1),
    ('DetailFare', 'FareId', '费用编号', 120, 1, 0, 1),
    ('DetailFare', 'Brief', '摘要', 280, 2, 0, 1),
    ('DetailFare', 'ItemSum', '费用金额', 100, 3, 0, 1),
    ('DetailIncome', 'FareId', '收入编号', 120, 1, 0, 1),
    ('DetailIncome', 'Brief', '摘要', 280, 2, 0, 1),
    ('DetailIncome', 'ItemSum', '收入金额', 100, 3, 0, 1),
    ('DetailOutcome', 'FareId', '支出编号', 120, 1, 0, 1),
    ('DetailOutcome', 'Brief', '摘要', 280, 2, 0, 1),
    ('DetailOutcome', 'ItemSum', '支出金额', 100, 3, 0, 1),
    ('DetailPay', 'BillNo', '进货单号', 120, 1, 0, 1),
    ('DetailPay', 'Dates', '进货日期', 85, 2, 0, 1),
    ('DetailPay', 'TotalSum', '应付金额', 85, 3, 0, 1),
    ('DetailPay', 'BackSum', '退货金额', 80, 4, 0, 1),
    ('DetailPay', 'DecSum', '优惠金额', 80, 5, 0, 1),
    ('DetailPay', 'BePay', '已付金额', 85, 6, 0, 1),
    ('DetailPay', 'NotPay', '未付金额', 85, 7, 0, 1),
    ('DetailPay', 'ThisDecSum', '本次优惠', 80, 8, 0, 1),
    ('DetailPay', 'ThisPay', '本次付款', 90, 9, 0, 1),
    ('DetailPay', 'Settle', '结清', 45, 10, 0, 0),
    ('DetailGet', 'BillNo', '销售单号', 120, 1, 0, 1),
    ('DetailGet', 'Dates', '期限日期', 85, 2, 0, 1),
    ('DetailGet', 'TotalSum', '总金额', 85, 3, 0, 1),
    ('DetailGet', 'BackSum', '退货金额', 80, 4, 0, 1),
    ('DetailGet', 'BePay', '已收金额', 85, 5, 0, 1),
    ('DetailGet', 'DecSum', '优惠金额', 80, 6, 0, 1),
    ('DetailGet', 'NotPay', '未收金额', 85, 7, 0, 1),
    ('DetailGet', 'ThisDecSum', '本次优惠', 80, 8, 0, 1),
    ('DetailGet', 'ThisPay', '本次收款', 90, 9, 0, 1),
    ('DetailGet', 'Settle', '结清', 45, 10, 0, 0);
