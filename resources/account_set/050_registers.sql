-- Bill management: the layout of the five management columns of the
-- register's management view (shared by every template; rows are only
-- updated), and the six status colours of its rows, whose ID gives each
-- colour its role: 1 rows without a mark, 2 出票, 3 报销, 4 核销, 5 作废,
-- 6 kept for the dialog only. Colours are red + 256 × green + 65536 × blue.
CREATE TABLE "票据管理属性" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "控件名称" TEXT(255),
    "显示" YESNO NOT NULL DEFAULT 1,
    "列宽" INTEGER DEFAULT 40,
    "排序" INTEGER DEFAULT 0
);

INSERT INTO "票据管理属性" ("控件名称", "显示", "列宽", "排序") VALUES
    ('票据号码', 1, 120, 1),
    ('出票', 1, 40, 2),
    ('报销', 1, 40, 3),
    ('核销', 1, 40, 4),
    ('作废', 1, 40, 5);

CREATE TABLE "状态属性" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "状态名称" TEXT(255),
    "状态颜色" INTEGER
);

INSERT INTO "状态属性" ("ID", "状态名称", "状态颜色") VALUES
    (1, '空白票', 16777215),
    (2, '出票', 16445930),
    (3, '报销', 14352383),
    (4, '核销', 13103070),
    (5, '作废', 13752282),
    (6, '到期', 12307451);
