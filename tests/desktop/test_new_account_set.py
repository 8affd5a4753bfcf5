"""新建账套 as a user runs it: the company name is typed into its box, the
file is named in the save dialog (whose list shows dates as in Chinese), and
the login to the new account set follows; the new set holds the name."""
import os
import re

import desk
import workwindows as ww


def run(d):
    frame = d.login()
    ww.open_section(d, "系统管理")
    ww.task(d, "新建账套")
    ww.dialog(d, "新建账套")
    d.click_into(d.find(kind="widget", name="CompanyName"))
    d.type("Yi Trading")  # Latin letters: xdotool drops Chinese characters on a busy machine
    d.find(kind="widget", cls="tw::fields::FieldTextEdit", text="Yi Trading", win="^新建账套$")
    d.screenshot("name-typed")
    ww.press_button(d, "新建账套", r"^确\s*定$")

    # The save dialog: in the program's folder its list shows the files with
    # their dates as they read in Chinese.
    # The name is typed once the dialog has the keyboard, and read back from
    # its name box before Return: the completer's list that pops up under
    # the box takes the focus, and a busy machine may lose keys.
    d.find(kind="widget", window=True, cls="QFileDialog", active=True, timeout=15)
    name_box = d.find(kind="widget", name="fileNameEdit", win="^新建账套$")
    d.type_into(name_box, d.prog)
    d.key("Return")
    d.find(kind="item", text="演示账套.KVB", win="^新建账套$")
    dates = [e for e in d.find_all(kind="item", col=3, win="^新建账套$") if e.get("text")]
    assert dates and all(re.match(r"^\d{4}/\d{1,2}/\d{1,2} \d{1,2}:\d{2}$", e["text"]) for e in dates), \
        "dates in the file dialog: %s" % [e["text"] for e in dates]
    d.screenshot("save-dialog")
    target = os.path.join(d.prog, "newset.KVB")
    d.type_into(name_box, "newset.KVB")
    d.key("Return")

    # The login to the new set comes up; Enter logs in.
    login = d.find(kind="widget", window=True, text="CorvaneTallisk", timeout=30)
    d.wait(lambda: d.find_all(kind="widget", window=True, text="CorvaneTallisk", active=True)
           or d.activate(login), 10, "the login window to take the keyboard")
    d.key("Return")
    d.wait(lambda: [n for _, n in d.x_windows("^CorvaneTallisk2013 - ") if "newset.KVB" in n], 20,
           "the frame on the new account set")
    d.screenshot("logged-in")
    import sqlite3
    c = sqlite3.connect("file:%s?mode=ro" % target, uri=True)
    try:
        assert c.execute("SELECT 单位名称 FROM 账套设置").fetchall() == [("Yi Trading",)]
    finally:
        c.close()
