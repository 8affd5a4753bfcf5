"""账套设置 on the supplied account set, which stores no backup folder: the
dialog offers the set's own folder, so a change is saved with 确定 at once,
without "备份路径错误，请检查！"."""
import os

import workwindows as ww


def run(d):
    assert d.query('SELECT "备份路径", "允许最小化到任务栏" FROM "账套设置"')[0][0] in (None, "")
    frame = d.login()
    ww.open_section(d, "系统管理")
    ww.task(d, "账套设置")
    ww.dialog(d, "账套设置")
    folder = os.path.dirname(os.path.abspath(d.account_set))
    d.find(kind="widget", cls="QLineEdit", text=folder, win="^账套设置$")
    before = d.query('SELECT "允许最小化到任务栏" FROM "账套设置"')[0][0]
    d.click(d.find(kind="widget", cls="QCheckBox", text="允许最小化到任务栏", win="^账套设置$"))
    d.screenshot("proposed-folder")
    ww.press_button(d, "账套设置", r"^确\s*定$")
    d.gone(kind="widget", window=True, text="账套设置")
    assert not d.find_all(kind="widget", cls="QLabel", text="备份路径错误，请检查！")
    rows = d.query('SELECT "备份路径", "允许最小化到任务栏" FROM "账套设置"')
    assert rows[0][0] == folder and bool(rows[0][1]) != bool(before), rows
    ww.assert_frame(d, frame)
    d.screenshot("saved")
