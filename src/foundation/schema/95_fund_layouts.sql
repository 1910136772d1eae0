-- Captions, tables and allocation-grid layouts of the payment and receipt
-- windows. Rows already present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmFundPay', '付款单'),
    ('FrmFundGet', '收款单');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmFundPay', 'GoodsPay', 1, '0'),
    ('FrmFundPay', 'DetailPay', 0, '1'),
    ('FrmFundGet', 'GoodsGet', 1, '0'),
    ('FrmFundGet', 'DetailGet', 0, '1');

-- The masters' key, then the allocation grids (columns of the working table
-- TmpFund): layout code, field, caption, width, order, key, visible.
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT v.column1, v.column2, v.column3, v.column3, v.column4, v.column5, v.column6, v.column7, 1
  FROM (VALUES
    ('GoodsPay', 'FundBillNo', '单号', 100, 1, 1, 1),
    ('GoodsGet', 'FundBillNo', '单号', 100, 1, 1, 1),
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
    ('DetailGet', 'Settle', '结清', 45, 10, 0, 0)
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure t WHERE t.TableCode = v.column1);
