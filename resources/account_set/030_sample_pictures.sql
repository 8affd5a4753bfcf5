-- The sample templates show plain generic forms drawn at their true size
-- (4 pixels to the millimetre, the scale of their field positions).

UPDATE "票据模板表" SET "背景图片"=tw_picture('cash_cheque.png'), "空白背景"=0, "嵌入"=1, "打印背景"=0,
  "像素宽"=960, "像素高"=320 WHERE "票据模板名称"='现金支票';
UPDATE "票据模板表" SET "背景图片"=tw_picture('transfer_cheque.png'), "空白背景"=0, "嵌入"=1, "打印背景"=0,
  "像素宽"=960, "像素高"=320 WHERE "票据模板名称"='转账支票';
UPDATE "票据模板表" SET "背景图片"=tw_picture('deposit_slip.png'), "空白背景"=0, "嵌入"=1, "打印背景"=0,
  "像素宽"=840, "像素高"=400 WHERE "票据模板名称"='银行进账单';
