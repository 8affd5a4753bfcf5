-- Page setup of the windows that print a grid as a paged report: one row
-- per window key (所属窗体), created with the key alone when the user first
-- opens 页面设置. The defaults are A4 portrait (paper code 9, sizes in
-- twips) with 567-twip margins, so a fresh row applies cleanly; an empty
-- printer keeps the device. 横向 is read as its absolute value.
-- The schema upgrade creates the same table in account sets that lack it
-- (core/schema_upgrade.cpp).
CREATE TABLE "页面设置" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "所属窗体" TEXT(50) NOT NULL, "打印机" TEXT(255), "纸张" TEXT(10) DEFAULT '9', "页宽" DOUBLE DEFAULT 11906, "页高" DOUBLE DEFAULT 16838, "横向" YESNO NOT NULL DEFAULT 0, "上" DOUBLE DEFAULT 567, "下" DOUBLE DEFAULT 567, "左" DOUBLE DEFAULT 567, "右" DOUBLE DEFAULT 567);
