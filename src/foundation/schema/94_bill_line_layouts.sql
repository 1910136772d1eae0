-- Line-grid layouts of the purchase and production receipts (screen
-- caption, print caption, width, order). Rows already present for a layout
-- are kept as they are.

INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT v.column1, v.column2, v.column3, v.column3, v.column4, v.column5, 0, 1, 1
  FROM (VALUES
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
    ('DetailProdIn', 'ReMarks', '备注', 120, 9)
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure t WHERE t.TableCode = v.column1);

-- The sales issue's lines.
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT 'DetailGsO', v.column1, v.column2, v.column2, v.column3, v.column4, 0, 1, 1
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
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure t WHERE t.TableCode = 'DetailGsO');

-- The purchase and sales returns' lines.
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT t.column1, v.column1, v.column2, v.column2, v.column3, v.column4, 0, 1, 1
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
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure x WHERE x.TableCode = t.column1);

-- The purchase and sales orders' lines.
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT t.column1, v.column1, v.column2, v.column2, v.column3, v.column4, 0, 1, 1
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
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure x WHERE x.TableCode = t.column1);
