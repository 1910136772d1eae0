-- The grid layout files (9N_*.sql) write their rows as data through the
-- GridLayout view: layout code, field, caption, width and order, and only
-- where a column differs from the usual its key mark, find input kind and
-- whether it is shown. The trigger below makes each row a TableStructure
-- row: the print caption is the screen caption, an empty input kind is
-- none, a column is a plain visible one unless the row says otherwise.
--
-- A layout that already has rows before the layouts are written keeps them
-- as they are; a layout written in two places (a key row with its window,
-- the other columns with a query) gets each of its columns once. The view
-- and the trigger live only while the template is being written.

CREATE TEMP TABLE GridLayoutWritten (TableCode TEXT PRIMARY KEY COLLATE NOCASE);

CREATE TEMP VIEW GridLayout AS
SELECT TableCode, ColumnsCode, ColumnsName AS Caption, ColumnsLength AS Width, TableOrder, IsKey, ColumnsType,
       IsVisible, isshow
  FROM main.TableStructure
 WHERE 0;

CREATE TEMP TRIGGER GridLayoutRow INSTEAD OF INSERT ON GridLayout
WHEN (NOT EXISTS (SELECT 1 FROM main.TableStructure t WHERE t.TableCode = NEW.TableCode)
      OR EXISTS (SELECT 1 FROM temp.GridLayoutWritten w WHERE w.TableCode = NEW.TableCode))
 AND NOT EXISTS (SELECT 1 FROM main.TableStructure t
                  WHERE t.TableCode = NEW.TableCode AND t.ColumnsCode = NEW.ColumnsCode)
BEGIN
    INSERT OR IGNORE INTO GridLayoutWritten (TableCode) VALUES (NEW.TableCode);
    INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder,
                                IsKey, ColumnsType, IsVisible, isshow)
    VALUES (NEW.TableCode, NEW.ColumnsCode, NEW.Caption, NEW.Caption, NEW.Width, NEW.TableOrder,
            COALESCE(NEW.IsKey, 0), NULLIF(NEW.ColumnsType, ''), COALESCE(NEW.IsVisible, 1), COALESCE(NEW.isshow, 1));
END;
