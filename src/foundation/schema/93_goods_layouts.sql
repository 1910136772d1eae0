-- Caption and grid layouts of the goods list and the two goods pickers, and
-- the row that remembers the goods pickers' search mode
-- (ModuleTable.OrderNo of FrmFindGoods, shared by both pickers). Rows
-- already present for a layout code are kept as they are.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmGoodsData', '商品资料');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmGoodsData', 'Goods', 0, '0'),
    ('FrmFindGoods', 'FindGoods', 0, '0'),
    ('FrmFindGoodsA', 'FindGoodsA', 0, '0');

-- Layout code, field, caption, width, order, key, find input.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, IsKey, ColumnsType) VALUES
    ('Goods', 'Id', '商品编码', 90, 1, 1, 'Edit'),
    ('Goods', 'Name', '商品名称', 160, 2, 0, 'ComboBox'),
    ('Goods', 'Id1', '简码', 70, 3, 0, 'Edit'),
    ('Goods', 'Model', '型号', 80, 4, 0, 'Edit'),
    ('Goods', 'Standard', '规格', 80, 5, 0, 'Edit'),
    ('Goods', 'Unit', '单位', 45, 6, 0, 'Edit'),
    ('Goods', 'SortName', '类别', 80, 7, 0, ''),
    ('Goods', 'Barcode', '条形码', 100, 8, 0, 'Edit'),
    ('Goods', 'Brand', '品牌', 70, 9, 0, 'Edit'),
    ('Goods', 'Factory', '产地', 80, 10, 0, 'Edit'),
    ('Goods', 'Package', '包装', 60, 11, 0, ''),
    ('Goods', 'Positions', '货位', 60, 12, 0, 'Edit'),
    ('Goods', 'GsProp', '商品属性', 70, 13, 0, ''),
    ('Goods', 'Unit1', '辅助单位', 60, 14, 0, ''),
    ('Goods', 'QtyRate', '转换比例', 60, 15, 0, ''),
    ('Goods', 'InPrice', '进货参考价', 80, 16, 0, ''),
    ('Goods', 'SinglePrice', '零售参考价', 80, 17, 0, ''),
    ('Goods', 'BatchPrice', '批发参考价', 80, 18, 0, ''),
    ('Goods', 'SalePrice1', '销售参考价1', 80, 19, 0, ''),
    ('Goods', 'SalePrice2', '销售参考价2', 80, 20, 0, ''),
    ('Goods', 'MaxQuantity', '最高库存', 70, 21, 0, ''),
    ('Goods', 'MinQuantity', '最低库存', 70, 22, 0, ''),
    ('Goods', 'Supplier', '供应商编码', 80, 23, 0, 'Edit'),
    ('Goods', 'IsStop', '停用', 40, 24, 0, ''),
    ('Goods', 'Remarks', '备注', 150, 25, 0, 'Edit'),
    ('FindGoods', 'Id', '商品编码', 90, 1, 1, ''),
    ('FindGoods', 'Name', '商品名称', 160, 2, 0, ''),
    ('FindGoods', 'Model', '型号', 80, 3, 0, ''),
    ('FindGoods', 'Standard', '规格', 80, 4, 0, ''),
    ('FindGoods', 'Unit', '单位', 45, 5, 0, ''),
    ('FindGoods', 'Factory', '产地', 80, 6, 0, ''),
    ('FindGoods', 'SortName', '类别', 80, 7, 0, ''),
    ('FindGoods', 'Supplier', '供应商编码', 80, 8, 0, ''),
    ('FindGoods', 'Positions', '货位', 60, 9, 0, ''),
    ('FindGoodsA', 'IsSelect', '选定', 40, 1, 0, ''),
    ('FindGoodsA', 'Id', '商品编码', 90, 2, 1, ''),
    ('FindGoodsA', 'Name', '商品名称', 160, 3, 0, ''),
    ('FindGoodsA', 'Model', '型号', 80, 4, 0, ''),
    ('FindGoodsA', 'Standard', '规格', 80, 5, 0, ''),
    ('FindGoodsA', 'Unit', '单位', 45, 6, 0, ''),
    ('FindGoodsA', 'Quantity', '库存数', 70, 7, 0, ''),
    ('FindGoodsA', 'Factory', '产地', 80, 8, 0, ''),
    ('FindGoodsA', 'SortName', '类别', 80, 9, 0, ''),
    ('FindGoodsA', 'Supplier', '供应商', 80, 10, 0, ''),
    ('FindGoodsA', 'Positions', '货位', 60, 11, 0, ''),
    ('FindGoodsA', 'Remarks', '备注', 120, 12, 0, '');

-- The find dialog chooses a category in the category tree and matches its
-- key (and the keys below it) in SortCode; the grid shows the name instead.
INSERT INTO GridLayout (TableCode, ColumnsCode, Caption, Width, TableOrder, ColumnsType, IsVisible, isshow) VALUES
    ('Goods', 'SortCode', '类别', 80, 26, 'SpeedEdit', 0, 0);
