-- Line-grid layouts of the purchase and production receipts (screen
-- caption, print caption, width, order). Rows already present for a layout
-- are kept as they are.

INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('DetailGsIn', 'GoodsId', '商品编号', 90, 1),
    ('DetailGsIn', 'GoodsName', '商品名称', 150, 2),
    ('DetailGsIn', 'Standard', '规格', 70, 3),
    ('DetailGsIn', 'Unit', '单位', 45, 4),
    ('DetailGsIn', 'StorageNo', '仓库编号', 70, 5),
    ('DetailGsIn', 'Quantity', '数量', 70, 6),
    ('DetailGsIn', 'Price', '单价', 70, 7),
    ('DetailGsIn', 'Rebate', '折扣', 55, 8),
    ('DetailGsIn', 'TaxRate', '税率', 55, 9),
    ('DetailGsIn', 'TaxSums', '税额', 70, 10),
    ('DetailGsIn', 'ysFare', '运费', 60, 11),
    ('DetailGsIn', 'Sums', '金额', 80, 12),
    ('DetailGsIn', 'ReMarks', '备注', 120, 13),
    ('DetailProdIn', 'GoodsId', '商品编号', 90, 1),
    ('DetailProdIn', 'GoodsName', '商品名称', 150, 2),
    ('DetailProdIn', 'Standard', '规格', 70, 3),
    ('DetailProdIn', 'Unit', '单位', 45, 4),
    ('DetailProdIn', 'StorageNo', '仓库编号', 70, 5),
    ('DetailProdIn', 'Quantity', '数量', 70, 6),
    ('DetailProdIn', 'Price', '单价', 70, 7),
    ('DetailProdIn', 'Sums', '金额', 80, 8),
    ('DetailProdIn', 'ReMarks', '备注', 120, 9);

-- Line-grid layouts of the transfer and the stock count.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('DetailGsM', 'GoodsId', '商品编号', 90, 1),
    ('DetailGsM', 'GoodsName', '商品名称', 150, 2),
    ('DetailGsM', 'Standard', '规格', 70, 3),
    ('DetailGsM', 'Unit', '单位', 45, 4),
    ('DetailGsM', 'Quantity', '数量', 70, 5),
    ('DetailGsM', 'Price', '单价', 70, 6),
    ('DetailGsM', 'Sums', '金额', 80, 7),
    ('DetailGsM', 'Unit1', '辅助单位', 60, 8),
    ('DetailGsM', 'QtyUnit', '辅助数量', 70, 9),
    ('DetailGsM', 'ReMarks', '备注', 120, 10),
    ('DetailGsC', 'GoodsId', '商品编号', 90, 1),
    ('DetailGsC', 'GoodsName', '商品名称', 150, 2),
    ('DetailGsC', 'Standard', '规格', 70, 3),
    ('DetailGsC', 'Unit', '单位', 45, 4),
    ('DetailGsC', 'Quantity1', '帐面数量', 70, 5),
    ('DetailGsC', 'Quantity2', '盘点数量', 70, 6),
    ('DetailGsC', 'Quantity', '盈亏数量', 70, 7),
    ('DetailGsC', 'Price', '成本价', 70, 8),
    ('DetailGsC', 'Sums', '盈亏金额', 80, 9),
    ('DetailGsC', 'ReMarks', '备注', 120, 10);

-- Line-grid layouts of the assembly bill: parts out (upper grid), goods in.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('DetailComb1', 'GoodsId', '商品编号', 90, 1),
    ('DetailComb1', 'GoodsName', '商品名称', 150, 2),
    ('DetailComb1', 'Standard', '规格', 70, 3),
    ('DetailComb1', 'Unit', '单位', 45, 4),
    ('DetailComb1', 'StorageNo', '仓库编号', 70, 5),
    ('DetailComb1', 'StorageName', '仓库名称', 90, 6),
    ('DetailComb1', 'Quantity', '数量', 70, 7),
    ('DetailComb1', 'Price', '单价', 70, 8),
    ('DetailComb1', 'Sums', '金额', 80, 9),
    ('DetailComb1', 'Unit1', '辅助单位', 60, 10),
    ('DetailComb1', 'QtyUnit', '辅助数量', 70, 11),
    ('DetailComb1', 'ReMarks', '备注', 120, 12),
    ('DetailComb2', 'GoodsId', '商品编号', 90, 1),
    ('DetailComb2', 'GoodsName', '商品名称', 150, 2),
    ('DetailComb2', 'Standard', '规格', 70, 3),
    ('DetailComb2', 'Unit', '单位', 45, 4),
    ('DetailComb2', 'StorageNo', '仓库编号', 70, 5),
    ('DetailComb2', 'StorageName', '仓库名称', 90, 6),
    ('DetailComb2', 'Quantity', '数量', 70, 7),
    ('DetailComb2', 'Price', '单价', 70, 8),
    ('DetailComb2', 'Sums', '金额', 80, 9),
    ('DetailComb2', 'Unit1', '辅助单位', 60, 10),
    ('DetailComb2', 'QtyUnit', '辅助数量', 70, 11),
    ('DetailComb2', 'ReMarks', '备注', 120, 12);

-- Line-grid layout of the cost price adjustment.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('DetailChgPrice', 'GoodsId', '商品编号', 90, 1),
    ('DetailChgPrice', 'GoodsName', '商品名称', 150, 2),
    ('DetailChgPrice', 'Standard', '规格', 70, 3),
    ('DetailChgPrice', 'Unit', '单位', 45, 4),
    ('DetailChgPrice', 'Quantity', '数量', 70, 5),
    ('DetailChgPrice', 'Price1', '原成本价', 70, 6),
    ('DetailChgPrice', 'Price', '新成本价', 70, 7),
    ('DetailChgPrice', 'Sums', '金额', 80, 8),
    ('DetailChgPrice', 'Unit1', '辅助单位', 60, 9),
    ('DetailChgPrice', 'QtyUnit', '辅助数量', 70, 10),
    ('DetailChgPrice', 'ReMarks', '备注', 120, 11);

-- The sales issue's lines.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder)
SELECT 'DetailGsO', v.column1, v.column2, v.column3, v.column4
  FROM (VALUES
    ('GoodsId', '商品编号', 90, 1),
    ('GoodsName', '商品名称', 150, 2),
    ('Standard', '规格', 70, 3),
    ('Unit', '单位', 45, 4),
    ('StorageNo', '仓库编号', 70, 5),
    ('Quantity', '数量', 70, 6),
    ('Unit1', '辅助单位', 60, 7),
    ('QtyUnit', '辅助数量', 70, 8),
    ('Price', '单价', 70, 9),
    ('Rebate', '折扣', 55, 10),
    ('TaxRate', '税率', 55, 11),
    ('TaxSums', '税额', 70, 12),
    ('Sums', '金额', 80, 13),
    ('ReMarks', '备注', 120, 14)
  ) AS v;

-- The purchase and sales returns' lines.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder)
SELECT t.column1, v.column1, v.column2, v.column3, v.column4
  FROM (VALUES ('DetailGsInT'), ('DetailGsOutT')) AS t
  CROSS JOIN (VALUES
    ('GoodsId', '商品编号', 90, 1),
    ('GoodsName', '商品名称', 150, 2),
    ('Standard', '规格', 70, 3),
    ('Unit', '单位', 45, 4),
    ('StorageNo', '仓库编号', 70, 5),
    ('Quantity', '数量', 70, 6),
    ('Unit1', '辅助单位', 60, 7),
    ('QtyUnit', '辅助数量', 70, 8),
    ('Price', '单价', 70, 9),
    ('Rebate', '折扣', 55, 10),
    ('TaxRate', '税率', 55, 11),
    ('TaxSums', '税额', 70, 12),
    ('Sums', '金额', 80, 13),
    ('ReMarks', '备注', 120, 14)
  ) AS v;

-- The purchase and sales orders' lines.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder)
SELECT t.column1, v.column1, v.column2, v.column3, v.column4
  FROM (VALUES ('DetailOutOrder'), ('DetailInOrder')) AS t
  CROSS JOIN (VALUES
    ('GoodsId', '商品编号', 90, 1),
    ('GoodsName', '商品名称', 150, 2),
    ('Standard', '规格', 70, 3),
    ('Unit', '单位', 45, 4),
    ('Quantity', '数量', 70, 5),
    ('Unit1', '辅助单位', 60, 6),
    ('QtyUnit', '辅助数量', 70, 7),
    ('Price', '单价', 70, 8),
    ('Rebate', '折扣', 55, 9),
    ('TaxRate', '税率', 55, 10),
    ('TaxSums', '税额', 70, 11),
    ('Sums', '金额', 80, 12),
    ('BeQuantity', '已执行数量', 80, 13),
    ('ReMarks', '备注', 120, 14)
  ) AS v;
