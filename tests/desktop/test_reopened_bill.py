"""A bill opened again from 票据查询 shows and prints what was stored: its
date, although the date field presets the current time for a new bill, and
its amount in words, also with the keyboard in the words field after 下一,
上一 and 预览; 保存 keeps the stored date."""
import datetime
import re

import workwindows as ww
from test_fill_in import CAPTION, field, field_text, focused_field
from test_print import words

WORDS = "壹仟贰佰叁拾肆元伍角陆分"
DAY_WORDS = {25: "贰拾伍", 26: "贰拾陆"}


def run(d):
    printer = d.start_printer()
    d.prepare('INSERT INTO "打印方案表" ("打印机名称", "默认", "顶边距", "左边距", "侧向", "上", "下", "左", "右", '
              '"连续纸误差") VALUES (?, 1, 10, 10, 0, 0, 0, 0, 0, 0)', (printer,))
    # a stored day that is not today's
    day = 25 if datetime.date.today().day == 26 else 26
    stored = "2026-11-%02d" % day
    d.prepare('INSERT INTO "票据查询_现金支票" ("出票日期", "付款行名称", "收款人", "出票人账号", "金额大写", "金额") '
              "VALUES (?, '工商银行', '张三', '6222', 1234.56, 1234.56), ('2026-11-20', '建设银行', '李四', '6223', 88, 88)",
              (stored,))
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "票据查询")
    ww.assert_on_top(d, frame, "票据查询 - 现金支票")
    d.double_click(d.find(kind="item", text="张三"))
    ww.assert_on_top(d, frame, CAPTION)
    d.wait(lambda: field_text(d, "收款人") == "张三", 10, "the stored bill in the fields")
    assert field_text(d, "金额大写") == WORDS, field_text(d, "金额大写")
    d.screenshot("reopened")

    toolbar = re.escape(ww.FRAME_CAPTION)
    # 下一 commits the field being edited: the keyboard goes on into the words
    d.click_into(field(d, "出票人账号"))
    d.click(d.find(kind="widget", text="下一", win=toolbar))
    d.wait(lambda: field_text(d, "收款人") == "李四", 10, "the next bill")
    assert focused_field(d) == "金额大写", focused_field(d)
    assert field_text(d, "金额大写") == "捌拾捌元整", field_text(d, "金额大写")
    d.click(d.find(kind="widget", text="上一", win=toolbar))
    d.wait(lambda: field_text(d, "收款人") == "张三", 10, "the bill before")
    assert field_text(d, "金额大写") == WORDS, field_text(d, "金额大写")
    d.screenshot("back-to-the-first-bill")

    # 预览, then 打印 from it, with the keyboard put into the words again
    d.click_into(field(d, "出票人账号"))
    d.click(d.find(kind="widget", text="预览", win=toolbar))
    d.find(kind="widget", window=True, text="打印预览 - 现金支票", active=True)
    d.screenshot("preview")
    d.click(d.find(kind="widget", text="打印", win="^打印预览"))
    d.find(kind="widget", window=True, pattern="^打印设置", active=True)
    d.click(d.find(kind="widget", pattern=r"^打\s*印$", win="^打印设置"))
    # (the text layer gives 角 as the radical it is drawn with)
    printed = [w[0].replace("\u2ec6", "角") for w in words(d.printed())]
    assert WORDS in printed, printed
    # the stub's amount is digits; the words field must not print them too
    assert printed.count("1234.56") == 1, "the amount in words printed as digits: %s" % printed
    assert any(DAY_WORDS[day] in w for w in printed), "the stored day %s not printed: %s" % (DAY_WORDS[day], printed)
    assert any("壹拾壹" in w for w in printed), "the stored month not printed: %s" % printed
    d.gone(kind="widget", window=True, text="打印预览 - 现金支票")
    assert field_text(d, "金额大写") == WORDS, field_text(d, "金额大写")
    d.screenshot("after-print")

    # 保存 overwrites the bill with what it shows: the stored date stays
    d.click(d.find(kind="widget", text="保存", win=toolbar))
    d.click(d.find(kind="widget", text="覆盖"))
    d.find(kind="widget", text="保存成功！")
    d.key("Return")
    d.gone(kind="widget", text="保存成功！")
    row = d.query('SELECT "出票日期", "金额大写", "收款人" FROM "票据查询_现金支票" WHERE "收款人" = ?', ("张三",))
    assert len(row) == 1 and str(row[0][0]).startswith(stored) and row[0][1] == 1234.56, row
