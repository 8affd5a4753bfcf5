-- Link plans: how a bill of one template (原票据) fills a new bill of a
-- linked template (关联票据), one row per field pair, each field named by
-- its 模板明细ID. Rows have no order; the same pair may occur twice.
-- The schema upgrade creates the same table in account sets that lack it
-- (core/schema_upgrade.cpp).
CREATE TABLE "关联方案" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "原票据" TEXT(255) COLLATE NOCASE, "关联票据" TEXT(255) COLLATE NOCASE, "原票据控件ID" INTEGER, "关联目的控件ID" INTEGER);
CREATE INDEX "关联方案_原票据" ON "关联方案" ("原票据", "关联票据");
