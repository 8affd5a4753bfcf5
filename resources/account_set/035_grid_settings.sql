-- Stored sort keys and filter schemes of the grids. The keys of a data
-- table (资料排序, 列名ID = 资料总表.ID) or of a template (查询排序,
-- 控件名称ID = 模板明细表.模板明细ID) are read in the order of their
-- automatically numbered ID, the order in which they were stored; the
-- first is the primary key. A filter scheme keeps its rows in 过滤条件 as
-- join|field|relation|value per row, all joined by "|".
-- The schema upgrade creates the same tables in account sets that lack
-- them (core/schema_upgrade.cpp).
CREATE TABLE "资料排序" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "表名" TEXT(255) COLLATE NOCASE, "列名ID" INTEGER, "排序" TEXT(10));
CREATE TABLE "查询排序" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "票据模板名称" TEXT(255) COLLATE NOCASE, "控件名称ID" INTEGER, "排序" TEXT(10));
CREATE TABLE "过滤方案" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "所属窗体" TEXT(255) COLLATE NOCASE, "方案名称" TEXT(255) COLLATE NOCASE, "过滤条件" LONGTEXT);
