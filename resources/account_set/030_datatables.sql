-- Data tables: the catalogue 资料总表 describes every data table column by
-- column (one row whose 列名 is 'ID' per table: its ID orders the tables,
-- its 保护 protects the whole table); each table's rows live in
-- 资料表_<表名> with the key ID and one TEXT(255) column per user column.
CREATE TABLE "资料总表" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "表名" TEXT(255) COLLATE NOCASE,
  "列名" TEXT(255) COLLATE NOCASE,
  "显示" YESNO NOT NULL DEFAULT 1,
  "无重复" YESNO NOT NULL DEFAULT 0,
  "列宽" DOUBLE DEFAULT 100,
  "排序" INTEGER DEFAULT 0,
  "保护" YESNO NOT NULL DEFAULT 0
);
