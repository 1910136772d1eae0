-- Grid layout of the stock-document search dialog. Rows already present for
-- the layout code are kept as they are.

INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey)
SELECT 'FindBill', v.column1, v.column2, v.column3, v.column4, v.column5
  FROM (VALUES
    ('Dates', '日期', 80, 1, 0),
    ('BillNo', '单号', 110, 2, 1),
    ('OriginalNo', '票号', 90, 3, 0),
    ('ClientName', '往来单位', 150, 4, 0),
    ('TotalSum', '金额', 80, 5, 0),
    ('ClerkName', '经办人', 70, 6, 0),
    ('Remark', '备注', 120, 7, 0),
    ('Operator', '制单人', 70, 8, 0),
    ('Department', '部门', 70, 9, 0)
  ) AS v;
