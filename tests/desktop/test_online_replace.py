"""A template installed from the online library over one that is open
replaces it as the file import does: the package (现金支票, exported first)
comes from a library on 127.0.0.1; with its bill typed in the fill-in
window and its register open, 更新 and 是 to the overwrite question ask the
typed bill's window first. 取消 keeps every window and the template; 否
closes the template's windows (the typed bill unsaved), then the package
replaces it, its register empty, the link plan naming it kept."""
import http.server
import os
import re
import threading

import workwindows as ww

TEMPLATE = "现金支票"
BILL = "票据打印 - " + TEMPLATE
REGISTER = "票据查询 - " + TEMPLATE
LIBRARY = "云端在线模板"
OVERWRITE = "模板\"%s\"已存在，是否覆盖？" % TEMPLATE
QUESTION = "数据已修改,是否保存？"
WIN = re.escape(ww.FRAME_CAPTION)


def serve(package):
    class Handler(http.server.BaseHTTPRequestHandler):
        def reply(self, body, status=200):
            self.send_response(status)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_POST(self):
            self.rfile.read(int(self.headers.get("Content-Length", 0)))
            address = "http://127.0.0.1:%d" % self.server.server_address[1]
            self.reply(("%s|2013-05-07|210|99|%s/a.jpg\r\n" % (TEMPLATE, address)).encode("utf-8"))

        def do_GET(self):
            if self.path == "/a.T13":
                self.reply(open(package, "rb").read())
            else:
                self.reply(b"<html>404</html>", 404)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def answer(d, text, reply_pattern):
    label = d.find(kind="widget", cls="QLabel", text=text, timeout=15)
    d.click(d.find(kind="widget", cls="QPushButton", win=re.escape(label["win"]), pattern=reply_pattern))
    d.gone(kind="widget", cls="QLabel", text=text)


def download_cell(d):
    rows = [e for e in d.find_all(kind="item", win="^%s$" % LIBRARY) if e.get("col") == 6]
    assert len(rows) == 1, rows
    return rows[0]


def tabs(d):
    return [e["text"] for e in d.find_all(kind="tab")]


def run(d):
    package = os.path.join(d.prog, "cheque.T13")
    server = serve(package)
    config = os.path.join(d.home, ".config", "Tallworks")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Tallworks.ini"), "w") as f:
        f.write("[OnlineTemplates]\nServer=http://127.0.0.1:%d\nCharset=UTF-8\n" % server.server_address[1])
    try:
        replace_open_template(d, package)
    finally:
        server.shutdown()


def bills(d):
    return [r[0] for r in d.query('SELECT "收款人" FROM "票据查询_%s"' % TEMPLATE)]


def link_plans(d):
    return d.query('SELECT count(*) FROM "关联方案" WHERE "关联票据" = ?', (TEMPLATE,))[0][0]


def replace_open_template(d, package):
    d.prepare('INSERT INTO "票据查询_%s" ("收款人") VALUES (?)' % TEMPLATE, ("Stored",))
    d.prepare('INSERT INTO "关联方案" ("原票据", "关联票据", "原票据控件ID", "关联目的控件ID") VALUES (?, ?, 1, 2)',
              ("转账支票", TEMPLATE))
    frame = d.login()
    ww.open_section(d, "票据打印")
    ww.select_tile(d, TEMPLATE)
    ww.task(d, "导出模板")
    d.find(kind="widget", window=True, cls="QFileDialog", active=True, timeout=15)
    d.type_into(d.find(kind="widget", name="fileNameEdit", win="^导出模板文件$"), package)
    d.key("Return")
    d.find(kind="widget", text="导出模板成功！", timeout=15)
    d.key("Return")
    d.gone(kind="widget", text="导出模板成功！")
    assert os.path.getsize(package) > 0

    ww.task(d, "票据查询")
    ww.assert_on_top(d, frame, REGISTER)
    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))
    d.double_click(ww.tile(d, TEMPLATE))
    ww.assert_on_top(d, frame, BILL)
    d.click_into(d.find(kind="widget", name="收款人_Name", win=WIN))
    d.type("Typed")

    d.click(d.find(kind="tab", text=ww.MAIN_CAPTION))
    d.click(d.find(kind="widget", name="RadioFind2"))
    d.click_into(d.find(kind="widget", name="FindEdit"))
    d.type("zhipiao")
    d.key("Return")
    ww.dialog(d, LIBRARY)
    d.wait(lambda: download_cell(d)["text"] == "更新", 15, "the template found, to be updated")
    d.screenshot("library")

    # 取消 in the typed bill's question: nothing is replaced.
    d.click(download_cell(d))
    answer(d, OVERWRITE, "^是")
    d.find(kind="widget", cls="QLabel", text=QUESTION, timeout=15)
    d.screenshot("bill-question")
    answer(d, QUESTION, "^取消")
    d.wait(lambda: download_cell(d)["text"] == "更新", 15, "the cell as it was")
    assert BILL in tabs(d) and REGISTER in tabs(d), tabs(d)
    assert bills(d) == ["Stored"], bills(d)

    # 否: the windows close, then the template is replaced.
    d.click(download_cell(d))
    answer(d, OVERWRITE, "^是")
    answer(d, QUESTION, "^否")
    d.wait(lambda: download_cell(d)["text"] == "下载并导入成功", 30, "the package imported")
    d.screenshot("replaced")
    assert BILL not in tabs(d) and REGISTER not in tabs(d), tabs(d)
    # The package's register is empty; the link plan naming it stays.
    assert bills(d) == [], bills(d)
    assert link_plans(d) == 1
    ww.press_button(d, LIBRARY, r"^取\s*消$")
    d.gone(kind="widget", window=True, text=LIBRARY)
    ww.assert_main_back(d, frame)
