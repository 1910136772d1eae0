-- Captions and grid layouts of the opening stock list and its entry window.
-- Rows already present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmFirstStock', '期初库存'),
    ('FrmBillFirstStock', '期初库存');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmFirstStock', 'QueryFirstStock', 0, '0');

-- Layout code, field, caption, width, order, key.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey) VALUES
    ('QueryFirstStock', 'Id', '序号', 50, 1, 1),
    ('QueryFirstStock', 'GoodsId', '商品编号', 90, 2, 0),
    ('QueryFirstStock', 'GoodsName', '商品名称', 150, 3, 0),
    ('QueryFirstStock', 'Standard', '规格', 70, 4, 0),
    ('QueryFirstStock', 'Unit', '单位', 45, 5, 0),
    ('QueryFirstStock', 'StorageNo', '仓库编号', 70, 6, 0),
    ('QueryFirstStock', 'StorageName', '仓库名称', 90, 7, 0),
    ('QueryFirstStock', 'Quantity', '数量', 70, 8, 0),
    ('QueryFirstStock', 'Price', '成本价', 70, 9, 0),
    ('QueryFirstStock', 'Sums', '金额', 80, 10, 0),
    ('QueryFirstStock', 'Remark', '备注', 120, 11, 0),

    ('FirstStock', 'GoodsId', '商品编号', 90, 1, 0),
    ('FirstStock', 'GoodsName', '商品名称', 150, 2, 0),
    ('FirstStock', 'Standard', '规格', 70, 3, 0),
    ('FirstStock', 'Unit', '单位', 45, 4, 0),
    ('FirstStock', 'StorageNo', '仓库编号', 70, 5, 0),
    ('FirstStock', 'Quantity', '数量', 70, 6, 0),
    ('FirstStock', 'Price', '成本价', 70, 7, 0),
    ('FirstStock', 'Sums', '金额', 80, 8, 0),
    ('FirstStock', 'Remark', '备注', 120, 9, 0);
