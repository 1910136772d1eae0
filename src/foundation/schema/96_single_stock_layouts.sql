-- Tables and line-grid layouts of the single-warehouse stock documents
-- (other receipt and issue, material issue and return, goods borrowed in
-- and lent out). Rows already present are kept as they are.

-- The windows' captions: the module names of the rights template.
INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmBillOtherIn', '其他入库'),
    ('FrmBillOtherOut', '其他出库'),
    ('FrmBillMatOut', '领料出库'),
    ('FrmBillMatIn', '退料入库'),
    ('FrmBillBorrIn', '借货入库'),
    ('FrmBillBorrOut', '借货出库');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmBillOtherIn', 'GoodsOtherIn', 1, '0'),
    ('FrmBillOtherIn', 'DetailOtherIn', 0, '1'),
    ('FrmBillOtherOut', 'GoodsOtherOut', 1, '0'),
    ('FrmBillOtherOut', 'DetailOtherOut', 0, '1'),
    ('FrmBillMatOut', 'GoodsMatOut', 1, '0'),
    ('FrmBillMatOut', 'DetailMatOut', 0, '1'),
    ('FrmBillMatIn', 'GoodsMatIn', 1, '0'),
    ('FrmBillMatIn', 'DetailMatIn', 0, '1'),
    ('FrmBillBorrIn', 'GoodsBorrIn', 1, '0'),
    ('FrmBillBorrIn', 'DetailBorrIn', 0, '1'),
    ('FrmBillBorrOut', 'GoodsBorrOut', 1, '0'),
    ('FrmBillBorrOut', 'DetailBorrOut', 0, '1');

-- The same columns for the six line tables: field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder)
SELECT t.column1, c.column1, c.column2, c.column3, c.column4
  FROM (VALUES ('DetailOtherIn'), ('DetailOtherOut'), ('DetailMatOut'), ('DetailMatIn'), ('DetailBorrIn'),
               ('DetailBorrOut')) AS t,
       (VALUES
    ('GoodsId', '商品编号', 90, 1),
    ('GoodsName', '商品名称', 150, 2),
    ('Standard', '规格', 70, 3),
    ('Unit', '单位', 45, 4),
    ('StorageNo', '仓库编号', 70, 5),
    ('Quantity', '数量', 70, 6),
    ('Price', '单价', 70, 7),
    ('Sums', '金额', 80, 8),
    ('QtyUnit', '辅助数量', 70, 9),
    ('ReMarks', '备注', 120, 10)
  ) AS c;
