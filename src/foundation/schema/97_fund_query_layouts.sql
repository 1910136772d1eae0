-- Captions and grid layouts of the cash and bank queries: the account
-- journal, the account balances and the bank transfer list. Rows already
-- present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('frmBankDlt', '现金银行日记帐'),
    ('FrmOtherAccount', '帐户余额'),
    ('FrmOtherBankDlt', '存取款明细');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('frmBankDlt', 'QryBankDlt', 1, '0'),
    ('FrmOtherAccount', 'QryOtherAccount', 1, '0'),
    ('FrmOtherBankDlt', 'QryOtherBankDlt', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder) VALUES
    ('QryBankDlt', 'Dates', '日期', 85, 1),
    ('QryBankDlt', 'FundBillNo', '单号', 110, 2),
    ('QryBankDlt', 'OriginalNo', '票号', 80, 3),
    ('QryBankDlt', 'Brief', '摘要', 260, 4),
    ('QryBankDlt', 'GetSum', '收入金额', 90, 5),
    ('QryBankDlt', 'PaySum', '支出金额', 90, 6),
    ('QryBankDlt', 'Balance', '余额', 100, 7),
    ('QryOtherAccount', 'Id', '帐户', 160, 1),
    ('QryOtherAccount', 'BalanceSum', '余额', 120, 2),
    ('QryOtherBankDlt', 'Dates', '日期', 85, 1),
    ('QryOtherBankDlt', 'FundBillNo', '单号', 110, 2),
    ('QryOtherBankDlt', 'AccountNo1', '转出帐号', 100, 3),
    ('QryOtherBankDlt', 'AccountNo2', '转入帐号', 100, 4),
    ('QryOtherBankDlt', 'Sums', '金额', 90, 5),
    ('QryOtherBankDlt', 'ClerkName', '经办人', 80, 6),
    ('QryOtherBankDlt', 'OriginalNo', '票号', 80, 7),
    ('QryOtherBankDlt', 'Remarks', '摘要', 200, 8),
    ('QryOtherBankDlt', 'Operator', '操作员', 70, 9);
