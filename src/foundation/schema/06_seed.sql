-- Seed rows of a fresh account set.

-- The one parameter row; account-set creation replaces it with the typed
-- names and the chosen start date.
INSERT INTO AcctInfo (Acctname, CorpName, ReportTitle, VerNo) VALUES ('', '', '', 'ck201604');

-- The first user: the super user, without a password until one is set.
INSERT INTO SystemUser (UseCode, UseName, Passwords, Duty) VALUES ('admin', '系统管理员', '', '超级用户');

-- Bill-number prefixes. The numbering takes the first row whose BillCode
-- begins with the master table name, so every exact name comes before the
-- longer names it is a prefix of (GoodsIn before GoodsInT, GoodsInOrder and
-- GoodsIncome; GoodsOut before GoodsOutT, GoodsOutOrder and GoodsOutcome).
INSERT INTO BillType (BillCode, BillType) VALUES
    ('GoodsIn', 'JH'),
    ('GoodsInT', 'JT'),
    ('GoodsInOrder', 'JD'),
    ('GoodsIncome', 'QS'),
    ('GoodsOut', 'XS'),
    ('GoodsOutT', 'XT'),
    ('GoodsOutOrder', 'XD'),
    ('GoodsOutcome', 'QZ'),
    ('GoodsProdIn', 'CR'),
    ('GoodsMove', 'DB'),
    ('GoodsCheck', 'PD'),
    ('GoodsOtherIn', 'QJ'),
    ('GoodsOtherOut', 'QC'),
    ('GoodsMatOut', 'LC'),
    ('GoodsMatIn', 'LR'),
    ('GoodsBorrIn', 'JR'),
    ('GoodsBorrOut', 'JC'),
    ('GoodsChgPrice', 'TJ'),
    ('GoodsComb', 'ZC'),
    ('GoodsMix', 'PL'),
    ('GoodsPay', 'FK'),
    ('GoodsGet', 'SK'),
    ('GoodsFare', 'FY'),
    ('GoodsBank', 'YH');

-- One print format per document kind; its template is the file named by
-- ReportCode in the folder "Report", the kind's default is ReportClass.rmf.
INSERT INTO Reportbill (ReportCode, ReportName, ReportClass, OrderId) VALUES
    ('GoodsIn1', '采购入仓单', 'GoodsIn', 1),
    ('GoodsInT1', '采购退货单', 'GoodsInT', 1),
    ('GoodsInOrder1', '采购订单', 'GoodsInOrder', 1),
    ('GoodsOut1', '销售出仓单', 'GoodsOut', 1),
    ('GoodsOutT1', '销售退货单', 'GoodsOutT', 1),
    ('GoodsOutOrder1', '销售订单', 'GoodsOutOrder', 1),
    ('GoodsProdIn1', '产品入仓单', 'GoodsProdIn', 1),
    ('GoodsMove1', '调拨单', 'GoodsMove', 1),
    ('GoodsCheck1', '盘点单', 'GoodsCheck', 1),
    ('GoodsOtherIn1', '其他入仓单', 'GoodsOtherIn', 1),
    ('GoodsOtherOut1', '其他出仓单', 'GoodsOtherOut', 1),
    ('GoodsMatOut1', '领料出仓单', 'GoodsMatOut', 1),
    ('GoodsMatIn1', '退料入仓单', 'GoodsMatIn', 1),
    ('GoodsBorrIn1', '借货入仓单', 'GoodsBorrIn', 1),
    ('GoodsBorrOut1', '借货出仓单', 'GoodsBorrOut', 1),
    ('GoodsChgPrice1', '调价单', 'GoodsChgPrice', 1),
    ('GoodsComb1', '组拆单', 'GoodsComb', 1),
    ('GoodsMix1', '成品配料单', 'GoodsMix', 1),
    ('GoodsPay11', '付款单', 'GoodsPay1', 1),
    ('GoodsPay21', '预付款单', 'GoodsPay2', 1),
    ('GoodsGet11', '收款单', 'GoodsGet1', 1),
    ('GoodsGet21', '预收款单', 'GoodsGet2', 1),
    ('GoodsFare1', '费用单', 'GoodsFare', 1),
    ('GoodsInCome1', '其他收入单', 'GoodsInCome', 1),
    ('GoodsOutCome1', '其他支出单', 'GoodsOutCome', 1);
