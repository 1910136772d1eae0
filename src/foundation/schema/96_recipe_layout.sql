-- The batching bill's key and line-grid layout (screen caption, print
-- caption, width, order). Rows already present for a layout are kept.

INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey) VALUES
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
    ('DetailGsMix', 'Remarks', '备注', 120, 10, 0);
