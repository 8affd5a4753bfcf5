"""Kestrun against an update server on 127.0.0.1 (stopped with the case):
a notice of one line, as an error page is, is refused with a message
before anything is offered; with a public key set, a program the server
offers without its signature is refused after the download and Tallworks
stays as it was."""
import hashlib
import http.server
import os
import shutil
import subprocess
import threading

# Any valid Ed25519 public key: the server has no signature for it to check.
PUBLIC_KEY = "MCowBQYDK2VwAyEAoKRDOIykxB2PceCovwtoA1eU78xJsf0j2vSrJ52UEVw="
NOTICE = "/updatesoft/Tallisk/LastUpdate2013.txt"
PROGRAM = "/updatesoft/Tallisk/Tallworks.exe"


def serve(routes):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = routes.get(self.path)
            self.send_response(200 if body is not None else 404)
            body = body if body is not None else b"<html>404</html>"
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def updater(d, routes, key=None):
    """Starts Kestrun with its settings against a server of `routes`."""
    server = serve(routes)
    config = os.path.join(d.home, ".config", "Tallworks")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "Tallworks.ini"), "w") as f:
        f.write("[Updater]\nServer=http://127.0.0.1:%d\nAllowHttp=true\n" % server.server_address[1])
        if key:
            f.write("PublicKey=%s\n" % key)
    log = open(os.path.join(d.artifacts, "kestrun.log"), "a")
    proc = subprocess.Popen([os.path.join(d.prog, "Kestrun")], cwd=d.prog, env=d.env(), stdout=log,
                            stderr=subprocess.STDOUT)
    return server, proc


def message_box(d):
    """Waits for the message box over Kestrun's window (both are named Kestrun)."""
    return d.wait(lambda: len(d.x_windows("^Kestrun$")) >= 2, 20, "a message from Kestrun")


def dismiss(d, proc):
    d.key("Return")
    proc.wait(10)


def run(d):
    shutil.copy2(os.path.join(d.program_dir, "Kestrun"), d.prog)
    main = os.path.join(d.prog, "Tallworks")
    before = hashlib.sha256(open(main, "rb").read()).hexdigest()

    server, proc = updater(d, {NOTICE: b"<html><body><h1>It works!</h1></body></html>\n"})
    message_box(d)
    d.screenshot("one-line-notice-refused")
    dismiss(d, proc)
    server.shutdown()

    notice = "V13.9\r\n更新日期：2099-01-01\r\n新版\r\n".encode("gb18030")
    server, proc = updater(d, {NOTICE: notice, PROGRAM: open(main, "rb").read()}, PUBLIC_KEY)
    wid, _ = d.x_window("^Kestrun$", 20)
    d.settle(1)
    g = d.geometry(wid)
    d.screenshot("offered")
    # 开始升级: 5760, 5160 twips from the window's corner, 1185 by 360.
    d.click((g["x"] + 384 + 39, g["y"] + 344 + 12))
    message_box(d)
    d.screenshot("unsigned-program-refused")
    dismiss(d, proc)
    server.shutdown()
    assert hashlib.sha256(open(main, "rb").read()).hexdigest() == before
    assert not os.path.exists(os.path.join(d.prog, "Tallworks_Tmp"))
