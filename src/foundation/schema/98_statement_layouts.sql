-- Captions and grid layouts of the profit statement, its line detail and
-- the financial position statement. Rows already present are kept.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmMonGainStat1', '利润表'),
    ('FrmMonGainDlt', '利润明细帐'),
    ('FrmMonAcctStat1', '资产负债表');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmMonGainStat1', 'QryMonGainStat1', 1, '0'),
    ('FrmMonGainDlt', 'QryMonGainDlt', 1, '0'),
    ('FrmMonAcctStat1', 'QryMonAcctStat1', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryMonGainStat1', 'ItemName', '项目', 220, 1),
    ('QryMonGainStat1', 'ItemSum', '金额', 120, 2),
    ('QryMonGainDlt', 'Dates', '日期', 80, 1),
    ('QryMonGainDlt', 'BillNo', '单据编号', 120, 2),
    ('QryMonGainDlt', 'Optype', '业务类型', 90, 3),
    ('QryMonGainDlt', 'AddSum', '增加金额', 100, 4),
    ('QryMonGainDlt', 'DecSum', '减少金额', 100, 5),
    ('QryMonAcctStat1', 'ItemName', '项目', 200, 1),
    ('QryMonAcctStat1', 'ItemSum', '期初金额', 120, 2),
    ('QryMonAcctStat1', 'TotalSum', '期末金额', 120, 3);
