-- The batching bill's key and line-grid layout (screen caption, print
-- caption, width, order). Rows already present for a layout are kept.

INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT v.column1, v.column2, v.column3, v.column3, v.column4, v.column5, v.column6, 1, 1
  FROM (VALUES
    ('GoodsMix', 'BillNo', '单号', 100, 1, 1),
    ('DetailGsMix', 'GoodsId', '商品编号', 90, 1, 0),
    ('DetailGsMix', 'GoodsName', '商品名称', 150, 2, 0),
    ('DetailGsMix', 'Standard', '规格', 70, 3, 0),
    ('DetailGsMix', 'Unit', '单位', 45, 4, 0),
    ('DetailGsMix', 'StorageNo', '仓库编号', 70, 5, 0),
    ('DetailGsMix', 'Quantity', '数量', 70, 6, 0),
    ('DetailGsMix', 'QtyUnit', '辅数量', 60, 7, 0),
    ('DetailGsMix', 'Price', '单价', 70, 8, 0),
    ('DetailGsMix', 'Sums', '金额', 80, 9, 0),
    ('DetailGsMix', 'Remarks', '备注', 120, 10, 0)
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure t WHERE t.TableCode = v.column1);
