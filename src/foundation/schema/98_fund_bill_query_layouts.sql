-- Grid layouts of the fund document query ("资金单据"): the masters of
-- receipts, payments and the three vouchers (their key rows come with the
-- fund documents) and the rows of receipts and payments. The voucher rows
-- and the bank transfers use the layouts of their own windows. Rows already
-- present are kept as they are.

INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT v.column1, v.column2, v.column3, v.column3, v.column4, v.column5, 0, 1, 1
  FROM (VALUES
    ('GoodsGet', 'Dates', '日期', 85, 2),
    ('GoodsGet', 'Clientname', '客户', 140, 3),
    ('GoodsGet', 'PayType', '收款类型', 80, 4),
    ('GoodsGet', 'PaySum', '收款金额', 90, 5),
    ('GoodsGet', 'ThisPay', '分配金额', 90, 6),
    ('GoodsGet', 'AccountNo', '帐户', 90, 7),
    ('GoodsGet', 'ClerkName', '经办人', 80, 8),
    ('GoodsGet', 'OriginalNo', '原始单号', 90, 9),
    ('GoodsGet', 'Operator', '操作员', 70, 10),
    ('GoodsPay', 'Dates', '日期', 85, 2),
    ('GoodsPay', 'Suppliername', '供应商', 140, 3),
    ('GoodsPay', 'PayType', '付款类型', 80, 4),
    ('GoodsPay', 'PaySum', '付款金额', 90, 5),
    ('GoodsPay', 'ThisPay', '分配金额', 90, 6),
    ('GoodsPay', 'AccountNo', '帐户', 90, 7),
    ('GoodsPay', 'ClerkName', '经办人', 80, 8),
    ('GoodsPay', 'OriginalNo', '原始单号', 90, 9),
    ('GoodsPay', 'Operator', '操作员', 70, 10),
    ('GoodsFare', 'Dates', '日期', 85, 2),
    ('GoodsFare', 'FareSum', '费用金额', 90, 3),
    ('GoodsFare', 'AccountNo', '帐户', 90, 4),
    ('GoodsFare', 'ClerkName', '经办人', 80, 5),
    ('GoodsFare', 'OriginalNo', '原始单号', 90, 6),
    ('GoodsFare', 'Remarks', '备注', 200, 7),
    ('GoodsFare', 'Operator', '操作员', 70, 8),
    ('GoodsIncome', 'Dates', '日期', 85, 2),
    ('GoodsIncome', 'FareSum', '收入金额', 90, 3),
    ('GoodsIncome', 'AccountNo', '帐户', 90, 4),
    ('GoodsIncome', 'ClerkName', '经办人', 80, 5),
    ('GoodsIncome', 'OriginalNo', '原始单号', 90, 6),
    ('GoodsIncome', 'Remarks', '备注', 200, 7),
    ('GoodsIncome', 'Operator', '操作员', 70, 8),
    ('GoodsOutcome', 'Dates', '日期', 85, 2),
    ('GoodsOutcome', 'FareSum', '支出金额', 90, 3),
    ('GoodsOutcome', 'AccountNo', '帐户', 90, 4),
    ('GoodsOutcome', 'ClerkName', '经办人', 80, 5),
    ('GoodsOutcome', 'OriginalNo', '原始单号', 90, 6),
    ('GoodsOutcome', 'Remarks', '备注', 200, 7),
    ('GoodsOutcome', 'Operator', '操作员', 70, 8),
    ('DetailGet1', 'BillNo', '销售单号', 130, 1),
    ('DetailGet1', 'ThisPay', '本次收款', 90, 2),
    ('DetailGet1', 'ThisDecSum', '本次优惠', 90, 3),
    ('DetailPay1', 'BillNo', '进货单号', 130, 1),
    ('DetailPay1', 'ThisPay', '本次付款', 90, 2),
    ('DetailPay1', 'ThisDecSum', '本次优惠', 90, 3)
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure t WHERE t.TableCode = v.column1 AND t.ColumnsCode = v.column2);
