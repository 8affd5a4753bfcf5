"""预览, then 打印 to a printer that keeps its jobs as PDF files: each
printed field's text lies at the field's place on the sheet."""
import re
import subprocess
import unicodedata

import workwindows as ww
from test_fill_in import CAPTION, field, type_and_walk

MM = 72 / 25.4  # points to the millimetre


def words(pdf):
    """The words of the PDF's text layer: (text, xMin, yMin, xMax, yMax) in
    points; compatibility characters (radicals for ideographs) read as the
    characters they stand for."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], stdout=subprocess.PIPE, check=True).stdout.decode()
    return [(unicodedata.normalize("NFKC", m.group(5)), float(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4)))
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                                 out)]


def run(d):
    printer = d.start_printer()
    # The printer's scheme as its calibration gives it: this printer prints
    # the whole sheet, so the calibration lines lie 10 mm from its edges.
    d.prepare('INSERT INTO "打印方案表" ("打印机名称", "默认", "顶边距", "左边距", "侧向", "上", "下", "左", "右", '
              '"连续纸误差") VALUES (?, 1, 10, 10, 0, 0, 0, 0, 0, 0)', (printer,))
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    d.click_into(field(d, "付款行名称"))
    type_and_walk(d, "工商银行", "收款人")
    type_and_walk(d, "张三", "出票人账号")

    d.click(d.find(kind="widget", text="预览", win=re.escape(ww.FRAME_CAPTION)))
    preview = d.find(kind="widget", window=True, text="打印预览 - 现金支票", active=True)
    main = d.find(kind="widget", window=True, text=ww.FRAME_CAPTION)
    # a dialog opens centred over the frame
    assert abs((preview["x"] + preview["w"] / 2) - (main["x"] + main["w"] / 2)) < 40, (preview, main)
    assert abs((preview["y"] + preview["h"] / 2) - (main["y"] + main["h"] / 2)) < 60, (preview, main)
    d.screenshot("preview")
    d.click(d.find(kind="widget", text="打印", win="^打印预览"))
    d.find(kind="widget", window=True, pattern="^打印设置", active=True)
    d.screenshot("print-settings")
    d.click(d.find(kind="widget", pattern=r"^打\s*印$", win="^打印设置"))
    pdf = d.printed()

    printed = words(pdf)
    places = dict((name, (left, top, height)) for name, left, top, height in d.query(
        'SELECT "控件名称", "p左边距", "p顶边距", "p高度" FROM "模板明细表" WHERE "票据模板名称" = ?', ("现金支票",)))
    for name, text in (("付款行名称", "工商银行"), ("收款人", "张三"), ("存根收款人", "张三")):
        left, top, height = places[name]
        found = [w for w in printed if w[0] == text and abs(w[1] / MM - left) < 3]
        assert found, "%s: no %r near %.1f mm from the left in %s" % (name, text, left, printed)
        _, x0, y0, x1, y1 = found[0]
        assert left - 0.2 <= x0 / MM <= left + 2, "%s starts at %.2f mm, its place is %.2f mm" % (name, x0 / MM, left)
        assert top - 0.2 <= y0 / MM and y1 / MM <= top + height + 0.2, \
            "%s lies from %.2f to %.2f mm down, its place %.2f to %.2f mm" % (name, y0 / MM, y1 / MM, top, top + height)
