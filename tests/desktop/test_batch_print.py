"""批量套打: the rows of the batch register, one bill a page through 连续套打,
previewed and printed; every page carries its row's values and what the
template formula makes of them (the stub's payee and amount)."""
import re
import subprocess
import unicodedata

import workwindows as ww

ROWS = (("甲公司", "120.5"), ("乙公司", "7"), ("丙公司", "3000"))


def page_words(pdf):
    """The words of each page of the PDF's text layer, in page order."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], stdout=subprocess.PIPE, check=True).stdout.decode()
    return [[unicodedata.normalize("NFKC", w) for w in re.findall(r"<word [^>]*>([^<]*)</word>", page)]
            for page in re.findall(r"<page .*?</page>", out, re.S)]


def run(d):
    printer = d.start_printer()
    d.prepare('INSERT INTO "打印方案表" ("打印机名称", "默认", "顶边距", "左边距", "侧向", "上", "下", "左", "右", '
              '"连续纸误差") VALUES (?, 1, 10, 10, 0, 0, 0, 0, 0, 0)', (printer,))
    for payee, amount in ROWS:
        d.prepare('INSERT INTO "批量套打_现金支票" ("收款人", "金额", "付款行名称") VALUES (?, ?, ?)',
                  (payee, amount, "工商银行"))
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, "现金支票")
    ww.task(d, "批量套打")
    ww.assert_on_top(d, frame, "批量套打 - 现金支票")
    d.screenshot("register")
    d.click(d.find(kind="widget", text="连续套打", cls="QToolButton"))
    d.find(kind="widget", window=True, pattern="^连续套打", active=True)
    d.screenshot("batch-window")
    d.click(d.find(kind="widget", text="打印预览", win="^连续套打"))
    d.find(kind="widget", window=True, pattern="^打印预览", active=True, timeout=30)
    d.screenshot("preview")
    d.click(d.find(kind="widget", text="打印", win="^打印预览"))
    d.find(kind="widget", window=True, pattern="^打印设置", active=True)
    d.click(d.find(kind="widget", pattern=r"^打\s*印$", win="^打印设置"))
    pages = page_words(d.printed(timeout=60))

    assert len(pages) == len(ROWS), pages
    for (payee, amount), words in zip(ROWS, pages):
        # the payee and, through the formula, the stub's payee and amount
        assert words.count(payee) >= 2, (payee, words)
        assert amount in words, (amount, words)
        assert "工商银行" in words, words
