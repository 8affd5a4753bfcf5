"""A register's rows as a printed report: 预览 shows its pages (the last one
too), 打印 asks the print dialog and sends every page to the printer; each
cell's text as the grid shows it: amounts with their separators at the right
of their cells, a long text cut with "…" inside its cell."""
import re
import subprocess

import workwindows as ww
from test_print import words

ROWS = 120
PAYEE = "北京市朝阳区建国路八十八号现代城二号楼十五层"


def run(d):
    d.start_printer()
    d.prepare('WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) '
              'INSERT INTO "票据查询_现金支票" ("出票日期", "付款行名称", "收款人", "金额") '
              "SELECT '2026-12-01', '工商银行', ? || i, CASE i WHEN 2 THEN 0.65 ELSE 1200.1 + i END FROM n",
              (ROWS, PAYEE))
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "票据查询")
    register = "票据查询 - 现金支票"
    ww.assert_on_top(d, frame, register)
    toolbar = re.escape(ww.FRAME_CAPTION)

    d.click(d.find(kind="widget", text="预览", win=toolbar))
    d.find(kind="widget", window=True, text="打印预览", active=True)
    pages = d.find(kind="widget", cls="QLabel", pattern="打印预览:", win="^打印预览$")
    assert re.search(r"共\s*6\s*页", pages["text"]), pages
    d.screenshot("preview-first-page")
    d.click(d.find(kind="widget", text="最后", win="^打印预览$"))
    d.find(kind="widget", cls="QLabel", pattern=r"第\s*6\s*页", win="^打印预览$")
    d.screenshot("preview-last-page")
    d.click(d.find(kind="widget", text="退出", win="^打印预览$"))
    d.gone(kind="widget", window=True, text="打印预览")

    d.click(d.find(kind="widget", text="打印", win=toolbar))
    d.find(kind="widget", window=True, text="打印", active=True)
    d.screenshot("print-dialog")
    d.click(d.find(kind="widget", cls="QPushButton", pattern="^打印", win="^打印$"))
    pdf = d.printed()

    printed = words(pdf)
    texts = [w[0] for w in printed]
    assert "1,201.10" in texts and "1,320.10" in texts, texts[:80]
    assert "1201.1" not in texts, "an amount printed unformatted"
    big = [w for w in printed if w[0] == "1,201.10"][0]
    small = [w for w in printed if w[0] == "0.65"][0]
    assert abs(big[3] - small[3]) < 1.5 and small[1] - big[1] > 5, \
        "amounts are not right-aligned: %s %s" % (big, small)
    cut = [t for t in texts if t.startswith("北京市朝阳区")]
    assert cut and all(t.endswith("...") for t in cut), cut[:5]  # "…" read back as its compatibility form
    pdfinfo = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, check=True).stdout.decode()
    assert re.search(r"^Pages:\s+6$", pdfinfo, re.M), pdfinfo
    d.screenshot("after-print")
