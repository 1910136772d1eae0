-- Captions and grid layouts of the daily and monthly sales statistics and
-- the monthly goods sales analysis. Rows already present are kept.

INSERT OR IGNORE INTO SystemModule (ModuleCode, ModuleName) VALUES
    ('FrmMonsaleStat', '月销售报表统计'),
    ('FrmYearsaleStat', '年销售报表统计'),
    ('FrmMonGsSale', '月商品销售分析');

INSERT OR IGNORE INTO ModuleTable (ModuleCode, TableCode, IsMaster, OrderNo) VALUES
    ('FrmMonsaleStat', 'QryMonsaleStat', 1, '0'),
    ('FrmYearsaleStat', 'QryYearsaleStat', 1, '0'),
    ('FrmMonGsSale', 'QryMonGsSale', 1, '0');

-- Layout code, field, caption, width, order.
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, IsKey,
                            IsVisible, isshow)
SELECT v.column1, v.column2, v.column3, v.column3, v.column4, v.column5, 0, 1, 1
  FROM (VALUES
    ('QryMonsaleStat', 'cYear', '年', 45, 1),
    ('QryMonsaleStat', 'cMonth', '月', 35, 2),
    ('QryMonsaleStat', 'cDay', '日', 35, 3),
    ('QryMonsaleStat', 'Sums', '销售金额', 90, 4),
    ('QryMonsaleStat', 'BackSum', '退货金额', 90, 5),
    ('QryMonsaleStat', 'NetSum', '净销售金额', 90, 6),
    ('QryMonsaleStat', 'CostSum', '销售成本', 90, 7),
    ('QryMonsaleStat', 'BCostSum', '退货成本', 90, 8),
    ('QryMonsaleStat', 'GainSum', '毛利金额', 90, 9),
    ('QryMonsaleStat', 'GainRate', '毛利率%', 90, 10),
    ('QryYearsaleStat', 'cyear', '年', 45, 1),
    ('QryYearsaleStat', 'cmonth', '月', 35, 2),
    ('QryYearsaleStat', 'Sums', '销售金额', 90, 3),
    ('QryYearsaleStat', 'BackSum', '退货金额', 90, 4),
    ('QryYearsaleStat', 'NetSum', '净销售金额', 90, 5),
    ('QryYearsaleStat', 'CostSum', '销售成本', 90, 6),
    ('QryYearsaleStat', 'BCostSum', '退货成本', 90, 7),
    ('QryYearsaleStat', 'GainSum', '毛利金额', 90, 8),
    ('QryYearsaleStat', 'GainRate', '毛利率%', 90, 9),
    ('QryMonGsSale', 'GoodsId', '商品编号', 80, 1),
    ('QryMonGsSale', 'GoodsName', '商品名称', 120, 2),
    ('QryMonGsSale', 'Model', '型号', 60, 3),
    ('QryMonGsSale', 'Standard', '规格', 60, 4),
    ('QryMonGsSale', 'Unit', '单位', 40, 5),
    ('QryMonGsSale', 'OutSum1', '金额|1月', 70, 6),
    ('QryMonGsSale', 'OutSum2', '金额|2月', 70, 7),
    ('QryMonGsSale', 'OutSum3', '金额|3月', 70, 8),
    ('QryMonGsSale', 'OutSum4', '金额|4月', 70, 9),
    ('QryMonGsSale', 'OutSum5', '金额|5月', 70, 10),
    ('QryMonGsSale', 'OutSum6', '金额|6月', 70, 11),
    ('QryMonGsSale', 'OutSum7', '金额|7月', 70, 12),
    ('QryMonGsSale', 'OutSum8', '金额|8月', 70, 13),
    ('QryMonGsSale', 'OutSum9', '金额|9月', 70, 14),
    ('QryMonGsSale', 'OutSum10', '金额|10月', 70, 15),
    ('QryMonGsSale', 'OutSum11', '金额|11月', 70, 16),
    ('QryMonGsSale', 'OutSum12', '金额|12月', 70, 17),
    ('QryMonGsSale', 'OutSumhj', '金额|合计', 80, 18),
    ('QryMonGsSale', 'OutQty1', '数量|1月', 60, 19),
    ('QryMonGsSale', 'OutQty2', '数量|2月', 60, 20),
    ('QryMonGsSale', 'OutQty3', '数量|3月', 60, 21),
    ('QryMonGsSale', 'OutQty4', '数量|4月', 60, 22),
    ('QryMonGsSale', 'OutQty5', '数量|5月', 60, 23),
    ('QryMonGsSale', 'OutQty6', '数量|6月', 60, 24),
    ('QryMonGsSale', 'OutQty7', '数量|7月', 60, 25),
    ('QryMonGsSale', 'OutQty8', '数量|8月', 60, 26),
    ('QryMonGsSale', 'OutQty9', '数量|9月', 60, 27),
    ('QryMonGsSale', 'OutQty10', '数量|10月', 60, 28),
    ('QryMonGsSale', 'OutQty11', '数量|11月', 60, 29),
    ('QryMonGsSale', 'OutQty12', '数量|12月', 60, 30),
    ('QryMonGsSale', 'OutQtyhj', '数量|合计', 70, 31)
  ) AS v
 WHERE NOT EXISTS (SELECT 1 FROM TableStructure t WHERE t.TableCode = v.column1);
