-- Saved queries opened as views. Each joins a document's master and lines
-- (or a ledger) with the names of goods, partners, warehouses and employees;
-- windows add their own WHERE and ORDER BY. Partners of purchase and sales
-- documents are Client rows (a supplier chosen in a purchase is a Client row
-- marked as supplier); payments read the supplier register first.
-- IsSelect is a tick column for client-side copies and is always 0 here.

-- Purchase receipt lines.
CREATE VIEW QueryInDlt AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Supplier, p.Name AS SupplierName, p.Tel, p.Contact,
       p.SortCode AS PartnerSortCode, m.Operationer, o.Name AS OperationerName, m.FormType,
       m.AZhe, m.PaySum, m.DecSum, m.AccountNo, m.FundBillNo, m.CheckStr, m.isRk, m.isRed,
       m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode,
       g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums,
       a.CostPrice, a.CostSum, a.Rebate, a.TaxRate, a.TaxSums,
       IFNULL(a.Sums, 0) - IFNULL(a.TaxSums, 0) AS SingleSums, a.ysFare, a.OrderNo, a.BackQty,
       a.BackSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5,
       0 AS IsSelect
  FROM DetailGsIn a
  JOIN GoodsIn m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Supplier
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Purchase return lines.
CREATE VIEW QueryInBack AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Supplier, p.Name AS SupplierName, p.Tel, p.Contact,
       p.SortCode AS PartnerSortCode, m.Operationer, o.Name AS OperationerName, m.RefundType,
       m.BillInno, m.FormType, m.CheckStr, m.isRk, m.isRed, m.ChongNo, m.Confirms, a.GoodsId,
       g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode, g.Model, g.Standard,
       g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName, a.StorageNo,
       w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice, a.CostSum,
       a.Rebate, a.TaxRate, a.TaxSums, IFNULL(a.Sums, 0) - IFNULL(a.TaxSums, 0) AS SingleSums,
       a.OldBillNo, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5,
       0 AS IsSelect
  FROM DetailGsInT a
  JOIN GoodsInT m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Supplier
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Purchase order lines; BeQuantity is the quantity received so far.
CREATE VIEW QueryInOrder AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Supplier, p.Name AS SupplierName, p.Tel, p.Contact,
       p.SortCode AS PartnerSortCode, m.Operationer, o.Name AS OperationerName, m.GiveDate,
       m.GivePlace, m.PaySum, m.FundBillNo, m.AccountNo, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName,
       a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice,
       a.CostSum, a.Rebate, a.TaxRate, a.TaxSums,
       IFNULL(a.Sums, 0) - IFNULL(a.TaxSums, 0) AS SingleSums, a.BeQuantity, a.ReMarks,
       a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5, 0 AS IsSelect
  FROM DetailInOrder a
  JOIN GoodsInOrder m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Supplier
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Sales issue lines.
CREATE VIEW QueryOutDlt AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Client, p.Name AS ClientName, p.Tel, p.Contact,
       p.SortCode AS PartnerSortCode, p.SortCode AS ClientSort, m.Operationer, o.Name AS OperationerName, m.DeliAddr,
       m.FormType, m.AZhe, m.PaySum, m.DecSum, m.AccountNo, m.FundBillNo, m.limitday,
       m.CheckStr, m.isRk, m.isRed, m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName,
       g.Unit, g.Unit1, g.QtyRate, g.Barcode, g.Model, g.Standard, g.Factory, g.Brand,
       g.Package, g.Positions, g.SortCode, g.SortName, g.Supplier, a.StorageNo, w.Name AS StorageName,
       a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice, a.CostSum, a.Rebate, a.TaxRate,
       a.TaxSums, IFNULL(a.Sums, 0) - IFNULL(a.TaxSums, 0) AS SingleSums, a.OrderNo, a.BackQty,
       a.BackSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5,
       0 AS IsSelect
  FROM DetailGsO a
  JOIN GoodsOut m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Client
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Sales return lines.
CREATE VIEW QueryOutBack AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Client, p.Name AS ClientName, p.Tel, p.Contact,
       p.SortCode AS PartnerSortCode, p.SortCode AS ClientSort, m.Operationer, o.Name AS OperationerName, m.RefundType,
       m.BillOutNo, m.FormType, m.CheckStr, m.isRk, m.isRed, m.ChongNo, m.Confirms, a.GoodsId,
       g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode, g.Model, g.Standard,
       g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName, g.Supplier, a.StorageNo,
       w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice, a.CostSum,
       a.Rebate, a.TaxRate, a.TaxSums, IFNULL(a.Sums, 0) - IFNULL(a.TaxSums, 0) AS SingleSums,
       a.OldBillNo, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5,
       0 AS IsSelect
  FROM DetailGsOutT a
  JOIN GoodsOutT m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Client
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Sales order lines; BeQuantity is the quantity delivered so far.
CREATE VIEW QueryOutOrder AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Client, p.Name AS ClientName, p.Tel, p.Contact,
       p.SortCode AS PartnerSortCode, p.SortCode AS ClientSort, m.Operationer, o.Name AS OperationerName, m.GiveDate,
       m.GivePlace, m.PaySum, m.FundBillNo, m.AccountNo, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName, g.Supplier,
       a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice,
       a.CostSum, a.Rebate, a.TaxRate, a.TaxSums,
       IFNULL(a.Sums, 0) - IFNULL(a.TaxSums, 0) AS SingleSums, a.BeQuantity, a.ReMarks,
       a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5, 0 AS IsSelect
  FROM DetailOutOrder a
  JOIN GoodsOutOrder m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Client
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Production receipt lines.
CREATE VIEW QueryProdIn AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName,
       a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice,
       a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5,
       0 AS IsSelect
  FROM DetailProdIn a
  JOIN GoodsProdIn m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Transfer lines: out of StorageNo1, into StorageNo2.
CREATE VIEW QueryMove AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName,
       a.StorageNo1, w1.Name AS StorageName1, a.StorageNo2, w2.Name AS StorageName2, a.Quantity,
       a.QtyUnit, a.Price, a.Sums, a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2,
       a.Remarks3, a.Remarks4, a.Remarks5, 0 AS IsSelect
  FROM DetailGsM a
  JOIN GoodsMove m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w1 ON w1.Id = a.StorageNo1
  LEFT JOIN Storage w2 ON w2.Id = a.StorageNo2;

-- Stock count lines.
CREATE VIEW QueryCheck AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName,
       a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice,
       a.CostSum, a.Quantity1, a.Quantity2, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3,
       a.Remarks4, a.Remarks5, 0 AS IsSelect
  FROM DetailGsC a
  JOIN GoodsCheck m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Other receipt lines.
CREATE VIEW QueryOtherIn AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.TypeIn, m.CheckStr, m.isRk, m.isRed,
       m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode,
       g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums,
       a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4,
       a.Remarks5, 0 AS IsSelect
  FROM DetailOtherIn a
  JOIN GoodsOtherIn m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Other issue lines.
CREATE VIEW QueryOtherOut AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.TypeOut, m.CheckStr, m.isRk, m.isRed,
       m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode,
       g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums,
       a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4,
       a.Remarks5, 0 AS IsSelect
  FROM DetailOtherOut a
  JOIN GoodsOtherOut m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Material issue lines.
CREATE VIEW QueryMatOut AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName,
       a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice,
       a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5,
       0 AS IsSelect
  FROM DetailMatOut a
  JOIN GoodsMatOut m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Material return lines.
CREATE VIEW QueryMatIn AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName,
       a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice,
       a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4, a.Remarks5,
       0 AS IsSelect
  FROM DetailMatIn a
  JOIN GoodsMatIn m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Borrowed-in lines.
CREATE VIEW QueryBorrIn AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.TypeIn, m.CheckStr, m.isRk, m.isRed,
       m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode,
       g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums,
       a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4,
       a.Remarks5, 0 AS IsSelect
  FROM DetailBorrIn a
  JOIN GoodsBorrIn m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Lent-out lines.
CREATE VIEW QueryBorrOut AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.TypeOut, m.CheckStr, m.isRk, m.isRed,
       m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode,
       g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums,
       a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4,
       a.Remarks5, 0 AS IsSelect
  FROM DetailBorrOut a
  JOIN GoodsBorrOut m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Cost price adjustment lines: Price1 before, Price after.
CREATE VIEW QueryChgPrice AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.CheckStr, m.isRk, m.isRed, m.ChongNo,
       m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1, g.QtyRate, g.Barcode,
       g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions, g.SortCode, g.SortName,
       a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit, a.Price, a.Sums, a.CostPrice,
       a.CostSum, a.Price1, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3, a.Remarks4,
       a.Remarks5, 0 AS IsSelect
  FROM DetailChgPrice a
  JOIN GoodsChgPrice m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Assembly and disassembly: goods taken out of stock.
CREATE VIEW QueryCombOut AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.TotalInSum, m.TotalOutSum, m.CheckStr,
       m.isRk, m.isRed, m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1,
       g.QtyRate, g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions,
       g.SortCode, g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit,
       a.Price, a.Sums, a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3,
       a.Remarks4, a.Remarks5, 0 AS IsSelect, m.Clerk AS Operationer, o.Name AS OperationerName
  FROM DetailComb1 a
  JOIN GoodsComb m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Assembly and disassembly: goods put into stock.
CREATE VIEW QueryCombIn AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Clerk, o.Name AS ClerkName, m.TotalInSum, m.TotalOutSum, m.CheckStr,
       m.isRk, m.isRed, m.ChongNo, m.Confirms, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1,
       g.QtyRate, g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions,
       g.SortCode, g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit,
       a.Price, a.Sums, a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3,
       a.Remarks4, a.Remarks5, 0 AS IsSelect, m.Clerk AS Operationer, o.Name AS OperationerName
  FROM DetailComb2 a
  JOIN GoodsComb m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Batching bill lines: the components of one unit batch of ProcGoodsId.
CREATE VIEW QueryMix AS
SELECT a.Id, a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Operator, m.Department, m.Remark,
       m.TotalSum, m.Operationer, o.Name AS OperationerName, m.ProcGoodsId, m.ProcQty,
       m.ProcPrice, pg.Name AS ProcGoodsName, a.GoodsId, g.Name AS GoodsName, g.Unit, g.Unit1,
       g.QtyRate, g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.Package, g.Positions,
       g.SortCode, g.SortName, a.StorageNo, w.Name AS StorageName, a.Quantity, a.QtyUnit,
       a.Price, a.Sums, a.CostPrice, a.CostSum, a.ReMarks, a.Remarks1, a.Remarks2, a.Remarks3,
       a.Remarks4, a.Remarks5, 0 AS IsSelect
  FROM DetailGsMix a
  JOIN GoodsMix m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo
  LEFT JOIN Goods pg ON pg.Id = m.ProcGoodsId;


-- Sales lines with their cost; BackQty and BackSum are what was returned
-- against the line, BCostSum the cost of that return.
CREATE VIEW QueryOutGain AS
SELECT q.Id, q.BillNo, q.ItemIndex, q.Dates, q.OriginalNo, q.Operator, q.Department, q.Client, q.ClientName,
       q.ClientSort, q.Operationer, q.OperationerName, q.CheckStr, q.isRk, q.isRed, q.GoodsId, q.GoodsName, q.Unit,
       q.Barcode, q.Model, q.Standard, q.Factory, q.Brand, q.SortCode, q.SortName, q.Supplier, q.StorageNo,
       q.StorageName, q.Quantity, q.Price, q.Sums, q.TaxSums, q.CostPrice, q.CostSum, q.BackQty, q.BackSum,
       IFNULL(d.BCostSum, 0) AS BCostSum
  FROM QueryOutDlt q
  JOIN DetailGsO d ON d.Id = q.Id;

-- Sales per clerk: one row per issue line with its amount (SaleSum), its
-- cost and gross profit (GraspSum). The bill's payment (PaySum) and what is
-- still open of it (NotPaySum = total - paid - discount) stand on the bill's
-- first line only, so sums per clerk count each bill once (the first line
-- found through the lines' index, so a range of dates reads only its own
-- bills' lines). Returns are the
-- return documents' own lines, by the return's date, clerk and client,
-- whether or not they name a returned bill: BackQty and BackSum what came
-- back, BCostSum its cost, which the gross profit gives back. The figures
-- of both parts are written as decimals, so that a reader typing its
-- columns by their first row keeps the fractions of the rows after it,
-- whichever part that row comes from (a return dated before every sale
-- comes first in date order).
CREATE VIEW QueryOperationer AS
SELECT q.Id, q.BillNo, q.ItemIndex, q.Dates, q.OriginalNo, q.Department, q.Client, q.ClientName, q.ClientSort,
       q.Operationer, q.OperationerName, q.GoodsId, q.GoodsName, q.Unit, q.Barcode, q.Model, q.Standard, q.Factory,
       q.Brand, q.SortCode, q.SortName, q.Supplier, q.StorageNo, q.StorageName, q.Quantity, q.Price,
       IFNULL(q.Sums, 0.0) AS SaleSum, 0.0 AS BackQty, 0.0 AS BackSum, IFNULL(q.CostSum, 0.0) AS CostSum,
       0.0 AS BCostSum, IFNULL(q.Sums, 0.0) - IFNULL(q.CostSum, 0.0) AS GraspSum,
       CASE WHEN (SELECT MIN(f.Id) FROM DetailGsO f WHERE f.BillNo = q.BillNo) = q.Id
            THEN IFNULL(m.PaySum, 0.0) ELSE 0.0 END AS PaySum,
       CASE WHEN (SELECT MIN(f.Id) FROM DetailGsO f WHERE f.BillNo = q.BillNo) = q.Id
            THEN IFNULL(m.TotalSum, 0.0) - IFNULL(m.PaySum, 0.0) - IFNULL(m.DecSum, 0.0)
            ELSE 0.0 END AS NotPaySum
  FROM QueryOutDlt q
  JOIN GoodsOut m ON m.BillNo = q.BillNo
UNION ALL
SELECT r.Id, r.BillNo, r.ItemIndex, r.Dates, r.OriginalNo, r.Department, r.Client, r.ClientName, r.ClientSort,
       r.Operationer, r.OperationerName, r.GoodsId, r.GoodsName, r.Unit, r.Barcode, r.Model, r.Standard, r.Factory,
       r.Brand, r.SortCode, r.SortName, r.Supplier, r.StorageNo, r.StorageName, 0.0, r.Price,
       0.0, IFNULL(r.Quantity, 0.0), IFNULL(r.Sums, 0.0), 0.0, IFNULL(r.CostSum, 0.0),
       IFNULL(r.CostSum, 0.0) - IFNULL(r.Sums, 0.0), 0.0, 0.0
  FROM QueryOutBack r;

-- Sales per month of goods, and per day.

-- Sales issue lines of the computer's present calendar year, the amount and
-- quantity of each line in the column of its month (returns not counted).
CREATE VIEW QueryMonGsSale AS
SELECT q.GoodsId, q.GoodsName, q.Model, q.Standard, q.Unit,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 1 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum1,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 2 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum2,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 3 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum3,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 4 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum4,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 5 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum5,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 6 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum6,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 7 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum7,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 8 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum8,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 9 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum9,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 10 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum10,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 11 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum11,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 12 THEN IFNULL(q.Sums, 0) ELSE 0 END AS OutSum12,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 1 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty1,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 2 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty2,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 3 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty3,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 4 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty4,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 5 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty5,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 6 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty6,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 7 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty7,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 8 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty8,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 9 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty9,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 10 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty10,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 11 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty11,
       CASE WHEN CAST(strftime('%m', q.Dates) AS INTEGER) = 12 THEN IFNULL(q.Quantity, 0) ELSE 0 END AS OutQty12
  FROM QueryOutDlt q
 WHERE q.Dates >= strftime('%Y', 'now', 'localtime') || '-01-01'
   AND q.Dates < printf('%04d-01-01', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) + 1);

-- Sales and sales returns by day: an issue line on its issue date (Sums,
-- CostSum) and a return line on its own date (BackSum, BCostSum), each
-- counted once.
CREATE VIEW QueryDateStat AS
SELECT CAST(strftime('%Y', Dates) AS INTEGER) AS cyear,
       CAST(strftime('%m', Dates) AS INTEGER) AS cmonth,
       CAST(strftime('%d', Dates) AS INTEGER) AS cDay,
       Dates, BillNo, Client, ClientName, Operationer, OperationerName, Department, GoodsId,
       GoodsName, SortCode, Model, Standard, StorageNo, StorageName, Quantity,
       IFNULL(Sums, 0) AS Sums, IFNULL(CostSum, 0) AS CostSum, 0 AS BackQty, 0 AS BackSum, 0 AS BCostSum
  FROM QueryOutDlt
UNION ALL
SELECT CAST(strftime('%Y', Dates) AS INTEGER),
       CAST(strftime('%m', Dates) AS INTEGER),
       CAST(strftime('%d', Dates) AS INTEGER),
       Dates, BillNo, Client, ClientName, Operationer, OperationerName, Department, GoodsId,
       GoodsName, SortCode, Model, Standard, StorageNo, StorageName, 0,
       0, 0, Quantity, IFNULL(Sums, 0), IFNULL(CostSum, 0)
  FROM QueryOutBack;

-- Purchase price analysis: the prices remembered per goods and supplier,
-- one row per remembered price (Slot 1 the newest, Price and InDate), each
-- with the prices remembered before it (Price2 and InDate2 the one before,
-- and so on), so a row shows the memory as it stood when its price was the
-- newest; with the goods' and the supplier's names. A slot without a date
-- holds no price.
CREATE VIEW QuerySupPrice AS
SELECT sp.Supplier, p.Name AS SupplierName, sp.GoodsId, g.Name AS GoodsName, g.Unit, g.Barcode, g.Model,
       g.Standard, g.Factory, g.Brand, g.SortCode, g.SortName, sp.Slot, sp.Price, sp.InDate, sp.Price2, sp.InDate2,
       sp.Price3, sp.InDate3, sp.Price4, sp.InDate4, sp.Price5, sp.InDate5, sp.avrgprice
  FROM (SELECT Supplier, GoodsId, 1 AS Slot, Price, InDate, Price2, InDate2, Price3, InDate3, Price4, InDate4,
               Price5, InDate5, avrgprice
          FROM SupplierPrice WHERE IFNULL(InDate, '') <> ''
        UNION ALL
        SELECT Supplier, GoodsId, 2, Price2, InDate2, Price3, InDate3, Price4, InDate4, Price5, InDate5, 0, NULL,
               avrgprice
          FROM SupplierPrice WHERE IFNULL(InDate2, '') <> ''
        UNION ALL
        SELECT Supplier, GoodsId, 3, Price3, InDate3, Price4, InDate4, Price5, InDate5, 0, NULL, 0, NULL, avrgprice
          FROM SupplierPrice WHERE IFNULL(InDate3, '') <> ''
        UNION ALL
        SELECT Supplier, GoodsId, 4, Price4, InDate4, Price5, InDate5, 0, NULL, 0, NULL, 0, NULL, avrgprice
          FROM SupplierPrice WHERE IFNULL(InDate4, '') <> ''
        UNION ALL
        SELECT Supplier, GoodsId, 5, Price5, InDate5, 0, NULL, 0, NULL, 0, NULL, 0, NULL, avrgprice
          FROM SupplierPrice WHERE IFNULL(InDate5, '') <> '') sp
  LEFT JOIN Client p ON p.Id = sp.Supplier
  LEFT JOIN Goods g ON g.Id = sp.GoodsId;

-- Purchases and their returns, one row per receipt line (InQty, InSum) or
-- return line (BackQty, BackSum), with the supplier's card.
CREATE VIEW QueryBuyBack AS
SELECT a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Department, m.Supplier,
       p.Name AS SupplierName, p.Tel, p.Contact, p.PostCode AS Postcode, p.BankNo, p.TaxNo,
       m.Operationer, o.Name AS OperationerName, a.GoodsId, g.Name AS GoodsName, g.Unit,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.SortCode, a.StorageNo,
       w.Name AS StorageName, a.Quantity AS InQty, a.Sums AS InSum, 0 AS BackQty, 0 AS BackSum
  FROM DetailGsIn a
  JOIN GoodsIn m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Supplier
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo
UNION ALL
SELECT a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Department, m.Supplier,
       p.Name, p.Tel, p.Contact, p.PostCode, p.BankNo, p.TaxNo,
       m.Operationer, o.Name, a.GoodsId, g.Name, g.Unit,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.SortCode, a.StorageNo,
       w.Name, 0, 0, a.Quantity, a.Sums
  FROM DetailGsInT a
  JOIN GoodsInT m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Supplier
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Sales and their returns, one row per issue line (OutQty, OutSum) or
-- return line (BackQty, BackSum), with the client's card.
CREATE VIEW QuerySaleBack AS
SELECT a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Department, m.Client,
       p.Name AS ClientName, p.SortCode AS ClientSort, p.Tel, p.Contact, p.PostCode AS Postcode, p.BankNo, p.TaxNo,
       m.Operationer, o.Name AS OperationerName, a.GoodsId, g.Name AS GoodsName, g.Unit,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.SortCode, g.Supplier, a.StorageNo,
       w.Name AS StorageName, a.Quantity AS OutQty, a.Sums AS OutSum, 0 AS BackQty, 0 AS BackSum
  FROM DetailGsO a
  JOIN GoodsOut m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Client
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo
UNION ALL
SELECT a.BillNo, a.ItemIndex, m.Dates, m.OriginalNo, m.Department, m.Client,
       p.Name, p.SortCode, p.Tel, p.Contact, p.PostCode, p.BankNo, p.TaxNo,
       m.Operationer, o.Name, a.GoodsId, g.Name, g.Unit,
       g.Barcode, g.Model, g.Standard, g.Factory, g.Brand, g.SortCode, g.Supplier, a.StorageNo,
       w.Name, 0, 0, a.Quantity, a.Sums
  FROM DetailGsOutT a
  JOIN GoodsOutT m ON m.BillNo = a.BillNo
  LEFT JOIN Client p ON p.Id = m.Client
  LEFT JOIN Operationer o ON o.Id = m.Operationer
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Material issues (Quantity, Sums) with material returns (BackQty, BackSum).
CREATE VIEW QueryMatOutIn AS
-- Every row carries numbers in both pairs: the summaries subtract them.
SELECT a.BillNo, a.ItemIndex, m.Dates, m.Department, m.Clerk, a.GoodsId, g.Name AS GoodsName,
       g.Unit, g.Model, g.Standard, g.Factory, g.Brand, g.SortCode, a.StorageNo,
       w.Name AS StorageName, COALESCE(a.Quantity, 0) AS Quantity, COALESCE(a.Sums, 0) AS Sums,
       0 AS BackQty, 0 AS BackSum, m.OriginalNo, g.Barcode, o.Name AS ClerkName
  FROM DetailMatOut a
  JOIN GoodsMatOut m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo
UNION ALL
SELECT a.BillNo, a.ItemIndex, m.Dates, m.Department, m.Clerk, a.GoodsId, g.Name,
       g.Unit, g.Model, g.Standard, g.Factory, g.Brand, g.SortCode, a.StorageNo,
       w.Name, 0, 0, COALESCE(a.Quantity, 0), COALESCE(a.Sums, 0), m.OriginalNo, g.Barcode, o.Name
  FROM DetailMatIn a
  JOIN GoodsMatIn m ON m.BillNo = a.BillNo
  LEFT JOIN Operationer o ON o.Id = m.Clerk
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Goods borrowed in (Inqty, InSum) and lent out (OutQty, OutSum).
CREATE VIEW QueryBorrInOut AS
SELECT a.BillNo, a.ItemIndex, m.Dates, m.Department, m.Clerk, m.TypeIn AS TypeName,
       a.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Factory, g.Brand,
       g.SortCode, a.StorageNo, w.Name AS StorageName, a.Quantity AS Inqty, a.Sums AS InSum,
       0 AS OutQty, 0 AS OutSum, m.TypeIn AS Type, g.Barcode, m.OriginalNo
  FROM DetailBorrIn a
  JOIN GoodsBorrIn m ON m.BillNo = a.BillNo
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo
UNION ALL
SELECT a.BillNo, a.ItemIndex, m.Dates, m.Department, m.Clerk, m.TypeOut,
       a.GoodsId, g.Name, g.Unit, g.Model, g.Standard, g.Factory, g.Brand,
       g.SortCode, a.StorageNo, w.Name, 0, 0, a.Quantity, a.Sums, m.TypeOut, g.Barcode, m.OriginalNo
  FROM DetailBorrOut a
  JOIN GoodsBorrOut m ON m.BillNo = a.BillNo
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Stock rows with goods, warehouse and usual-supplier names.
CREATE VIEW QueryStock AS
SELECT s.Id, s.GoodsId, g.Name AS GoodsName, g.Id1, g.Unit, g.Unit1, g.QtyRate, g.Model,
       g.Standard, g.Factory, g.Brand, g.Barcode, g.Package, g.Positions, g.SortCode AS Sortcode,
       g.SortName, g.GsProp, g.IsStop, g.Supplier, c.Name AS SupplierName, s.StorageNo,
       w.Name AS StorageName, s.Quantity, s.CostPrice, s.CostSum, s.LastInPrice AS LastInprice,
       g.InPrice, g.SinglePrice, g.BatchPrice, g.SalePrice1, g.SalePrice2, g.MaxQuantity,
       g.MinQuantity, s.FirstQty, s.FirstPrice, s.FirstSum, s.OrdInQty, s.OrdOutQty, g.PY,
       g.WB, g.WBH, g.Remarks
  FROM GoodsStock s
  LEFT JOIN Goods g ON g.Id = s.GoodsId
  LEFT JOIN Storage w ON w.Id = s.StorageNo
  LEFT JOIN Client c ON c.Id = g.Supplier;

-- Stock ledger rows with goods and warehouse names.
CREATE VIEW QueryInOutDlt AS
SELECT a.Id, a.Dates, a.BillNo, a.ItemIndex, a.OpType, a.GoodsId, g.Name AS GoodsName, g.Unit,
       g.Model, g.Standard, g.Factory, g.Brand, g.SortCode, a.StorageNo, w.Name AS StorageName,
       a.InQty, a.Inprice AS InPrice, a.InCostSum, a.InSum, a.OutQty, a.OutPrice, a.OutCostSum,
       a.OutSum, a.Brief, a.Client, a.ClientName
  FROM GsInOutDlt a
  LEFT JOIN Goods g ON g.Id = a.GoodsId
  LEFT JOIN Storage w ON w.Id = a.StorageNo;

-- Goods with the usual supplier's name.
CREATE VIEW QueryGoods AS
SELECT g.AutoId, g.Id, g.Id1, g.Name, g.Unit, g.Unit1, g.QtyRate, g.Model, g.Standard,
       g.Factory, g.Brand, g.Barcode, g.Package, g.Positions, g.GsProp, g.SortCode AS Sortcode,
       g.SortName, g.Supplier, c.Name AS SupplierName, g.InPrice, g.SinglePrice, g.BatchPrice,
       g.SalePrice1, g.SalePrice2, g.AvePrice, g.LastInPrice, g.LastSalePrice, g.MaxQuantity,
       g.MinQuantity, g.Remarks, g.IsStop, g.PY, g.WB, g.WBH, 0 AS IsSelect
  FROM Goods g
  LEFT JOIN Client c ON c.Id = g.Supplier;

-- Opening stock rows with goods and warehouse names. The opening-stock row
-- dialog edits Quantity, Price, Sums and Remark through this view.
CREATE VIEW QueryFirstStock AS
SELECT f.Id, f.GoodsId, g.Name AS GoodsName, g.Unit, g.Model, g.Standard, g.Factory, g.Brand,
       g.Barcode, g.SortCode, g.SortName, f.StorageNo, w.Name AS StorageName, f.Quantity,
       f.Price, f.Sums, f.Remark
  FROM FirstStock f
  LEFT JOIN Goods g ON g.Id = f.GoodsId
  LEFT JOIN Storage w ON w.Id = f.StorageNo;

CREATE TRIGGER tr_QueryFirstStock_Update INSTEAD OF UPDATE ON QueryFirstStock
BEGIN
    UPDATE FirstStock
       SET Quantity = NEW.Quantity, Price = NEW.Price, Sums = NEW.Sums, Remark = NEW.Remark
     WHERE Id = OLD.Id;
END;

-- Statement lines of clients: GetSum raises what the client owes (sales
-- issues; returns negative), PaySum lowers it (receipts and discounts). A
-- transfer of an advance onto bills ("预收转应收") moves no money and only its
-- discount counts. FundBillNo holds the number of the document of the row.
-- The amounts are decimals in every part (here and in the books' views
-- below), so a reader typing a column by its first row keeps the fractions
-- of the rows after it.
CREATE VIEW QueryGetAcctDlt AS
SELECT m.Client, m.Dates, m.BillNo AS FundBillNo, m.OriginalNo, '销售出库' AS Brief,
       IFNULL(m.TotalSum, 0.0) AS GetSum, 0.0 AS PaySum, m.Operationer
  FROM GoodsOut m
UNION ALL
SELECT m.Client, m.Dates, m.BillNo, m.OriginalNo, '销售退货',
       -IFNULL(m.TotalSum, 0.0), 0.0, m.Operationer
  FROM GoodsOutT m
UNION ALL
SELECT f.Client, f.Dates, f.FundBillNo, f.OriginalNo, '收款:' || IFNULL(f.PayType, ''), 0.0,
       CASE WHEN f.PayType = '预收转应收' THEN 0.0 ELSE IFNULL(f.PaySum, 0.0) END + IFNULL(f.DecSum, 0.0), f.Clerk
  FROM GoodsGet f;

-- Statement lines of suppliers, seen from the supplier: PaySum raises what
-- is owed to him (purchase receipts; returns negative), GetSum lowers it
-- (payments and discounts), so a running balance is -GetSum + PaySum.
CREATE VIEW QueryPayAcctDlt AS
SELECT m.Supplier, m.Dates, m.BillNo AS FundBillNo, m.OriginalNo, '进货入库' AS Brief,
       0.0 AS GetSum, IFNULL(m.TotalSum, 0.0) AS PaySum, m.Operationer
  FROM GoodsIn m
UNION ALL
SELECT m.Supplier, m.Dates, m.BillNo, m.OriginalNo, '进货退货',
       0.0, -IFNULL(m.TotalSum, 0.0), m.Operationer
  FROM GoodsInT m
UNION ALL
SELECT f.Supplier, f.Dates, f.FundBillNo, f.OriginalNo, '付款:' || IFNULL(f.PayType, ''),
       CASE WHEN f.PayType = '预付转应付' THEN 0.0 ELSE IFNULL(f.PaySum, 0.0) END + IFNULL(f.DecSum, 0.0),
       0.0, f.Clerk
  FROM GoodsPay f;

-- Movements of a partner's debt: TotalSum raises it, PaySum lowers it. One
-- extra row per partner carries the opening debt in Firstowe (TotalSum and
-- PaySum 0), so Firstowe + TotalSum - PaySum summed over a partner's rows is
-- the debt, and TotalSum - PaySum alone is what moved.
CREATE VIEW QueryGetAcct AS
SELECT Client, Dates, FundBillNo AS BillNo, Brief, GetSum AS TotalSum, PaySum, 0 AS Firstowe
  FROM QueryGetAcctDlt
UNION ALL
SELECT c.Id, c.FirstDate, '期初欠收', '期初欠收', 0, 0, IFNULL(c.firstOwe, 0)
  FROM Client c
 WHERE IFNULL(c.firstOwe, 0) <> 0;

CREATE VIEW QueryPayAcct AS
SELECT Supplier, Dates, FundBillNo AS BillNo, Brief, PaySum AS TotalSum, GetSum AS PaySum,
       0 AS Firstowe
  FROM QueryPayAcctDlt
UNION ALL
SELECT s.Id, s.FirstDate, '期初欠付', '期初欠付', 0, 0, IFNULL(s.FirstOwe, 0)
  FROM Supplier s
 WHERE IFNULL(s.FirstOwe, 0) <> 0;

-- Client and supplier books: the movements with the partner's and the
-- clerk's names, one row per document.
CREATE VIEW QueryClientAcct AS
SELECT q.Client, c.Name AS ClientName, c.Tel, c.SortCode AS Sortcode, q.Dates, q.FundBillNo,
       q.FundBillNo AS BillNo, q.OriginalNo, q.Brief, q.GetSum, q.PaySum,
       q.GetSum AS TotalSum, q.Operationer, o.Name AS OperationerName
  FROM QueryGetAcctDlt q
  LEFT JOIN Client c ON c.Id = q.Client
  LEFT JOIN Operationer o ON o.Id = q.Operationer;

CREATE VIEW QuerySupplierAcct AS
SELECT q.Supplier, COALESCE(s.Name, c.Name) AS SupplierName, COALESCE(s.Tel, c.Tel) AS Tel,
       COALESCE(s.SortCode, c.SortCode) AS Sortcode, q.Dates, q.FundBillNo,
       q.FundBillNo AS BillNo, q.OriginalNo, q.Brief, q.GetSum, q.PaySum,
       q.PaySum AS TotalSum, q.Operationer, o.Name AS OperationerName
  FROM QueryPayAcctDlt q
  LEFT JOIN Supplier s ON s.Id = q.Supplier
  LEFT JOIN Client c ON c.Id = q.Supplier
  LEFT JOIN Operationer o ON o.Id = q.Operationer;

-- The books one row per goods line of the bills (with the warehouse) and
-- one row per receipt or payment (no goods, no warehouse).
CREATE VIEW QueryClientAcctdlt AS
SELECT q.*, c.Name AS ClientName, o.Name AS OperationerName, g.Name AS GoodsName, w.Name AS StorageName
  FROM (SELECT m.Client, m.Dates, m.BillNo, m.OriginalNo, '销售出库' AS Brief, m.Operationer, d.GoodsId,
               d.StorageNo, d.Quantity, d.Price, IFNULL(d.Sums, 0.0) AS GetSum, 0.0 AS PaySum
          FROM GoodsOut m JOIN DetailGsO d ON d.BillNo = m.BillNo
        UNION ALL
        SELECT m.Client, m.Dates, m.BillNo, m.OriginalNo, '销售退货', m.Operationer, d.GoodsId,
               d.StorageNo, -d.Quantity, d.Price, -IFNULL(d.Sums, 0.0), 0.0
          FROM GoodsOutT m JOIN DetailGsOutT d ON d.BillNo = m.BillNo
        UNION ALL
        SELECT f.Client, f.Dates, f.FundBillNo, f.OriginalNo, '收款:' || IFNULL(f.PayType, ''), f.Clerk, NULL,
               NULL, NULL, NULL, 0.0,
               CASE WHEN f.PayType = '预收转应收' THEN 0.0 ELSE IFNULL(f.PaySum, 0.0) END + IFNULL(f.DecSum, 0.0)
          FROM GoodsGet f) q
  LEFT JOIN Client c ON c.Id = q.Client
  LEFT JOIN Operationer o ON o.Id = q.Operationer
  LEFT JOIN Goods g ON g.Id = q.GoodsId
  LEFT JOIN Storage w ON w.Id = q.StorageNo;

CREATE VIEW QuerySupplierAcctdlt AS
SELECT q.*, COALESCE(s.Name, c.Name) AS SupplierName, o.Name AS OperationerName, g.Name AS GoodsName,
       w.Name AS StorageName
  FROM (SELECT m.Supplier, m.Dates, m.BillNo, m.OriginalNo, '进货入库' AS Brief, m.Operationer, d.GoodsId,
               d.StorageNo, d.Quantity, d.Price, 0.0 AS GetSum, IFNULL(d.Sums, 0.0) AS PaySum
          FROM GoodsIn m JOIN DetailGsIn d ON d.BillNo = m.BillNo
        UNION ALL
        SELECT m.Supplier, m.Dates, m.BillNo, m.OriginalNo, '进货退货', m.Operationer, d.GoodsId,
               d.StorageNo, -d.Quantity, d.Price, 0.0, -IFNULL(d.Sums, 0.0)
          FROM GoodsInT m JOIN DetailGsInT d ON d.BillNo = m.BillNo
        UNION ALL
        SELECT f.Supplier, f.Dates, f.FundBillNo, f.OriginalNo, '付款:' || IFNULL(f.PayType, ''), f.Clerk, NULL,
               NULL, NULL, NULL,
               CASE WHEN f.PayType = '预付转应付' THEN 0.0 ELSE IFNULL(f.PaySum, 0.0) END + IFNULL(f.DecSum, 0.0), 0.0
          FROM GoodsPay f) q
  LEFT JOIN Supplier s ON s.Id = q.Supplier
  LEFT JOIN Client c ON c.Id = q.Supplier
  LEFT JOIN Operationer o ON o.Id = q.Operationer
  LEFT JOIN Goods g ON g.Id = q.GoodsId
  LEFT JOIN Storage w ON w.Id = q.StorageNo;

-- Sales bills with what is still to be received, settled or not, and the
-- opening debt ("期初欠收"). Dates is the due date (bill date plus the
-- days of credit); PaySum is what receipts allocated to the bill plus the
-- discount granted on it, so TotalSum - BackSum - PaySum is what is still due.
CREATE VIEW QueryGetNot AS
SELECT m.BillNo, date(m.Dates, '+' || IFNULL(m.limitday, 0) || ' days') AS Dates,
       m.Dates AS BillDate, m.Client, c.Name, c.SortCode AS Sortcode,
       SUM(IFNULL(a.Sums, 0)) AS TotalSum, SUM(IFNULL(a.BackSum, 0)) AS BackSum,
       (SELECT IFNULL(SUM(d.ThisPay), 0) FROM DetailGet d WHERE d.BillNo = m.BillNo) + IFNULL(m.DecSum, 0) AS PaySum,
       IFNULL(m.DecSum, 0) AS DecSum
  FROM GoodsOut m
  JOIN DetailGsO a ON a.BillNo = m.BillNo
  LEFT JOIN Client c ON c.Id = m.Client
 GROUP BY m.BillNo
UNION ALL
SELECT '期初欠收', c.FirstDate, c.FirstDate, c.Id, c.Name, c.SortCode, IFNULL(c.firstOwe, 0), 0,
       (SELECT IFNULL(SUM(d.ThisPay), 0) FROM GoodsGet f JOIN DetailGet d ON d.FundBillNo = f.FundBillNo
         WHERE f.Client = c.Id AND d.BillNo = '期初欠收'),
       0
  FROM Client c
 WHERE IFNULL(c.firstOwe, 0) <> 0;

CREATE VIEW QueryPayNot AS
SELECT m.BillNo, m.Dates, m.Dates AS BillDate, m.Supplier, COALESCE(s.Name, c.Name) AS Name,
       COALESCE(s.SortCode, c.SortCode) AS Sortcode,
       SUM(IFNULL(a.Sums, 0)) AS TotalSum, SUM(IFNULL(a.BackSum, 0)) AS BackSum,
       (SELECT IFNULL(SUM(d.ThisPay), 0) FROM DetailPay d WHERE d.BillNo = m.BillNo) + IFNULL(m.DecSum, 0) AS PaySum,
       IFNULL(m.DecSum, 0) AS DecSum
  FROM GoodsIn m
  JOIN DetailGsIn a ON a.BillNo = m.BillNo
  LEFT JOIN Supplier s ON s.Id = m.Supplier
  LEFT JOIN Client c ON c.Id = m.Supplier
 GROUP BY m.BillNo
UNION ALL
SELECT '期初欠付', s.FirstDate, s.FirstDate, s.Id, s.Name, s.SortCode, IFNULL(s.FirstOwe, 0), 0,
       (SELECT IFNULL(SUM(d.ThisPay), 0) FROM GoodsPay f JOIN DetailPay d ON d.FundBillNo = f.FundBillNo
         WHERE f.Supplier = s.Id AND d.BillNo = '期初欠付'),
       0
  FROM Supplier s
 WHERE IFNULL(s.FirstOwe, 0) <> 0;

-- Receipts and payments one row per allocation to a bill, PaySum the
-- amount allocated; an advance (no allocation) gives one row without a
-- bill and with its whole amount.
CREATE VIEW QueryGet AS
SELECT f.FundBillNo, f.Dates, f.Client, c.Name, d.BillNo, d.ThisPay AS PaySum, f.PayType, f.AccountNo,
       f.Clerk, o.Name AS ClerkName, f.Operator, f.OriginalNo, f.Remarks
  FROM GoodsGet f
  JOIN DetailGet d ON d.FundBillNo = f.FundBillNo
  LEFT JOIN Client c ON c.Id = f.Client
  LEFT JOIN Operationer o ON o.Id = f.Clerk
UNION ALL
SELECT f.FundBillNo, f.Dates, f.Client, c.Name, '', f.PaySum, f.PayType, f.AccountNo,
       f.Clerk, o.Name, f.Operator, f.OriginalNo, f.Remarks
  FROM GoodsGet f
  LEFT JOIN Client c ON c.Id = f.Client
  LEFT JOIN Operationer o ON o.Id = f.Clerk
 WHERE NOT EXISTS (SELECT 1 FROM DetailGet d WHERE d.FundBillNo = f.FundBillNo);

CREATE VIEW QueryPay AS
SELECT f.FundBillNo, f.Dates, f.Supplier, COALESCE(s.Name, c.Name) AS Name, d.BillNo, d.ThisPay AS PaySum,
       f.PayType, f.AccountNo, f.Clerk, o.Name AS ClerkName, f.Operator, f.OriginalNo, f.Remarks
  FROM GoodsPay f
  JOIN DetailPay d ON d.FundBillNo = f.FundBillNo
  LEFT JOIN Supplier s ON s.Id = f.Supplier
  LEFT JOIN Client c ON c.Id = f.Supplier
  LEFT JOIN Operationer o ON o.Id = f.Clerk
UNION ALL
SELECT f.FundBillNo, f.Dates, f.Supplier, COALESCE(s.Name, c.Name), '', f.PaySum, f.PayType, f.AccountNo,
       f.Clerk, o.Name, f.Operator, f.OriginalNo, f.Remarks
  FROM GoodsPay f
  LEFT JOIN Supplier s ON s.Id = f.Supplier
  LEFT JOIN Client c ON c.Id = f.Supplier
  LEFT JOIN Operationer o ON o.Id = f.Clerk
 WHERE NOT EXISTS (SELECT 1 FROM DetailPay d WHERE d.FundBillNo = f.FundBillNo);

-- Voucher lines: expenses, other income, other expenses.
CREATE VIEW QueryFare AS
SELECT d.rowid AS Id, d.FundBillNo, f.Dates, d.FareId, d.Itemsum AS ItemSum, d.Brief, d.Remarks,
       f.Department, f.Clerk, o.Name AS ClerkName, f.AccountNo, f.OriginalNo, f.Operator,
       f.FareSum, f.Remarks AS BillRemarks, f.Confirms
  FROM DetailFare d
  JOIN GoodsFare f ON f.FundBillNo = d.FundBillNo
  LEFT JOIN Operationer o ON o.Id = f.Clerk;

CREATE VIEW QueryIncome AS
SELECT d.rowid AS Id, d.FundBillNo, f.Dates, d.FareId, d.Itemsum AS ItemSum, d.Brief, d.Remarks,
       f.Department, f.Clerk, o.Name AS ClerkName, f.AccountNo, f.OriginalNo, f.Operator,
       f.FareSum, f.Remarks AS BillRemarks, f.Confirms
  FROM DetailIncome d
  JOIN GoodsIncome f ON f.FundBillNo = d.FundBillNo
  LEFT JOIN Operationer o ON o.Id = f.Clerk;

CREATE VIEW QueryOutcome AS
SELECT d.rowid AS Id, d.FundBillNo, f.Dates, d.FareId, d.Itemsum AS ItemSum, d.Brief, d.Remarks,
       f.Department, f.Clerk, o.Name AS ClerkName, f.AccountNo, f.OriginalNo, f.Operator,
       f.FareSum, f.Remarks AS BillRemarks, f.Confirms
  FROM DetailOutcome d
  JOIN GoodsOutcome f ON f.FundBillNo = d.FundBillNo
  LEFT JOIN Operationer o ON o.Id = f.Clerk;

-- Transfers between accounts.
CREATE VIEW QueryBank AS
SELECT f.FundBillNo, f.Dates, f.AccountNo1, f.AccountNo2, f.Sums, f.Clerk, o.Name AS ClerkName,
       f.Operator, f.OriginalNo, f.Remarks, f.Confirms
  FROM GoodsBank f
  LEFT JOIN Operationer o ON o.Id = f.Clerk;

-- Account balances.
CREATE VIEW StkGetPayTotal3 AS
SELECT Id, BalanceSum, FirstSum FROM AccountSet;
