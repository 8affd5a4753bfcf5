"""Files that cannot be used say why. Login.ini names an Access 2007
database: the login refuses it by name, and the cashier picks the right
account set with the box's browse button. Importing an empty file as a
template package then says after "导入模板失败！" what the file lacks."""
import os
import re

import desk
import workwindows as ww

LOGIN = "^CorvaneTallisk$"
ACCDB = b"\x00\x01\x00\x00Standard ACE DB\x00\x02" + b"\x00" * (3 * 4096 - 21)


def run(d):
    with open(os.path.join(d.prog, "新版.KVB"), "wb") as f:
        f.write(ACCDB)
    with open(os.path.join(d.prog, "Login.ini"), "wb") as f:
        f.write("新版.KVB\r\n".encode("utf-8"))
    package = os.path.join(d.prog, "空.T13")
    open(package, "wb").close()

    d.start_program()
    label = d.find(kind="widget", cls="QLabel", pattern="Access 2007", timeout=30)
    assert "新版.KVB" in label["text"] and ".accdb" in label["text"], label["text"]
    d.screenshot("accdb-refused")
    d.key("Return")
    d.gone(kind="widget", cls="QLabel", pattern="Access 2007")

    # The right account set, through the box's browse button.
    box = sorted(d.find_all(kind="widget", cls="tw::fields::SComboBox", win=LOGIN), key=lambda e: e["y"])[0]
    button = [e for e in d.find_all(kind="widget", cls="tw::fields::DropDownButton")
              if box["y"] <= e["y"] < box["y"] + box["h"]][0]
    d.click(button)
    ww.dialog(d, "打开账套")
    d.type(d.account_set)
    d.key("Return")
    d.gone(kind="widget", window=True, text="打开账套")
    d.click(d.find(kind="widget", win=LOGIN, pattern=r"^确\s*定$"))
    d.main_frame()

    ww.task(d, "导入模板")
    ww.dialog(d, "选择模板文件")
    d.type(package)
    d.key("Return")
    label = d.find(kind="widget", cls="QLabel", pattern="^导入模板失败！", timeout=30)
    assert label["text"] == "导入模板失败！\n模板文件中没有表“票据模板表”！", label["text"]
    d.screenshot("import-refused")
    d.key("Return")
    d.gone(kind="widget", cls="QLabel", pattern="^导入模板失败！")
    d.screenshot("after-refusal")
