"""A bank statement imported into 银行对账单: the workbook a bank hands out,
with its dates as date cells in column A and a title row. 匹配列名 matches
every column, 日期 included; the row whose debit is a text is refused with
the number wording; the rows taken keep their dates when saved."""
import os
import re
import subprocess

import workwindows as ww

WIZARD = "导入数据"


def statement(d):
    """The workbook, written by the tests' own tool into the home folder."""
    tool = os.path.join(os.path.dirname(d.program_dir), "tests", "tw_xls_fixtures")
    path = os.path.join(d.home, "statement.xls")
    env = d.env()
    env["QT_QPA_PLATFORM"] = "offscreen"
    subprocess.run([tool, path], check=True, env=env, timeout=60)
    return path


def run(d):
    path = statement(d)
    d.prepare('INSERT INTO "账户管理" ("账户类别", "账户代码", "账户名称", "币别", "开户银行", "银行账号", '
              '"日记账启用期初余额", "对账单启用期初余额", "日记账调整后余额", "对账单调整后余额", "启用日期", '
              '"启用") VALUES (\'银行存款\', \'1002\', \'工行基本户\', \'人民币\', \'\', \'\', 0, 0, 0, 0, '
              '\'2026-12-01\', \'√\')')
    frame = d.login()
    here = re.escape(ww.FRAME_CAPTION)
    ww.open_section(d, "出纳管理")
    ww.task(d, "银行对账单")
    d.find(kind="widget", window=True, text="银行对账单", active=True)
    ww.press_button(d, "银行对账单", r"^确\s*定$")
    ww.assert_on_top(d, frame, "银行对账单")
    d.click(d.find(kind="widget", text="新增", win=here))
    ww.assert_on_top(d, frame, "银行对账单录入")

    d.click(d.find(kind="widget", text="导入", win=here))
    d.find(kind="widget", window=True, text=WIZARD, active=True)
    d.click_into(d.find(kind="widget", cls="QLineEdit", win=WIZARD))
    d.type(path)
    box = d.find(kind="widget", cls="QCheckBox", text="第一行包含列标题", win=WIZARD)
    d.click((box["x"] + 8, box["y"] + box["h"] // 2))  # the box spans the row; its indicator is at the left
    d.click(d.find(kind="widget", text="下一步", win=WIZARD))
    d.click(d.find(kind="widget", text="匹配列名", win=WIZARD))
    d.find(kind="item", text="日期", col=2, win=WIZARD)
    d.screenshot("matched")
    d.click(d.find(kind="widget", text="下一步", win=WIZARD))
    d.click(d.find(kind="widget", text="开始导入", win=WIZARD))
    d.find(kind="widget", text="完成", win=WIZARD)
    report = d.find(kind="widget", cls="QListWidget", win=WIZARD)
    lines = [e["text"] for e in d.find_all(kind="item", win=WIZARD)
             if report["x"] <= e["x"] < report["x"] + report["w"] and report["y"] <= e["y"] < report["y"] + report["h"]]
    d.screenshot("report")
    assert "正在导入第1行    成功！" in lines, lines
    assert "正在导入第2行    成功！" in lines, lines
    assert "第3行第7列数据类型错误，表格要求类型为数字类型。" in lines, lines
    d.click(d.find(kind="widget", text="完成", win=WIZARD))
    d.gone(kind="widget", window=True, text=WIZARD)

    d.click(d.find(kind="widget", text="保存", win=here))
    d.find(kind="widget", cls="QLabel", text="保存成功！")
    d.key("Return")
    rows = d.query('SELECT substr("日期", 1, 10), "摘要", "借方金额", "贷方金额", "结算方式" FROM "出纳凭证" '
                   'WHERE "所属窗体" = \'银行对账单\' ORDER BY "序号"')
    assert rows == [("2026-12-05", "收货款", 1200.5, None, "电汇"),
                    ("2026-12-06", "付房租", None, 300.0, "转账")], rows
    d.screenshot("saved")
