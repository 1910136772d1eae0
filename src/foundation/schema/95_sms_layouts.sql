-- Window metadata of the SMS windows: captions, grid layouts of the top-up
-- list, the send-log query and the two multi-select partner pickers, and the
-- rights template rows of the account dialog and the password change.
-- Rows already present are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmSmsAddData', '短信充值'),
    ('FrmQryNtSend', '已发短信查询'),
    ('FrmNtSend', '短信发送'),
    ('FrmNtAcct', '帐户登记'),
    ('FrmSmsChgPass', '更改密码');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmSmsAddData', 'NtSendAdd', 0, '0'),
    ('FrmQryNtSend', 'QryNtSend', 0, '0');

INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey) VALUES
    ('FindClient1', 'IsSelect', '选择', 40, 1, 0),
    ('FindClient1', 'Id', '单位编号', 80, 2, 1),
    ('FindClient1', 'Name', '单位名称', 160, 3, 0),
    ('FindClient1', 'HTel', '手机', 100, 4, 0),
    ('FindClient1', 'Contact', '联系人', 70, 5, 0),
    ('FindClient1', 'Tel', '电话', 100, 6, 0),
    ('FindClient1', 'SortName', '类别', 80, 7, 0),
    ('FindSupplier1', 'IsSelect', '选择', 40, 1, 0),
    ('FindSupplier1', 'Id', '供应商编码', 80, 2, 1),
    ('FindSupplier1', 'Name', '供应商名称', 160, 3, 0),
    ('FindSupplier1', 'HTel', '手机', 100, 4, 0),
    ('FindSupplier1', 'Contact', '联系人', 70, 5, 0),
    ('FindSupplier1', 'Tel', '电话', 100, 6, 0),
    ('FindSupplier1', 'SortName', '类别', 80, 7, 0),
    ('NtSendAdd', 'AddDate', '充值日期', 90, 1, 0),
    ('NtSendAdd', 'AddQty', '充值条数', 80, 2, 0),
    ('NtSendAdd', 'AddSum', '充值金额', 90, 3, 0),
    ('NtSendAdd', 'Clerk', '经办人', 80, 4, 0),
    ('NtSendAdd', 'Remark', '备注', 200, 5, 0),
    ('QryNtSend', 'SendDate', '发送日期', 140, 1, 0),
    ('QryNtSend', 'HandTel', '手机号', 100, 2, 0),
    ('QryNtSend', 'UserName', '用户名', 85, 3, 0),
    ('QryNtSend', 'ClientName', '客户名', 160, 4, 0),
    ('QryNtSend', 'SendMome', '短信内容', 260, 5, 0),
    ('QryNtSend', 'Sender', '发送人', 70, 6, 0),
    ('QryNtSend', 'Remark', '发送结果', 100, 7, 0);

INSERT INTO UserModule (UseCode, ModuleId, ModuleName, OrderId, RBrow, RAdd, REdit, RDelete, RRun, RPrint, RFace, RCheck, RReCheck, Sortmst, Sortdlt)
SELECT v.column1, v.column2, v.column3, v.column4, '⊙','⊙','⊙','⊙','√','⊙','⊙','⊙','⊙', '辅助', ''
  FROM (VALUES
    ('000000', 'FrmNtAcct', '短信帐号登记', 130),
    ('000000', 'FrmSmsChgPass', '更改短信帐号密码', 131)
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM UserModule u WHERE u.UseCode = v.column1 AND u.ModuleId = v.column2);
