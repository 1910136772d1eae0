-- Captions and grid layouts of the gross profit queries and the sales
-- rankings. Rows already present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmOutGainDlt', '销售毛利明细'),
    ('FrmOutGain', '商品销售毛利'),
    ('FrmOutClientGain', '客户销售毛利'),
    ('FrmOutGoodsList', '商品销售排行榜'),
    ('FrmOutClientList', '客户销售排行榜'),
    ('FrmOutOperationerList', '业务员销售排行榜');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmOutGainDlt', 'QryOutGainDlt', 1, '0'),
    ('FrmOutGain', 'QryOutGain', 1, '0'),
    ('FrmOutClientGain', 'QryOutClientGain', 1, '0'),
    ('FrmOutGoodsList', 'QryOutGoodsList', 1, '0'),
    ('FrmOutClientList', 'QryOutClientList', 1, '0'),
    ('FrmOutOperationerList', 'QryOutOperationerList', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryOutGainDlt', 'Dates', '日期', 80, 1),
    ('QryOutGainDlt', 'BillNo', '单据编号', 110, 2),
    ('QryOutGainDlt', 'ClientName', '客户', 100, 3),
    ('QryOutGainDlt', 'GoodsId', '商品编号', 80, 4),
    ('QryOutGainDlt', 'GoodsName', '商品名称', 120, 5),
    ('QryOutGainDlt', 'Unit', '单位', 40, 6),
    ('QryOutGainDlt', 'Quantity', '数量', 60, 7),
    ('QryOutGainDlt', 'Sums', '金额', 80, 8),
    ('QryOutGainDlt', 'BackQty', '退货数量', 60, 9),
    ('QryOutGainDlt', 'BackSum', '退货金额', 80, 10),
    ('QryOutGainDlt', 'CostSum', '成本', 80, 11),
    ('QryOutGainDlt', 'BCostSum', '退货成本', 80, 12),
    ('QryOutGainDlt', 'GainSum', '毛利', 80, 13),
    ('QryOutGainDlt', 'GainRate', '毛利率%', 60, 14),

    ('QryOutGain', 'GoodsId', '商品编号', 80, 1),
    ('QryOutGain', 'GoodsName', '商品名称', 120, 2),
    ('QryOutGain', 'Unit', '单位', 40, 3),
    ('QryOutGain', 'Model', '型号', 70, 4),
    ('QryOutGain', 'Standard', '规格', 70, 5),
    ('QryOutGain', 'Quantity', '数量', 60, 6),
    ('QryOutGain', 'sums', '金额', 80, 7),
    ('QryOutGain', 'BackQty', '退货数量', 60, 8),
    ('QryOutGain', 'BackSum', '退货金额', 80, 9),
    ('QryOutGain', 'CostSum', '成本', 80, 10),
    ('QryOutGain', 'GainSum', '毛利', 80, 11),
    ('QryOutGain', 'GainRate', '毛利率%', 60, 12),

    ('QryOutClientGain', 'Client', '客户编号', 80, 1),
    ('QryOutClientGain', 'ClientName', '客户名称', 120, 2),
    ('QryOutClientGain', 'Quantity', '数量', 60, 3),
    ('QryOutClientGain', 'sums', '金额', 80, 4),
    ('QryOutClientGain', 'BackQty', '退货数量', 60, 5),
    ('QryOutClientGain', 'BackSum', '退货金额', 80, 6),
    ('QryOutClientGain', 'CostSum', '成本', 80, 7),
    ('QryOutClientGain', 'GainSum', '毛利', 80, 8),
    ('QryOutClientGain', 'GainRate', '毛利率%', 60, 9),

    ('QryOutGoodsList', 'GoodsId', '商品编号', 80, 1),
    ('QryOutGoodsList', 'GoodsName', '商品名称', 120, 2),
    ('QryOutGoodsList', 'Unit', '单位', 40, 3),
    ('QryOutGoodsList', 'Quantity', '净数量', 60, 4),
    ('QryOutGoodsList', 'Sums', '净金额', 80, 5),
    ('QryOutGoodsList', 'SumRate', '金额比例%', 70, 6),
    ('QryOutGoodsList', 'GainSum', '毛利', 80, 7),
    ('QryOutGoodsList', 'GainRate', '毛利比例%', 70, 8),

    ('QryOutClientList', 'Client', '客户编号', 80, 1),
    ('QryOutClientList', 'ClientName', '客户名称', 120, 2),
    ('QryOutClientList', 'Quantity', '净数量', 60, 3),
    ('QryOutClientList', 'Sums', '净金额', 80, 4),
    ('QryOutClientList', 'SumRate', '金额比例%', 70, 5),
    ('QryOutClientList', 'GainSum', '毛利', 80, 6),
    ('QryOutClientList', 'GainRate', '毛利比例%', 70, 7),

    ('QryOutOperationerList', 'Operationer', '业务员编号', 80, 1),
    ('QryOutOperationerList', 'OperationerName', '业务员', 100, 2),
    ('QryOutOperationerList', 'Quantity', '净数量', 60, 3),
    ('QryOutOperationerList', 'Sums', '净金额', 80, 4),
    ('QryOutOperationerList', 'SumRate', '金额比例%', 70, 5),
    ('QryOutOperationerList', 'GainSum', '毛利', 80, 6),
    ('QryOutOperationerList', 'GainRate', '毛利比例%', 70, 7);
