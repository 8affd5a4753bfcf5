"""Files that cannot be used say why. Importing an empty file as a template
package says after "导入模板失败！" what the file lacks; started again with
Login.ini naming an Access 2007 database, the login refuses it by name."""
import os
import re

import desk
import workwindows as ww

ACCDB = b"\x00\x01\x00\x00Standard ACE DB\x00\x02" + b"\x00" * (3 * 4096 - 21)


def run(d):
    package = os.path.join(d.prog, "空.T13")
    open(package, "wb").close()
    d.login()
    ww.task(d, "导入模板")
    ww.dialog(d, "选择模板文件")
    d.double_click(d.find(kind="item", text="空.T13", win="^选择模板文件$"))
    label = d.find(kind="widget", cls="QLabel", pattern="^导入模板失败！", timeout=30)
    assert label["text"] == "导入模板失败！\n模板文件中没有表“票据模板表”！", label["text"]
    d.screenshot("import-refused")
    d.click(d.find(kind="widget", win=re.escape(label["win"]), pattern="^确"))
    d.gone(kind="widget", cls="QLabel", pattern="^导入模板失败！")

    # Again, with Login.ini naming an .accdb.
    d.app.terminate()
    d.app.wait(10)
    if os.path.exists(d.probe_path):
        os.remove(d.probe_path)
    with open(os.path.join(d.prog, "新版.KVB"), "wb") as f:
        f.write(ACCDB)
    with open(os.path.join(d.prog, "Login.ini"), "wb") as f:
        f.write("新版.KVB\r\n".encode("utf-8"))
    d.start_program()
    label = d.find(kind="widget", cls="QLabel", pattern="Access 2007", timeout=30)
    assert "新版.KVB" in label["text"] and ".accdb" in label["text"], label["text"]
    d.screenshot("accdb-refused")
    d.key("Return")
    d.gone(kind="widget", cls="QLabel", pattern="Access 2007")
    ok = d.find(kind="widget", win="^CorvaneTallisk$", pattern=r"^确\s*定$")
    assert not ok.get("enabled", True), "确定 stays disabled: %s" % ok
    d.screenshot("login-after-refusal")
