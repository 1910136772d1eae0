-- Captions and grid layouts of the stock ledger and the period stock
-- summary, and the caption of the stock distribution (which builds its
-- columns from the warehouses). A caption holding "|" is a title under a
-- group title. Rows already present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmStockDlt', '进销存明细帐'),
    ('FrmStockTotal', '进销存汇总帐'),
    ('FrmStockfb', '库存状况分布');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmStockDlt', 'QryStockDlt', 1, '0'),
    ('FrmStockTotal', 'QryStockTotal', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryStockDlt', 'OpType', '业务类型', 150, 1),
    ('QryStockDlt', 'Dates', '日期', 80, 2),
    ('QryStockDlt', 'BillNo', '单据编号', 110, 3),
    ('QryStockDlt', 'InQty', '入库|数量', 60, 4),
    ('QryStockDlt', 'InPrice', '入库|单价', 60, 5),
    ('QryStockDlt', 'InSum', '入库|金额', 80, 6),
    ('QryStockDlt', 'OutQty', '出库|数量', 60, 7),
    ('QryStockDlt', 'OutPrice', '出库|单价', 60, 8),
    ('QryStockDlt', 'OutSum', '出库|金额', 80, 9),
    ('QryStockDlt', 'StkQty', '结存|数量', 60, 10),
    ('QryStockDlt', 'StkSum', '结存|金额', 80, 11),
    ('QryStockDlt', 'Brief', '摘要', 150, 12),

    ('QryStockTotal', 'GoodsId', '商品编号', 80, 1),
    ('QryStockTotal', 'GoodsName', '商品名称', 130, 2),
    ('QryStockTotal', 'Unit', '单位', 40, 3),
    ('QryStockTotal', 'Model', '型号', 70, 4),
    ('QryStockTotal', 'Standard', '规格', 70, 5),
    ('QryStockTotal', 'FirstQty', '期初|数量', 60, 6),
    ('QryStockTotal', 'FirstSum', '期初|金额', 80, 7),
    ('QryStockTotal', 'InQty', '本期入库|数量', 60, 8),
    ('QryStockTotal', 'InSum', '本期入库|金额', 80, 9),
    ('QryStockTotal', 'OutQty', '本期出库|数量', 60, 10),
    ('QryStockTotal', 'OutSum', '本期出库|金额', 80, 11),
    ('QryStockTotal', 'StkQty', '期末结存|数量', 60, 12),
    ('QryStockTotal', 'StkSum', '期末结存|金额', 80, 13);
