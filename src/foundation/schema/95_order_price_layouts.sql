-- Captions and grid layouts of the order queries, the clerk sales
-- statistics and the purchase price analysis. The captions are the module
-- names of the rights template. Rows already present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmOutOrder', '销售订单查询'),
    ('FrmInOrder', '进货订单查询'),
    ('FrmOutOperationersa', '业务员销售统计'),
    ('FrmINSupPrice', '进货价格分析');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmOutOrder', 'QryOutOrder', 1, '0'),
    ('FrmInOrder', 'QryInOrder', 1, '0'),
    ('FrmOutOperationersa', 'QryOutOperationersa', 1, '0'),
    ('FrmINSupPrice', 'QryInSupPrice', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryOutOrder', 'Dates', '日期', 80, 1),
    ('QryOutOrder', 'BillNo', '订单编号', 110, 2),
    ('QryOutOrder', 'ClientName', '客户', 120, 3),
    ('QryOutOrder', 'GoodsId', '商品编号', 80, 4),
    ('QryOutOrder', 'GoodsName', '商品名称', 130, 5),
    ('QryOutOrder', 'Standard', '规格', 70, 6),
    ('QryOutOrder', 'Unit', '单位', 40, 7),
    ('QryOutOrder', 'Quantity', '订货数量', 70, 8),
    ('QryOutOrder', 'BeQuantity', '已出货数量', 80, 9),
    ('QryOutOrder', 'Price', '单价', 60, 10),
    ('QryOutOrder', 'Sums', '金额', 80, 11),
    ('QryOutOrder', 'GiveDate', '交货日期', 80, 12),
    ('QryOutOrder', 'OperationerName', '业务员', 60, 13),

    ('QryInOrder', 'Dates', '日期', 80, 1),
    ('QryInOrder', 'BillNo', '订单编号', 110, 2),
    ('QryInOrder', 'SupplierName', '供应商', 120, 3),
    ('QryInOrder', 'GoodsId', '商品编号', 80, 4),
    ('QryInOrder', 'GoodsName', '商品名称', 130, 5),
    ('QryInOrder', 'Standard', '规格', 70, 6),
    ('QryInOrder', 'Unit', '单位', 40, 7),
    ('QryInOrder', 'Quantity', '订货数量', 70, 8),
    ('QryInOrder', 'BeQuantity', '已到货数量', 80, 9),
    ('QryInOrder', 'Price', '单价', 60, 10),
    ('QryInOrder', 'Sums', '金额', 80, 11),
    ('QryInOrder', 'GiveDate', '交货日期', 80, 12),
    ('QryInOrder', 'OperationerName', '业务员', 60, 13),

    ('QryOutOperationersa', 'OperationerName', '业务员', 60, 1),
    ('QryOutOperationersa', 'Dates', '日期', 80, 2),
    ('QryOutOperationersa', 'BillNo', '单据编号', 110, 3),
    ('QryOutOperationersa', 'ClientName', '客户', 120, 4),
    ('QryOutOperationersa', 'GoodsName', '商品名称', 130, 5),
    ('QryOutOperationersa', 'Quantity', '数量', 60, 6),
    ('QryOutOperationersa', 'SaleSum', '销售金额', 80, 7),
    ('QryOutOperationersa', 'PaySum', '已收款', 80, 8),
    ('QryOutOperationersa', 'NotPaySum', '未收款', 80, 9),
    ('QryOutOperationersa', 'BackSum', '退货金额', 80, 10),
    ('QryOutOperationersa', 'CostSum', '成本', 80, 11),
    ('QryOutOperationersa', 'GraspSum', '毛利', 80, 12),

    ('QryInSupPrice', 'GoodsId', '商品编号', 80, 1),
    ('QryInSupPrice', 'GoodsName', '商品名称', 130, 2),
    ('QryInSupPrice', 'Standard', '规格', 70, 3),
    ('QryInSupPrice', 'Model', '型号', 70, 4),
    ('QryInSupPrice', 'Unit', '单位', 40, 5),
    ('QryInSupPrice', 'SupplierName', '供应商', 120, 6),
    ('QryInSupPrice', 'Price', '最近进价', 70, 7),
    ('QryInSupPrice', 'InDate', '进货日期', 80, 8),
    ('QryInSupPrice', 'Price2', '进价2', 70, 9),
    ('QryInSupPrice', 'InDate2', '日期2', 80, 10),
    ('QryInSupPrice', 'Price3', '进价3', 70, 11),
    ('QryInSupPrice', 'InDate3', '日期3', 80, 12),
    ('QryInSupPrice', 'Price4', '进价4', 70, 13),
    ('QryInSupPrice', 'InDate4', '日期4', 80, 14),
    ('QryInSupPrice', 'Price5', '进价5', 70, 15),
    ('QryInSupPrice', 'InDate5', '日期5', 80, 16);
