-- Captions and grid layouts of the voucher line queries and the expense
-- totals (the cross tables lay out their own columns). Rows already present
-- are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmFareDlt', '费用明细'),
    ('FrmInComeDlt', '其他收入明细'),
    ('FrmOutComeDlt', '其他支出明细'),
    ('FrmFareZong', '费用汇总'),
    ('FrmFareDept', '部门费用统计'),
    ('FrmFareOpr', '员工费用统计');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmFareDlt', 'QryFareDlt', 1, '0'),
    ('FrmInComeDlt', 'QryInComeDlt', 1, '0'),
    ('FrmOutComeDlt', 'QryOutComeDlt', 1, '0'),
    ('FrmFareZong', 'QryFareZong', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryFareDlt', 'Dates', '日期', 85, 1),
    ('QryFareDlt', 'FundBillNo', '单号', 110, 2),
    ('QryFareDlt', 'FareId', '费用类型', 90, 3),
    ('QryFareDlt', 'ItemSum', '金额', 90, 4),
    ('QryFareDlt', 'Brief', '摘要', 200, 5),
    ('QryFareDlt', 'Department', '部门', 80, 6),
    ('QryFareDlt', 'ClerkName', '经办人', 80, 7),
    ('QryFareDlt', 'AccountNo', '帐户', 90, 8),
    ('QryInComeDlt', 'Dates', '日期', 85, 1),
    ('QryInComeDlt', 'FundBillNo', '单号', 110, 2),
    ('QryInComeDlt', 'FareId', '收入类型', 90, 3),
    ('QryInComeDlt', 'ItemSum', '金额', 90, 4),
    ('QryInComeDlt', 'Brief', '摘要', 200, 5),
    ('QryInComeDlt', 'ClerkName', '经办人', 80, 6),
    ('QryInComeDlt', 'AccountNo', '帐户', 90, 7),
    ('QryOutComeDlt', 'Dates', '日期', 85, 1),
    ('QryOutComeDlt', 'FundBillNo', '单号', 110, 2),
    ('QryOutComeDlt', 'FareId', '支出类型', 90, 3),
    ('QryOutComeDlt', 'ItemSum', '金额', 90, 4),
    ('QryOutComeDlt', 'Brief', '摘要', 200, 5),
    ('QryOutComeDlt', 'ClerkName', '经办人', 80, 6),
    ('QryOutComeDlt', 'AccountNo', '帐户', 90, 7),
    ('QryFareZong', 'FareId', '费用类型', 120, 1),
    ('QryFareZong', 'ItemSum', '金额', 120, 2);
