-- Bill accounts: one row per template under bill management, with the
-- reminder days after which an issued bill is due and the 模板明细ID of the
-- template's date field (Null: no date field, no due count).
CREATE TABLE "票据账户" (
    "票据模板名称" TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE,
    "提醒日期" INTEGER NOT NULL DEFAULT 10,
    "关联控件ID" INTEGER
);

-- Linked query plans: one row per (template, result column) of a plan; the
-- ID keeps the order in which the entries were stored, 控件名称ID names the
-- field by its key (Null when no field matched when the plan was saved).
CREATE TABLE "多票联查" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "方案名称" TEXT(255),
    "票据模板名称" TEXT(255),
    "列名" TEXT(255),
    "控件名称ID" INTEGER
);
