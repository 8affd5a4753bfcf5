-- Bill templates: one row of 票据模板表 per template, one row of 模板明细表
-- per field. Each template owns two register tables, 票据查询_<template>
-- (the bill register) and 批量套打_<template> (rows for batch printing):
-- the key ID and one column per register field, named after the field.
-- The defaults are those of a new template and of a newly drawn field.

CREATE TABLE "票据模板表" (
  "票据种类" TEXT(255) COLLATE NOCASE,
  "票据模板名称" TEXT(255) NOT NULL PRIMARY KEY COLLATE NOCASE,
  "背景图片" LONGBINARY,
  "打印背景" YESNO DEFAULT 0,
  "缩放背景" DOUBLE DEFAULT 100,
  "模板图标" LONGBINARY,
  "文件路径" TEXT(255) DEFAULT '',
  "嵌入" YESNO DEFAULT 1,
  "空白背景" YESNO DEFAULT 0,
  "背景颜色" INTEGER DEFAULT 16777215,
  "页宽" DOUBLE DEFAULT 0,
  "页高" DOUBLE DEFAULT 0,
  "像素宽" INTEGER DEFAULT 0,
  "像素高" INTEGER DEFAULT 0,
  "右移" DOUBLE DEFAULT 0,
  "下移" DOUBLE DEFAULT 0,
  "侧向" YESNO DEFAULT 0,
  "打印机名称" TEXT(255) DEFAULT '',
  "纸张大小" TEXT(255) DEFAULT 'A4 - 210 mm X 297 mm',
  "进纸位置" TEXT(50) DEFAULT '靠左',
  "模板公式" LONGTEXT DEFAULT '',
  "模板代码" LONGTEXT DEFAULT '',
  "冻结列" INTEGER DEFAULT 0,
  "行高" DOUBLE DEFAULT 20,
  "模板版本" TEXT(50) DEFAULT '13'
);
CREATE INDEX "票据模板表_票据种类" ON "票据模板表" ("票据种类");

CREATE TABLE "模板明细表" (
  "模板明细ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "票据模板名称" TEXT(255) COLLATE NOCASE,
  "控件名称" TEXT(255),
  "M控件类型" TEXT(50),
  "M左边距" INTEGER DEFAULT 0,
  "M顶边距" INTEGER DEFAULT 0,
  "M宽度" INTEGER DEFAULT 0,
  "M高度" INTEGER DEFAULT 0,
  "M字体" TEXT(255) DEFAULT 'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',
  "M字体颜色" INTEGER DEFAULT 0,
  "M边框颜色" INTEGER DEFAULT 14001492,
  "M背景颜色" INTEGER DEFAULT 16777215,
  "M焦点颜色" INTEGER DEFAULT 16777215,
  "M显示边框" INTEGER DEFAULT 1,
  "M背景样式" INTEGER DEFAULT 0,
  "M预置数据" LONGTEXT DEFAULT '',
  "M加锁" INTEGER DEFAULT 0,
  "M只读" INTEGER DEFAULT 0,
  "M可见" INTEGER DEFAULT 1,
  "M启用" INTEGER DEFAULT 1,
  "M必填" INTEGER DEFAULT 0,
  "MT1" TEXT(255),
  "MT2" TEXT(255),
  "MT3" TEXT(255),
  "MT4" TEXT(255),
  "MT5" TEXT(255),
  "MT6" TEXT(255),
  "MT7" TEXT(255),
  "MT8" LONGTEXT,
  "MT9" TEXT(255),
  "MT10" TEXT(255),
  "MT11" TEXT(255),
  "MT12" TEXT(255),
  "MImage" LONGBINARY,
  "p是否打印" TEXT(10) DEFAULT '1',
  "p文本控制" INTEGER DEFAULT 0,
  "p字体" TEXT(255) DEFAULT 'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',
  "P字体颜色" INTEGER,
  "p字符间隔" TEXT(255) DEFAULT '0',
  "p文字方向" INTEGER DEFAULT 0,
  "p宽度" DOUBLE DEFAULT 0,
  "p高度" DOUBLE DEFAULT 0,
  "p顶边距" DOUBLE DEFAULT 0,
  "p左边距" DOUBLE DEFAULT 0,
  "关联表名" TEXT(255) DEFAULT '<无>',
  "关联列名" TEXT(255) DEFAULT '<无>',
  "默认分组" INTEGER DEFAULT 1,
  "分组" TEXT(255) DEFAULT '<无>',
  "TAB" INTEGER,
  "ZOrder" INTEGER DEFAULT -1,
  "回车转下一控件" INTEGER DEFAULT 0,
  "新开票重置" INTEGER DEFAULT 1,
  "运行代码" LONGTEXT DEFAULT '',
  "显示" INTEGER DEFAULT 1,
  "列宽" DOUBLE DEFAULT 100,
  "排序" INTEGER
);
CREATE INDEX "模板明细表_票据模板名称" ON "模板明细表" ("票据模板名称");

-- Sample templates on blank pages (two cheques in the folder 支票, a bank
-- slip in 进账单), with their register tables as the register upkeep makes
-- them.

INSERT INTO "票据模板表" ("票据种类","票据模板名称","背景图片","打印背景","缩放背景","模板图标","文件路径","嵌入","空白背景","背景颜色","页宽","页高","像素宽","像素高","右移","下移","侧向","打印机名称","纸张大小","进纸位置","模板公式","模板代码","冻结列","行高","模板版本")
  VALUES ('支票','现金支票',NULL,0,100.0,NULL,'',1,1,15792875,240.0,80.0,0,0,0.0,0.0,0,'','A4 - 210 mm X 297 mm','靠左','[金额大写]=[金额]
[存根收款人]=[收款人]
[存根金额]=[金额]
[存根日期]=[出票日期]','',0,20.0,'13');
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','标签0','标签',16,16,200,28,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=12',0,14001492,16777215,16777215,1,0,'现金支票存根',0,0,1,1,0,'0','###,##0.00','<无>','2','0','1','2','1','0','0','0','0',NULL,'0',0,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=12',0,'0',0,50.0,7.0,4.0,4.0,'<无>','<无>',1,'<无>',-1,-1,0,1,'',1,100.0,0);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','直线0','直线',232,0,232,320,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'1','1','0',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'0',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,58.0,80.0,0.0,58.0,'<无>','<无>',1,'<无>',-1,-1,0,1,'',1,100.0,1);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','标签1','标签',440,10,300,36,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=18',0,14001492,16777215,16777215,1,0,'现 金 支 票',0,0,1,1,0,'0','###,##0.00','<无>','2','0','1','2','1','0','0','0','0',NULL,'0',0,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=18',0,'0',0,75.0,9.0,2.5,110.0,'<无>','<无>',1,'<无>',-1,-1,0,1,'',1,100.0,2);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','出票日期','日期',330,60,280,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'0','＿年＿月＿日','yyyy年MM月dd日','年月日','74,73,73','1','20','1','0',NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'18.50,18.25,18.25',0,70.0,6.0,15.0,82.5,'<无>','<无>',1,'<无>',0,-1,1,1,'',1,100.0,3);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','付款行名称','编辑框',700,60,240,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,60.0,6.0,15.0,175.0,'<无>','<无>',1,'<无>',1,-1,1,1,'',1,100.0,4);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','收款人','编辑框',330,92,330,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,82.5,6.0,23.0,82.5,'<无>','<无>',1,'<无>',2,-1,1,1,'',1,100.0,5);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','出票人账号','编辑框',700,92,240,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,60.0,6.0,23.0,175.0,'<无>','<无>',1,'<无>',3,-1,1,1,'',1,100.0,6);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','标签2','标签',250,130,80,36,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'人民币（大写）',0,0,1,1,0,'0','###,##0.00','<无>','2','0','1','2','1','0','0','0','0',NULL,'0',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,20.0,9.0,32.5,62.5,'<无>','<无>',1,'<无>',-1,-1,0,1,'',1,100.0,7);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','金额大写','编辑框',330,130,330,36,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'1','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,82.5,9.0,32.5,82.5,'<无>','<无>',1,'<无>',4,-1,1,1,'',1,100.0,8);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','金额','金额明细',700,124,240,48,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'￥','15','1','11','1','0','0',NULL,NULL,NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'5.45',0,60.0,12.0,31.0,175.0,'<无>','<无>',1,'<无>',5,-1,1,1,'',1,100.0,9);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','用途','下拉框',330,184,240,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'1','1','1','0','2','0','2','差旅费
备用金
工资
办公费','0','<无>','',NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,60.0,6.0,46.0,82.5,'<无>','<无>',1,'<无>',6,-1,1,1,'',1,100.0,10);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','存根日期','日期',16,70,200,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'3','＿年＿月＿日','yyyy年MM月dd日','年月日','48,46,46','1','20','1','0',NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'12.00,11.50,11.50',0,50.0,6.0,17.5,4.0,'<无>','<无>',1,'<无>',7,-1,1,1,'',1,100.0,11);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','存根收款人','编辑框',16,110,200,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,50.0,6.0,27.5,4.0,'<无>','<无>',1,'<无>',8,-1,1,1,'',1,100.0,12);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('现金支票','存根金额','编辑框',16,150,200,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'11','#,##0.00','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,50.0,6.0,37.5,4.0,'<无>','<无>',1,'<无>',9,-1,1,1,'',1,100.0,13);
CREATE TABLE "票据查询_现金支票" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "出票日期" DATETIME, "付款行名称" TEXT(255), "收款人" TEXT(255), "出票人账号" TEXT(255), "金额大写" DOUBLE, "金额" DOUBLE, "用途" TEXT(255), "存根日期" DATETIME, "存根收款人" TEXT(255), "存根金额" DOUBLE);
CREATE TABLE "批量套打_现金支票" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "出票日期" DATETIME, "付款行名称" TEXT(255), "收款人" TEXT(255), "出票人账号" TEXT(255), "金额大写" DOUBLE, "金额" DOUBLE, "用途" TEXT(255), "存根日期" DATETIME, "存根收款人" TEXT(255), "存根金额" DOUBLE);

INSERT INTO "票据模板表" ("票据种类","票据模板名称","背景图片","打印背景","缩放背景","模板图标","文件路径","嵌入","空白背景","背景颜色","页宽","页高","像素宽","像素高","右移","下移","侧向","打印机名称","纸张大小","进纸位置","模板公式","模板代码","冻结列","行高","模板版本")
  VALUES ('支票','转账支票',NULL,0,100.0,NULL,'',1,1,15792875,240.0,80.0,0,0,0.0,0.0,0,'','A4 - 210 mm X 297 mm','靠左','[金额大写]=[金额]','',0,20.0,'13');
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','标签0','标签',440,10,300,36,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=18',0,14001492,16777215,16777215,1,0,'转 账 支 票',0,0,1,1,0,'0','###,##0.00','<无>','2','0','1','2','1','0','0','0','0',NULL,'0',0,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=18',0,'0',0,75.0,9.0,2.5,110.0,'<无>','<无>',1,'<无>',-1,-1,0,1,'',1,100.0,0);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','出票日期','日期',330,60,280,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'0','＿年＿月＿日','yyyy年MM月dd日','年月日','74,73,73','1','20','1','0',NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'18.50,18.25,18.25',0,70.0,6.0,15.0,82.5,'<无>','<无>',1,'<无>',0,-1,1,1,'',1,100.0,1);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','付款行名称','编辑框',700,60,240,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,60.0,6.0,15.0,175.0,'<无>','<无>',1,'<无>',1,-1,1,1,'',1,100.0,2);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','收款人','编辑框',330,92,330,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,82.5,6.0,23.0,82.5,'<无>','<无>',1,'<无>',2,-1,1,1,'',1,100.0,3);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','出票人账号','编辑框',700,92,240,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,60.0,6.0,23.0,175.0,'<无>','<无>',1,'<无>',3,-1,1,1,'',1,100.0,4);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','金额大写','编辑框',330,130,330,36,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'1','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,82.5,9.0,32.5,82.5,'<无>','<无>',1,'<无>',4,-1,1,1,'',1,100.0,5);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','金额','金额明细',700,124,240,48,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'￥','15','1','11','1','0','0',NULL,NULL,NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'5.45',0,60.0,12.0,31.0,175.0,'<无>','<无>',1,'<无>',5,-1,1,1,'',1,100.0,6);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','用途','编辑框',330,184,240,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,60.0,6.0,46.0,82.5,'<无>','<无>',1,'<无>',6,-1,1,1,'',1,100.0,7);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('转账支票','支付密码','间隔框',700,184,240,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'3','16','5','11','×','0','20','1',NULL,NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'3.75',0,60.0,6.0,46.0,175.0,'<无>','<无>',1,'<无>',7,-1,1,1,'',1,100.0,8);
CREATE TABLE "票据查询_转账支票" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "出票日期" DATETIME, "付款行名称" TEXT(255), "收款人" TEXT(255), "出票人账号" TEXT(255), "金额大写" DOUBLE, "金额" DOUBLE, "用途" TEXT(255), "支付密码" TEXT(255));
CREATE TABLE "批量套打_转账支票" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "出票日期" DATETIME, "付款行名称" TEXT(255), "收款人" TEXT(255), "出票人账号" TEXT(255), "金额大写" DOUBLE, "金额" DOUBLE, "用途" TEXT(255), "支付密码" TEXT(255));

INSERT INTO "票据模板表" ("票据种类","票据模板名称","背景图片","打印背景","缩放背景","模板图标","文件路径","嵌入","空白背景","背景颜色","页宽","页高","像素宽","像素高","右移","下移","侧向","打印机名称","纸张大小","进纸位置","模板公式","模板代码","冻结列","行高","模板版本")
  VALUES ('进账单','银行进账单',NULL,0,100.0,NULL,'',1,1,16777215,210.0,100.0,0,0,0.0,0.0,0,'','A4 - 210 mm X 297 mm','靠左','[金额大写]=[金额]','',0,20.0,'13');
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','标签0','标签',300,10,240,36,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=18',0,14001492,16777215,16777215,1,0,'银 行 进 账 单',0,0,1,1,0,'0','###,##0.00','<无>','2','0','1','2','1','0','0','0','0',NULL,'0',0,'Bold=True,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=18',0,'0',0,60.0,9.0,2.5,75.0,'<无>','<无>',1,'<无>',-1,-1,0,1,'',1,100.0,0);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','日期','日期',320,52,200,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'3','＿年＿月＿日','yyyy年MM月dd日','年月日','48,46,46','1','20','1','0',NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'12.00,11.50,11.50',0,50.0,6.0,13.0,80.0,'<无>','<无>',1,'<无>',0,-1,1,1,'',1,100.0,1);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','出票人全称','编辑框',100,90,300,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,75.0,6.0,22.5,25.0,'<无>','<无>',1,'<无>',1,-1,1,1,'',1,100.0,2);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','出票人账号','编辑框',100,122,300,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,75.0,6.0,30.5,25.0,'<无>','<无>',1,'<无>',2,-1,1,1,'',1,100.0,3);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','出票人开户银行','编辑框',100,154,300,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,75.0,6.0,38.5,25.0,'<无>','<无>',1,'<无>',3,-1,1,1,'',1,100.0,4);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','收款人全称','编辑框',520,90,300,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,75.0,6.0,22.5,130.0,'<无>','<无>',1,'<无>',4,-1,1,1,'',1,100.0,5);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','收款人账号','编辑框',520,122,300,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,75.0,6.0,30.5,130.0,'<无>','<无>',1,'<无>',5,-1,1,1,'',1,100.0,6);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','收款人开户银行','编辑框',520,154,300,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'0','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,75.0,6.0,38.5,130.0,'<无>','<无>',1,'<无>',6,-1,1,1,'',1,100.0,7);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','金额大写','编辑框',100,196,400,36,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'1','','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,100.0,9.0,49.0,25.0,'<无>','<无>',1,'<无>',7,-1,1,1,'',1,100.0,8);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','金额','金额明细',560,190,260,48,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,2,'',0,0,1,1,0,'￥','15','1','11','1','0','0',NULL,NULL,NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'5.91',0,65.0,12.0,47.5,140.0,'<无>','<无>',1,'<无>',8,-1,1,1,'',1,100.0,9);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','票据种类','下拉框',100,250,200,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'1','1','1','0','2','0','2','转账支票
现金支票
银行汇票
银行本票','0','<无>','',NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,50.0,6.0,62.5,25.0,'<无>','<无>',1,'<无>',9,-1,1,1,'',1,100.0,10);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','票据张数','编辑框',400,250,100,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'11','0','<无>','2','0','1','2','1','0','0',NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,25.0,6.0,62.5,100.0,'<无>','<无>',1,'<无>',10,-1,1,1,'',1,100.0,11);
INSERT INTO "模板明细表" ("票据模板名称","控件名称","M控件类型","M左边距","M顶边距","M宽度","M高度","M字体","M字体颜色","M边框颜色","M背景颜色","M焦点颜色","M显示边框","M背景样式","M预置数据","M加锁","M只读","M可见","M启用","M必填","MT1","MT2","MT3","MT4","MT5","MT6","MT7","MT8","MT9","MT10","MT11","MT12","MImage","p是否打印","p文本控制","p字体","P字体颜色","p字符间隔","p文字方向","p宽度","p高度","p顶边距","p左边距","关联表名","关联列名","默认分组","分组","TAB","ZOrder","回车转下一控件","新开票重置","运行代码","显示","列宽","排序")
  VALUES ('银行进账单','已核对','检查框',560,250,60,24,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,14001492,16777215,16777215,1,0,'',0,0,1,1,0,'空√','','0',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,'1',0,'Bold=False,Underline=False,Strikethrough=False,Italic=False,Name=宋体,Size=9',0,'0',0,15.0,6.0,62.5,140.0,'<无>','<无>',1,'<无>',11,-1,1,1,'',1,100.0,12);
CREATE TABLE "票据查询_银行进账单" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "日期" DATETIME, "出票人全称" TEXT(255), "出票人账号" TEXT(255), "出票人开户银行" TEXT(255), "收款人全称" TEXT(255), "收款人账号" TEXT(255), "收款人开户银行" TEXT(255), "金额大写" DOUBLE, "金额" DOUBLE, "票据种类" TEXT(255), "票据张数" DOUBLE, "已核对" TEXT(255));
CREATE TABLE "批量套打_银行进账单" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT, "日期" DATETIME, "出票人全称" TEXT(255), "出票人账号" TEXT(255), "出票人开户银行" TEXT(255), "收款人全称" TEXT(255), "收款人账号" TEXT(255), "收款人开户银行" TEXT(255), "金额大写" DOUBLE, "金额" DOUBLE, "票据种类" TEXT(255), "票据张数" DOUBLE, "已核对" TEXT(255));

