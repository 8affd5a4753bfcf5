"""A user paper chosen for a template stays its paper: 打印 from the fill-in
window, a new paper of 200 × 90 mm made in 打印设置 and printed on; the next
打印 opens on that paper (at the dialog's one size), and printing straight
away prints on it again and keeps it stored."""
import re
import subprocess

import workwindows as ww
from test_fill_in import CAPTION

PAPER = "长条 - 200 mm X 90 mm"
SETTINGS = "^打印设置 - 现金支票$"


def page_size_mm(pdf):
    info = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, check=True).stdout.decode()
    m = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    assert m, info
    return round(float(m.group(1)) * 25.4 / 72, 1), round(float(m.group(2)) * 25.4 / 72, 1)


def stored_paper(d):
    return d.query('SELECT "纸张大小" FROM "票据模板表" WHERE "票据模板名称" = ?', ("现金支票",))[0][0]


def open_settings(d):
    d.click(d.find(kind="widget", text="打印", win=re.escape(ww.FRAME_CAPTION)))
    return d.find(kind="widget", window=True, pattern=SETTINGS, active=True)


def print_now(d):
    d.click(d.find(kind="widget", pattern=r"^打\s*印$", win=SETTINGS))
    d.gone(kind="widget", window=True, pattern=SETTINGS)
    return d.printed()


def run(d):
    printer = d.start_printer()
    d.prepare('INSERT INTO "打印方案表" ("打印机名称", "默认", "顶边距", "左边距", "侧向", "上", "下", "左", "右", '
              '"连续纸误差") VALUES (?, 1, 10, 10, 0, 0, 0, 0, 0, 0)', (printer,))
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)

    first = open_settings(d)
    d.screenshot("settings-a4")
    d.click(d.find(kind="widget", name="BtnAdd", win=SETTINGS))
    d.find(kind="widget", window=True, pattern="^自定义打印机纸张设置", active=True)
    d.type_into(d.find(kind="widget", name="PName"), "长条")
    d.type_into(d.find(kind="widget", name="PWidth"), "200")
    d.type_into(d.find(kind="widget", name="PHeight"), "90")
    d.click(d.find(kind="widget", pattern=r"^确\s*定$", win="^自定义打印机纸张设置"))
    d.find(kind="widget", text="新建成功！")
    d.key("Return")
    d.gone(kind="widget", window=True, pattern="^自定义打印机纸张设置")
    d.wait(lambda: d.find(kind="widget", name="SComboBox2", win=SETTINGS)["text"] == PAPER, 5, "the new paper chosen")
    d.screenshot("settings-new-paper")
    assert page_size_mm(print_now(d)) == (200.0, 90.0)
    d.wait(lambda: stored_paper(d) == PAPER, 5, "the paper stored for the template")

    # The next print: the dialog opens on the template's paper, at its size.
    again = open_settings(d)
    assert d.find(kind="widget", name="SComboBox2", win=SETTINGS)["text"] == PAPER
    assert (again["w"], again["h"]) == (first["w"], first["h"]), (first, again)
    d.screenshot("settings-again")
    assert page_size_mm(print_now(d)) == (200.0, 90.0)
    assert stored_paper(d) == PAPER, stored_paper(d)
