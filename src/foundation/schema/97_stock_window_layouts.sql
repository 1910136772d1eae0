-- Captions and grid layouts of the current stock window and the start-up
-- alert's three lists. Rows already present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmStock', '实时库存查询(分仓)'),
    ('FrmMainAlert', '启动报警'),
    ('FrmStockZong', '实时库存查询(总仓)'),
    ('FrmStockCang', '实时库存金额');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmStock', 'QryStock', 1, '0'),
    ('FrmStockZong', 'QryStockZong', 1, '0'),
    ('FrmStockCang', 'QryStockCang', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryStock', 'GoodsId', '商品编号', 80, 1),
    ('QryStock', 'GoodsName', '商品名称', 130, 2),
    ('QryStock', 'Unit', '单位', 40, 3),
    ('QryStock', 'Model', '型号', 70, 4),
    ('QryStock', 'Standard', '规格', 70, 5),
    ('QryStock', 'StorageName', '仓库', 80, 6),
    ('QryStock', 'Quantity', '库存数量', 70, 7),
    ('QryStock', 'CostPrice', '单价', 70, 8),
    ('QryStock', 'CostSum', '金额', 80, 9),
    ('QryStock', 'Positions', '货位', 60, 10),
    ('QryStock', 'SupplierName', '供应商', 100, 11),
    ('QryStock', 'Factory', '产地', 70, 12),

    ('QryStockZong', 'GoodsId', '商品编号', 80, 1),
    ('QryStockZong', 'GoodsName', '商品名称', 130, 2),
    ('QryStockZong', 'Unit', '单位', 40, 3),
    ('QryStockZong', 'Model', '型号', 70, 4),
    ('QryStockZong', 'Standard', '规格', 70, 5),
    ('QryStockZong', 'Quantity', '库存数量', 70, 6),
    ('QryStockZong', 'Sums', '金额', 80, 7),
    ('QryStockZong', 'SupplierName', '供应商', 100, 8),
    ('QryStockZong', 'Factory', '产地', 70, 9),

    ('QryStockCang', 'StorageNo', '仓库编号', 80, 1),
    ('QryStockCang', 'StorageName', '仓库名称', 120, 2),
    ('QryStockCang', 'Quantity', '库存数量', 80, 3),
    ('QryStockCang', 'Sums', '库存金额', 100, 4),

    ('QryStkAlert2', 'GoodsId', '商品编号', 80, 1),
    ('QryStkAlert2', 'GoodsName', '商品名称', 130, 2),
    ('QryStkAlert2', 'Unit', '单位', 40, 3),
    ('QryStkAlert2', 'Model', '型号', 70, 4),
    ('QryStkAlert2', 'Standard', '规格', 70, 5),
    ('QryStkAlert2', 'StorageName', '仓库', 80, 6),
    ('QryStkAlert2', 'StockQty', '库存数量', 70, 7),
    ('QryStkAlert2', 'MinQuantity', '库存下限', 70, 8),
    ('QryStkAlert2', 'OverQty', '缺货数量', 70, 9),

    ('QryStkAlert1', 'GoodsId', '商品编号', 80, 1),
    ('QryStkAlert1', 'GoodsName', '商品名称', 130, 2),
    ('QryStkAlert1', 'Unit', '单位', 40, 3),
    ('QryStkAlert1', 'Model', '型号', 70, 4),
    ('QryStkAlert1', 'Standard', '规格', 70, 5),
    ('QryStkAlert1', 'StorageName', '仓库', 80, 6),
    ('QryStkAlert1', 'StockQty', '库存数量', 70, 7),
    ('QryStkAlert1', 'MaxQuantity', '库存上限', 70, 8),
    ('QryStkAlert1', 'OverQty', '超储数量', 70, 9),

    ('QryStkCost', 'GoodsId', '商品编号', 80, 1),
    ('QryStkCost', 'GoodsName', '商品名称', 130, 2),
    ('QryStkCost', 'Unit', '单位', 40, 3),
    ('QryStkCost', 'Model', '型号', 70, 4),
    ('QryStkCost', 'Standard', '规格', 70, 5),
    ('QryStkCost', 'StorageName', '仓库', 80, 6),
    ('QryStkCost', 'StockQty', '库存数量', 70, 7),
    ('QryStkCost', 'CostPrice', '成本价', 70, 8),
    ('QryStkCost', 'CostSum', '库存金额', 80, 9),
    ('QryStkCost', 'LastInprice', '最近进价', 70, 10),
    ('QryStkCost', 'DecPrice', '偏差单价', 70, 11),
    ('QryStkCost', 'DecRate', '偏差率', 60, 12),
    ('QryStkCost', 'DecSum', '偏差金额', 80, 13),
    ('QryStkCost', 'Factory', '产地', 70, 14);
