-- Grid layouts of the pickers and the rows that remember the partner
-- pickers' search modes (ModuleTable.OrderNo). Rows already present for a
-- layout code are kept as they are.

INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey) VALUES
    ('FindSupplier', 'Id', '供应商编码', 90, 1, 1),
    ('FindSupplier', 'Name', '供应商名称', 180, 2, 0),
    ('FindSupplier', 'Tel', '电话', 100, 3, 0),
    ('FindSupplier', 'Contact', '联系人', 70, 4, 0),
    ('FindSupplier', 'SortName', '类别', 80, 5, 0),
    ('FindClient', 'Id', '单位编号', 90, 1, 1),
    ('FindClient', 'Name', '单位名称', 180, 2, 0),
    ('FindClient', 'SortName', '类别', 80, 3, 0),
    ('FindClient', 'Tel', '电话', 100, 4, 0),
    ('FindClient', 'Contact', '联系人', 70, 5, 0),
    ('FindClient', 'BeliveSum', '信用额度', 80, 6, 0),
    ('FindStorage', 'Id', '仓库编码', 90, 1, 1),
    ('FindStorage', 'Name', '仓库名称', 160, 2, 0),
    ('FindStorage', 'Remarks', '备注', 160, 3, 0),
    ('FindOperationer', 'Id', '编码', 80, 1, 1),
    ('FindOperationer', 'Name', '姓名', 100, 2, 0),
    ('FindOperationer', 'Department', '部门', 100, 3, 0),
    ('FindOperationer', 'Type', '类型', 80, 4, 0);

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmFindSupplier', 'FindSupplier', 0, '0'),
    ('FrmFindClient', 'FindClient', 0, '0');
