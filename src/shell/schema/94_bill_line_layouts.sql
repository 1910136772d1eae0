-- Line-grid layouts of the purchase and production receipts (screen
-- caption, print caption, width, order). Rows already present for a layout
-- are kept as they are.

INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT v.column1, v.column2, v.column3, v.column3, v.column4, v.column5, 0, 1, 1
  FROM (VALUES
    ('DetailGsIn', 'ItemIndex', '序号', 40, 1),
    ('DetailGsIn', 'GoodsId', '商品编号', 90, 2),
    ('DetailGsIn', 'GoodsName', '商品名称', 150, 3),
    ('DetailGsIn', 'Standard', '规格', 70, 4),
    ('DetailGsIn', 'Unit', '单位', 45, 5),
    ('DetailGsIn', 'StorageNo', '仓库编号', 70, 6),
    ('DetailGsIn', 'Quantity', '数量', 70, 7),
    ('DetailGsIn', 'Price', '单价', 70, 8),
    ('DetailGsIn', 'Rebate', '折扣', 55, 9),
    ('DetailGsIn', 'TaxRate', '税率', 55, 10),
    ('DetailGsIn', 'TaxSums', '税额', 70, 11),
    ('DetailGsIn', 'ysFare', '运费', 60, 12),
    ('DetailGsIn', 'Sums', '金额', 80, 13),
    ('DetailGsIn', 'ReMarks', '备注', 120, 14),
    ('DetailProdIn', 'ItemIndex', '序号', 40, 1),
    ('DetailProdIn', 'GoodsId', '商品编号', 90, 2),
    ('DetailProdIn', 'GoodsName', '商品名称', 150, 3),
    ('DetailProdIn', 'Standard', '规格', 70, 4),
    ('DetailProdIn', 'Unit', '单位', 45, 5),
    ('DetailProdIn', 'StorageNo', '仓库编号', 70, 6),
    ('DetailProdIn', 'Quantity', '数量', 70, 7),
    ('DetailProdIn', 'Price', '单价', 70, 8),
    ('DetailProdIn', 'Sums', '金额', 80, 9),
    ('DetailProdIn', 'ReMarks', '备注', 120, 10)
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure t WHERE t.TableCode = v.column1);
