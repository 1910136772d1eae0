-- Captions and grid layouts of the month-end views. Rows already present
-- are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmMonstat', '月业务金额统计'),
    ('FrmMonGainstat', '月利润统计'),
    ('FrmMonAcctStat', '月资产统计');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmMonstat', 'QryMonstat', 1, '0'),
    ('FrmMonGainstat', 'QryMonGainstat', 1, '0'),
    ('FrmMonAcctStat', 'QryMonAcctStat', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryMonstat', 'Years', '年份', 50, 1),
    ('QryMonstat', 'Months', '月份', 40, 2),
    ('QryMonstat', 'Dates', '月结日期', 80, 3),
    ('QryMonstat', 'InSum', '进货金额', 80, 4),
    ('QryMonstat', 'InTSum', '进货退货', 80, 5),
    ('QryMonstat', 'OutSum', '销售金额', 80, 6),
    ('QryMonstat', 'OutTSum', '销售退货', 80, 7),
    ('QryMonstat', 'CostSum', '销售成本', 80, 8),
    ('QryMonstat', 'GraspSum', '销售毛利', 80, 9),
    ('QryMonstat', 'OtherInSum', '其他入仓', 80, 10),
    ('QryMonstat', 'OtherOutSum', '其他出仓', 80, 11),
    ('QryMonstat', 'ChgCostSum', '成本调价', 80, 12),
    ('QryMonstat', 'CheckSum', '盘点金额', 80, 13),
    ('QryMonstat', 'MoveCostSum', '调拨金额', 80, 14),
    ('QryMonstat', 'MatOutSum', '领料金额', 80, 15),
    ('QryMonstat', 'MatInSum', '退料金额', 80, 16),
    ('QryMonstat', 'ProdInSum', '产品入仓', 80, 17),
    ('QryMonstat', 'BorrInSum', '借货入仓', 80, 18),
    ('QryMonstat', 'BorrOutSum', '借货出仓', 80, 19),
    ('QryMonstat', 'StockSum', '库存金额', 80, 20),
    ('QryMonstat', 'GetSum', '收款金额', 80, 21),
    ('QryMonstat', 'PaySum', '付款金额', 80, 22),
    ('QryMonstat', 'FareSum', '费用金额', 80, 23),
    ('QryMonstat', 'OtherSum', '其他收入', 80, 24),
    ('QryMonstat', 'OtherOutCome', '其他支出', 80, 25),
    ('QryMonGainstat', 'Years', '年份', 50, 1),
    ('QryMonGainstat', 'Months', '月份', 40, 2),
    ('QryMonGainstat', 'Dates', '日期', 80, 3),
    ('QryMonGainstat', 'ItemName', '项目', 160, 4),
    ('QryMonGainstat', 'ItemSum', '本月金额', 90, 5),
    ('QryMonGainstat', 'TotalSum', '累计金额', 90, 6),
    ('QryMonAcctStat', 'Years', '年份', 50, 1),
    ('QryMonAcctStat', 'Months', '月份', 40, 2),
    ('QryMonAcctStat', 'ItemName', '项目', 160, 3),
    ('QryMonAcctStat', 'ItemSum', '本月金额', 90, 4),
    ('QryMonAcctStat', 'TotalSum', '累计金额', 90, 5);
