"""Jet 4 files: an account set named in Login.ini, a
backup of it and a printer catalogue beside the program. 确定 at the login
asks, naming both files, before the set is converted beside it; the frame
then opens the converted set with its bills. The scheme wizard lists the
catalogue's printer models with their picture and paper-guide position.
Restoring the backup asks the same way, converts it into the target and
the login opens it."""
import os
import re
import sqlite3
import subprocess

FRAME = "^CorvaneTallisk2013 - "
LOGIN = "^CorvaneTallisk$"
BILLS = (40, sum(100.25 * i for i in range(1, 41)))


def fixtures(d):
    """The Jet files, written by the tests' Jet writer beside the program."""
    tool = os.path.join(os.path.dirname(d.program_dir), "tests", "tw_jet_fixtures")
    env = d.env()
    env["QT_QPA_PLATFORM"] = "offscreen"
    subprocess.run([tool, d.prog, d.account_set], check=True, env=env, timeout=180,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(d.prog, "Login.ini"), "wb") as f:
        f.write("旧账套.KVB\r\n".encode("utf-8"))


def bills(path):
    c = sqlite3.connect("file:%s?mode=ro" % path, uri=True, timeout=10)
    try:
        count, total = c.execute('SELECT count(*), sum("金额") FROM "票据查询_现金支票"').fetchone()
        return count, round(total, 2)
    finally:
        c.close()


def answer(d, question_pattern, reply_pattern):
    """Waits for a question, checks its text, answers it; returns the text."""
    label = d.find(kind="widget", cls="QLabel", pattern=question_pattern, timeout=30)
    d.click(d.find(kind="widget", win=re.escape(label["win"]), pattern=reply_pattern))
    return label["text"]


def link(d, caption):
    d.click(d.find(kind="widget", text=caption, win=FRAME))


def login_and_convert(d):
    d.start_program()
    d.find(kind="widget", window=True, text="CorvaneTallisk", timeout=30)
    d.find(kind="widget", cls="tw::fields::FieldTextEdit", text="旧账套.KVB", win=LOGIN)
    d.screenshot("login-jet-set")
    d.click(d.find(kind="widget", win=LOGIN, pattern=r"^确\s*定$"))
    old, new = os.path.join(d.prog, "旧账套.KVB"), os.path.join(d.prog, "旧账套(转换).KVB")
    label = d.find(kind="widget", cls="QLabel", pattern="旧版程序的账套格式", timeout=30)
    assert old in label["text"] and new in label["text"], "the question names: %r" % label["text"]
    assert not os.path.exists(new), "written before the answer"
    d.screenshot("conversion-question")
    answer(d, "旧版程序的账套格式", r"^是")
    d.main_frame(timeout=60)
    names = [name for _, name in d.x_windows(FRAME)]
    assert names == ["CorvaneTallisk2013 - 旧账套(转换).KVB"], "frame: %s" % names
    assert bills(new) == BILLS, "bills of the converted set: %s" % (bills(new),)
    d.screenshot("converted-set-open")


def catalogue_in_the_wizard(d):
    d.click(d.find(kind="part", text="系统管理", win=FRAME))
    link(d, "打印方案")
    d.find(kind="widget", window=True, text="打印方案")
    d.click(d.find(kind="widget", win="^打印方案$", pattern=r"^添\s*加$"))
    wizard = "^添加打印方案$"
    d.find(kind="widget", cls="QLabel", text="内置打印参数：", win=wizard)
    d.click(d.find(kind="widget", cls="QComboBox", text="通过测试自定义打印参数", win=wizard))
    models = d.wait(lambda: [e["text"] for e in d.find_all(kind="item") if e["text"] in
                             ("通过测试自定义打印参数", "OKI 5860SP", "映美 FP-312K", "爱普生 LQ-630K")], 10,
                    "the printer models")
    assert models == ["通过测试自定义打印参数", "OKI 5860SP", "爱普生 LQ-630K", "映美 FP-312K"], models
    d.screenshot("printer-models")
    d.click(d.find(kind="item", text="爱普生 LQ-630K"))
    d.find(kind="widget", cls="QLabel", text="爱普生 LQ-630K", win=wizard)
    window = d.find(kind="widget", window=True, text="添加打印方案")

    def picture_shown():
        # the model's picture (a dark slate printer) comes on a timer's tick
        return d.picture().count((window["x"], window["y"], window["w"], window["h"]),
                                 lambda p: abs(p[0] - 70) < 16 and abs(p[1] - 90) < 16 and abs(p[2] - 120) < 16) > 1000

    d.wait(picture_shown, 10, "the model's picture")
    d.screenshot("printer-model-picked")
    d.click(d.find(kind="widget", win=wizard, pattern=r"^下一步$"))
    d.find(kind="widget", cls="QLabel", text="左侧第3格", win=wizard)
    d.find(kind="widget", win=wizard, text="确定")
    d.screenshot("paper-guide-position")
    d.click(d.find(kind="widget", win=wizard, pattern=r"^取\s*消$"))
    d.gone(kind="widget", window=True, text="添加打印方案")
    d.key("Escape")
    d.gone(kind="widget", window=True, text="打印方案")


def restore_backup(d):
    link(d, "账套恢复")
    d.find(kind="widget", window=True, text="选择备份账套")
    d.double_click(d.find(kind="item", text="旧账套(2013-05-08).KVR", win="^选择备份账套$"))
    d.find(kind="widget", window=True, text="恢复到...")
    d.key("Return")
    target = os.path.join(d.prog, "旧账套(2013-05-08).KVB")
    label = d.find(kind="widget", cls="QLabel", pattern="中是旧版程序格式的账套", timeout=30)
    assert target in label["text"] and "旧账套(2013-05-08).KVR" in label["text"], label["text"]
    assert not os.path.exists(target), "written before the answer"
    d.screenshot("restore-question")
    answer(d, "中是旧版程序格式的账套", r"^是")
    d.find(kind="widget", cls="QLabel", text="恢复成功！", timeout=60)
    d.key("Return")
    d.find(kind="widget", cls="tw::fields::FieldTextEdit", text=target, win=LOGIN, timeout=20)
    d.screenshot("login-restored-set")
    d.click(d.find(kind="widget", win=LOGIN, pattern=r"^确\s*定$"))
    d.wait(lambda: [n for _, n in d.x_windows(FRAME) if n.endswith("旧账套(2013-05-08).KVB")], 30,
           "the frame on the restored set")
    assert bills(target) == BILLS, "bills of the restored set: %s" % (bills(target),)
    leftovers = [n for n in os.listdir(d.prog) if n.startswith(".") or n.endswith(".tmp")]
    assert not leftovers, "left behind: %s" % leftovers
    d.screenshot("restored-set-open")


def run(d):
    fixtures(d)
    login_and_convert(d)
    catalogue_in_the_wizard(d)
    restore_backup(d)
