-- Print schemes: the calibration of each installed printer (measured
-- distance in mm from the paper's edges to lines drawn 10 mm from the
-- printable origin), the print surface's page margins in twips, the
-- default flag and the continuous-paper error in mm. No seed rows: an empty
-- table asks the user to create a scheme. Printer names compare exactly.
-- The schema upgrade creates the same table in account sets that lack it
-- (core/schema_upgrade.cpp).
CREATE TABLE "打印方案表" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "打印机名称" TEXT(255) NOT NULL, "默认" YESNO NOT NULL DEFAULT 0, "顶边距" DOUBLE DEFAULT 10, "左边距" DOUBLE DEFAULT 10, "侧向" YESNO NOT NULL DEFAULT 0, "上" DOUBLE DEFAULT 567, "下" DOUBLE DEFAULT 567, "左" DOUBLE DEFAULT 567, "右" DOUBLE DEFAULT 567, "连续纸误差" DOUBLE DEFAULT 0);
