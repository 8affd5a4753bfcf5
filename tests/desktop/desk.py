"""A real desktop for the desktop tests.

Each case gets its own X server (Xvfb), optionally the openbox window
manager, a copy of the built program folder with its own home folder, and
the real Tallworks executable. The case drives it only with real X input
(xdotool: events pass through the X server and the window manager) and
reads what it checks from what a user sees and keeps: windows and their
state (xwininfo, xprop), screenshots, the account-set file, printed files.

To know where to click, the program is started with TW_UI_PROBE naming a
local socket; "dump" there lists the visible widgets, view items, tabs,
menu actions and painted parts with their texts and screen rectangles.
"""

import json
import os
import re
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

SCREEN = (1280, 1024)
ACCOUNT_SET = "演示账套.KVB"


class DesktopError(AssertionError):
    pass


def _run(args, env=None, check=True, timeout=20):
    p = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    if check and p.returncode != 0:
        raise DesktopError("%s failed (%d): %s" % (" ".join(args), p.returncode, p.stderr.decode(errors="replace")))
    return p.stdout.decode(errors="replace")


class Element(dict):
    """One line of the probe's dump: kind, text, x, y, w, h and the rest."""

    @property
    def centre(self):
        return (self["x"] + self["w"] // 2, self["y"] + self["h"] // 2)

    def __repr__(self):
        return "<%s %s %r (%d,%d %dx%d) in %r>" % (self.get("kind"), self.get("cls", ""), self.get("text", ""),
                                                 self["x"], self["y"], self["w"], self["h"], self.get("win"))


class Desktop:
    def __init__(self, program_dir, artifacts, wm="openbox", name="case"):
        self.program_dir = os.path.abspath(program_dir)
        self.artifacts = os.path.abspath(artifacts)
        self.wm = wm
        self.name = name
        self.work = tempfile.mkdtemp(prefix="tw-desk-")
        self.prog = os.path.join(self.work, "prog")
        self.home = os.path.join(self.work, "home")
        self.probe_path = os.path.join(self.work, "probe.sock")
        self.xvfb = None
        self.wm_proc = None
        self.app = None
        self.app_log = None
        self.display = None
        self.cupsd = None
        self.cups_socket = None
        self.shots = 0
        os.makedirs(self.artifacts, exist_ok=True)
        os.makedirs(self.home, exist_ok=True)

    # ---- set-up and tear-down ----------------------------------------------------

    def __enter__(self):
        self.start_display()
        self.copy_program()
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            try:
                self.screenshot("failure")
            except Exception:
                pass
            try:
                with open(os.path.join(self.artifacts, "ui-dump.txt"), "w") as f:
                    for e in self.dump():
                        f.write(repr(e) + "\n")
            except Exception:
                pass
        self.stop()
        return False

    # What a case's processes take from the caller's environment: where the
    # tools are and the language. Nothing else passes (TW_PROGRAM_DIR,
    # TW_SETTINGS_FILE, QT_QPA_PLATFORM, ...), so a caller's variables neither
    # change what the program does nor where it writes.
    INHERITED = ("PATH", "LANG")

    def env(self):
        env = {k: os.environ[k] for k in self.INHERITED if os.environ.get(k)}
        env.setdefault("PATH", os.defpath)
        env.setdefault("LANG", "C.UTF-8")
        env["DISPLAY"] = self.display
        env["HOME"] = self.home
        env["XDG_CONFIG_HOME"] = os.path.join(self.home, ".config")
        env["XDG_RUNTIME_DIR"] = self.work
        return env

    def start_display(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.artifacts, "xvfb.log"), "w"))
        os.close(w)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise DesktopError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        if self.wm == "openbox":
            self.wm_proc = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.wait(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in _run(["xprop", "-root"], env=self.env(), check=False),
                      10, "openbox to manage the screen")

    def copy_program(self):
        os.makedirs(self.prog)
        for item in ("Tallworks", "Bin", ACCOUNT_SET, "Login.ini"):
            src = os.path.join(self.program_dir, item)
            dst = os.path.join(self.prog, item)
            if os.path.isdir(src):
                shutil.copytree(src, dst)
            elif os.path.exists(src):
                shutil.copy2(src, dst)

    @property
    def account_set(self):
        return os.path.join(self.prog, ACCOUNT_SET)

    def start_program(self):
        self.app_log = open(os.path.join(self.artifacts, "tallworks.log"), "w")
        env = self.env()
        env["TW_UI_PROBE"] = self.probe_path
        if self.cups_socket:
            env["CUPS_SERVER"] = self.cups_socket
        self.app = subprocess.Popen([os.path.join(self.prog, "Tallworks")], cwd=self.prog, env=env,
                                    stdout=self.app_log, stderr=subprocess.STDOUT)
        self.wait(lambda: os.path.exists(self.probe_path), 30, "the program to start")

    def stop(self):
        for proc in (self.app, self.cupsd, self.wm_proc, self.xvfb):
            if proc and proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(3)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if self.app_log:
            self.app_log.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def program_running(self):
        return self.app is not None and self.app.poll() is None

    # ---- a printer ----------------------------------------------------------------

    def start_printer(self, name="TWPDF"):
        """A CUPS server of the case's own with one printer, the default,
        whose jobs land as PDF files in printed_dir (the whole sheet is
        printable, any paper size is taken). Start it before the program."""
        assert self.app is None, "start the printer before the program"
        here = os.path.dirname(os.path.abspath(__file__))
        root = os.path.join(self.work, "cups")
        for sub in ("etc", "spool", "cache", "state", "log", "bin/backend", "out"):
            os.makedirs(os.path.join(root, sub))
        os.chmod(os.path.join(root, "out"), 0o777)
        os.chmod(os.path.join(root, "spool"), 0o777)
        for entry in os.listdir("/usr/lib/cups"):
            if entry != "backend":
                os.symlink(os.path.join("/usr/lib/cups", entry), os.path.join(root, "bin", entry))
        backend = os.path.join(root, "bin/backend/twfile")
        shutil.copy(os.path.join(here, "printer", "twfile"), backend)
        os.chmod(backend, 0o700)  # run as root, writing into the case's folder
        self.cups_socket = os.path.join(root, "cups.sock")
        with open(os.path.join(root, "etc/cupsd.conf"), "w") as f:
            f.write("Listen %s\nLogLevel warn\nDefaultAuthType None\nWebInterface No\n"
                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
                    % self.cups_socket)
        with open(os.path.join(root, "etc/cups-files.conf"), "w") as f:
            f.write("".join("%s %s\n" % kv for kv in (
                ("ServerRoot", os.path.join(root, "etc")), ("RequestRoot", os.path.join(root, "spool")),
                ("CacheDir", os.path.join(root, "cache")), ("StateDir", os.path.join(root, "state")),
                ("TempDir", os.path.join(root, "spool")), ("ErrorLog", os.path.join(self.artifacts, "cups.log")),
                ("AccessLog", os.path.join(root, "log/access_log")), ("PageLog", os.path.join(root, "log/page_log")),
                ("DataDir", "/usr/share/cups"), ("ServerBin", os.path.join(root, "bin")))))
        self.cupsd = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(root, "etc/cupsd.conf"),
                                       "-s", os.path.join(root, "etc/cups-files.conf")],
                                      env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait(lambda: os.path.exists(self.cups_socket), 10, "the printing server")
        env = dict(self.env(), CUPS_SERVER=self.cups_socket)
        self.printed_dir = os.path.join(root, "out")
        _run(["lpadmin", "-p", name, "-E", "-v", "twfile:%s/job.pdf" % self.printed_dir,
              "-P", os.path.join(here, "printer", "pdf-file.ppd")], env=env)
        _run(["lpadmin", "-d", name], env=env)
        return name

    def printed(self, timeout=20):
        """Waits for the next printed job; returns its PDF file (taken away,
        so that the next job is waited for anew)."""
        path = os.path.join(self.printed_dir, "job.pdf")
        self.wait(lambda: os.path.exists(path), timeout, "a printed job")
        self.shots += 1
        kept = os.path.join(self.artifacts, "%02d-printed.pdf" % self.shots)
        shutil.move(path, kept)
        return kept

    # ---- waiting -------------------------------------------------------------------

    def wait(self, condition, timeout, what):
        deadline = time.time() + timeout
        while True:
            value = condition()
            if value:
                return value
            if self.app is not None and self.app.poll() is not None:
                raise DesktopError("Tallworks ended (code %s) while waiting for %s" % (self.app.returncode, what))
            if time.time() > deadline:
                raise DesktopError("waited %ss for %s" % (timeout, what))
            time.sleep(0.1)

    def settle(self, seconds=0.3):
        time.sleep(seconds)

    # ---- what the program shows ----------------------------------------------------

    def dump(self):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(20)
        try:
            s.connect(self.probe_path)
            s.sendall(b"dump\n")
            data = b""
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
        finally:
            s.close()
        return [Element(json.loads(line)) for line in data.decode().splitlines() if line.strip()]

    @staticmethod
    def _matches(e, kind, text, cls, name, win, pattern, extra):
        if kind is not None and e.get("kind") != kind:
            return False
        if text is not None and e.get("text", "").replace("&", "") != text:
            return False
        if pattern is not None and not re.search(pattern, e.get("text", "")):
            return False
        if cls is not None and e.get("cls") != cls:
            return False
        if name is not None and e.get("name") != name:
            return False
        if win is not None and not re.search(win, e.get("win", "")):
            return False
        for k, v in extra.items():
            if e.get(k) != v:
                return False
        return True

    def find_all(self, kind=None, text=None, cls=None, name=None, win=None, pattern=None, **extra):
        return [e for e in self.dump() if self._matches(e, kind, text, cls, name, win, pattern, extra)]

    def find(self, kind=None, text=None, cls=None, name=None, win=None, pattern=None, timeout=10, **extra):
        """Waits for the first visible element that matches."""
        found = self.wait(lambda: self.find_all(kind, text, cls, name, win, pattern, **extra), timeout,
                          "an element %s" % {k: v for k, v in dict(kind=kind, text=text, cls=cls, name=name,
                                                                      win=win, pattern=pattern, **extra).items()
                                             if v is not None})
        return found[0]

    def gone(self, timeout=10, **criteria):
        self.wait(lambda: not self.find_all(**criteria), timeout, "%s to go" % criteria)

    def cell(self, header, row=0, win=None):
        """The cell of a grid under the column header `header`, in the
        `row`-th row shown (counting from 0), as the probe lists it."""
        elements = self.dump()
        heads = [e for e in elements if e.get("kind") == "header" and e.get("text") == header
                 and (win is None or re.search(win, e.get("win", "")))]
        if not heads:
            raise DesktopError("no column %r" % header)
        h = heads[0]
        cells = [e for e in elements if e.get("kind") == "item" and h["x"] <= e["x"] + e["w"] // 2 < h["x"] + h["w"]
                 and e["y"] > h["y"]]
        rows = sorted({e["y"] for e in cells})
        if row >= len(rows):
            raise DesktopError("column %r has %d rows shown" % (header, len(rows)))
        return [e for e in cells if e["y"] == rows[row]][0]

    def focused(self):
        """The widget that has the keyboard. While a completer's list pops
        up under a box, both say they have it: the box is the one meant."""
        held = [e for e in self.dump() if e.get("kind") == "widget" and e.get("focus")]
        for e in held:
            if e.get("win"):
                return e
        return held[0] if held else None

    def widget(self, wid):
        """The widget with that id as the probe lists it now (None when it is
        not shown)."""
        for e in self.dump():
            if e.get("kind") == "widget" and e.get("widget") == wid:
                return e
        return None

    # ---- X windows as the X server and the window manager see them ----------------

    def x_windows(self, name_regex="."):
        """Visible top-level windows whose name matches: [(id, name)]."""
        out = _run(["xdotool", "search", "--onlyvisible", "--name", name_regex], env=self.env(), check=False)
        result = []
        for wid in out.split():
            name = _run(["xdotool", "getwindowname", wid], env=self.env(), check=False).strip()
            result.append((wid, name))
        return result

    def x_window(self, name_regex, timeout=10):
        return self.wait(lambda: (self.x_windows(name_regex) or [None])[0], timeout,
                         "an X window named %r" % name_regex)

    def geometry(self, wid):
        """The window's rectangle on the screen, as xwininfo tells it."""
        out = _run(["xwininfo", "-id", str(wid)], env=self.env())
        v = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("w", "Width"), ("h", "Height")):
            m = re.search(r"%s:\s+(-?\d+)" % label, out)
            v[key] = int(m.group(1))
        v["map"] = re.search(r"Map State:\s+(\w+)", out).group(1)
        return v

    def wm_state(self, wid):
        """The _NET_WM_STATE atoms the window manager set on the window."""
        out = _run(["xprop", "-id", str(wid), "_NET_WM_STATE"], env=self.env(), check=False)
        return set(re.findall(r"_NET_WM_STATE_\w+", out))

    def active_x_window(self):
        return _run(["xdotool", "getactivewindow"], env=self.env(), check=False).strip()

    # ---- real input ------------------------------------------------------------------

    def xdo(self, *args):
        _run(["xdotool"] + [str(a) for a in args], env=self.env())

    def pointer(self):
        """Where the pointer is on the screen: (x, y)."""
        out = _run(["xdotool", "getmouselocation", "--shell"], env=self.env())
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def move(self, x, y):
        # xdotool's --sync waits for the pointer to arrive; asked to go where
        # it already is (a button renamed in place, as 下一步 becoming 开始导入)
        # it can wait about 15 s for a motion that never comes. There the
        # move is sent without waiting for it, and the next click comes
        # after the double-click interval (400 ms), as a hand's would: not
        # taken as the second click of a double click.
        if self.pointer() == (int(x), int(y)):
            self.xdo("mousemove", x, y)
            time.sleep(0.5)
        else:
            self.xdo("mousemove", "--sync", x, y)

    def click(self, target, button=1, repeat=1):
        x, y = target.centre if isinstance(target, Element) else target
        self.move(x, y)
        self.sync()
        if repeat > 1:
            self.xdo("click", "--repeat", repeat, "--delay", 60, button)
        else:
            self.xdo("click", button)
        self.sync()

    def click_into(self, box, timeout=5):
        """Clicks a box and waits until it (or a part of it) has the keyboard."""
        self.click(box)
        def has_focus():
            for f in self.dump():
                if f.get("kind") != "widget" or not f.get("focus"):
                    continue
                if f["widget"] == box["widget"]:
                    return True
                if box["x"] <= f["x"] < box["x"] + box["w"] and box["y"] <= f["y"] < box["y"] + box["h"]:
                    return True
            return False
        self.wait(has_focus, timeout, "the keyboard in %r" % box)

    def window_active(self, element, timeout=15):
        """Waits until the window that holds element is shown and active."""
        self.wait(lambda: [w for w in self.find_all(kind="widget", window=True, active=True)
                           if w.get("win") == element.get("win")], timeout,
                  "the window %r to be active" % element.get("win"))

    def type_into(self, box, text, replace=True, attempts=3, timeout=8):
        """Types text into a text box found by the probe (by its object name,
        say) and returns once the box itself holds it; the focus is not
        trusted, as a completer's list or a busy X server can take keys.
        The box's window must be active first; the box is clicked into, its
        old text selected when replace. When the text does not arrive in
        time, the box is cleared and typed into again (replace only)."""
        self.window_active(box)
        for attempt in range(attempts):
            self.click_into(self.widget(box["widget"]) or box)
            if replace:
                self.key("ctrl+a")
            self._keys(text)

            def arrived():
                now = self.widget(box["widget"])
                if not now:
                    return None
                return now if (now["text"] == text if replace else text in now["text"]) else None
            try:
                return self.wait(arrived, timeout, "%r to arrive in %r" % (text, box))
            except DesktopError:
                if not replace or attempt + 1 == attempts:
                    raise

    def edit_cell(self, cell, timeout=5):
        """Double-clicks a grid cell and waits for its editor to take the keyboard."""
        self.double_click(cell)

        def editing():
            f = self.focused()
            return f and f.get("cls") in self.TEXT_BOXES + ("QDateEdit", "QComboBox", "QDoubleSpinBox", "QSpinBox") \
                and cell["x"] - 4 <= f["x"] <= cell["x"] + cell["w"] and cell["y"] - 4 <= f["y"] <= cell["y"] + cell["h"]
        self.wait(editing, timeout, "an editor in %r" % cell)

    def double_click(self, target):
        self.click(target, repeat=2)

    def drag(self, start, end, steps=12):
        """Presses at start, moves in steps and releases at end."""
        x0, y0 = start.centre if isinstance(start, Element) else start
        x1, y1 = end
        self.move(x0, y0)
        self.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.02)
        self.xdo("mouseup", 1)
        self.sync()

    def key(self, *keys):
        for k in keys:
            self.xdo("key", "--delay", 40, k)
        self.sync()

    TEXT_BOXES = ("QLineEdit", "QExpandingLineEdit", "QTextEdit", "QPlainTextEdit", "tw::fields::FieldTextEdit")

    def type(self, text, timeout=10):
        """Types text as keys. Characters the keyboard map lacks (Chinese)
        are bound to spare keycodes first, and the program made to read the
        new map, so that no key is read under a map that has changed. When a
        plain text box has the keyboard, waits until the text is in it."""
        box = self.focused()
        before = box["text"] if box and box.get("cls") in self.TEXT_BOXES else None
        self._keys(text)
        if before is not None:
            # read the box itself: a completer's list popping up takes the focus
            def arrived():
                now = self.widget(box["widget"])
                return now and text in now["text"]
            self.wait(arrived, timeout, "%r to arrive in %r" % (text, box))
        else:
            self.sync()

    def _keys(self, text):
        for run in re.findall(r"[\x20-\x7e]+|[^\x20-\x7e]+", text):
            if run.isascii():
                self.xdo("type", "--delay", 40, run)
            else:
                self._type_unmapped(run)

    def sync(self):
        """Returns once the program has handled what came before: its answer
        to the probe comes from its event loop, which reads the input the X
        server sent before it. While a modal loop or a busy handler keeps the
        program from answering, waits for it."""
        if self.app is None or self.app.poll() is not None:
            return
        try:
            self.dump()
        except (OSError, ValueError):
            pass

    SPARE_KEYCODES = range(244, 256)

    def _type_unmapped(self, run):
        saved = {}
        for line in _run(["xmodmap", "-pke"], env=self.env()).splitlines():
            m = re.match(r"keycode\s+(\d+) =(.*)", line)
            if m and int(m.group(1)) in self.SPARE_KEYCODES:
                saved[int(m.group(1))] = m.group(2).strip()
        start = 0
        while start < len(run):
            group = []
            end = start
            while end < len(run) and (run[end] in group or len(group) < len(self.SPARE_KEYCODES)):
                if run[end] not in group:
                    group.append(run[end])
                end += 1
            names = {ch: "U%04X" % ord(ch) for ch in group}
            _run(["xmodmap"] + sum((["-e", "keycode %d = %s %s" % (code, names[ch], names[ch])]
                                    for code, ch in zip(self.SPARE_KEYCODES, group)), []), env=self.env())
            self.settle(0.2)
            self.sync()
            self.xdo("key", "--delay", 60, *[names[ch] for ch in run[start:end]])
            self.settle(0.2)
            self.sync()
            start = end
        _run(["xmodmap"] + sum((["-e", "keycode %d = %s" % (code, keys)] for code, keys in saved.items()), []),
             env=self.env())

    # ---- pictures ----------------------------------------------------------------------

    def screenshot(self, label):
        self.shots += 1
        path = os.path.join(self.artifacts, "%02d-%s.png" % (self.shots, label))
        _run(["import", "-window", "root", path], env=self.env())
        return path

    def picture(self):
        """The screen as it is now: picture.at(x, y) gives (r, g, b)."""
        return Picture(_run_bytes(["import", "-window", "root", "ppm:-"], self.env()))

    # ---- the account set --------------------------------------------------------------

    def query(self, sql, params=()):
        """Rows of the copied account set, read as another program would."""
        c = sqlite3.connect("file:%s?mode=ro" % self.account_set, uri=True, timeout=10)
        try:
            return c.execute(sql, params).fetchall()
        finally:
            c.close()

    def prepare(self, sql, params=()):
        """Changes the copied account set before the program starts."""
        assert self.app is None, "prepare the account set before the program starts"
        c = sqlite3.connect(self.account_set)
        try:
            c.execute(sql, params)
            c.commit()
        finally:
            c.close()

    # ---- the common road --------------------------------------------------------------

    def login(self, password=""):
        """Starts the program and logs in as the preselected user with Enter."""
        if self.app is None:
            self.start_program()
        login = self.find(kind="widget", window=True, text="CorvaneTallisk", timeout=30)
        self.wait(lambda: self.find_all(kind="widget", window=True, text="CorvaneTallisk", active=True)
                  or self.activate(login), 10, "the login window to take the keyboard")
        if password:
            self.click(self.password_box())
            self.type(password)
        self.key("Return")
        return self.main_frame()

    def activate(self, element):
        self.click((element["x"] + 20, element["y"] + 20))
        return False

    def password_box(self):
        boxes = [e for e in self.find_all(kind="widget", win="^CorvaneTallisk$")
                 if e.get("cls") == "QLineEdit" and e["w"] > 100]
        return sorted(boxes, key=lambda e: e["y"])[-1]

    def main_frame(self, timeout=30):
        """Waits for the frame; returns its X window id."""
        wid, _ = self.x_window("^CorvaneTallisk2013 - ", timeout)
        self.find(kind="tab", text="主界面", timeout=timeout)
        return wid


def _run_bytes(args, env):
    p = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    if p.returncode != 0:
        raise DesktopError("%s failed: %s" % (" ".join(args), p.stderr.decode(errors="replace")))
    return p.stdout


class Picture:
    def __init__(self, ppm):
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not m:
            raise DesktopError("not a P6 picture")
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self.data = ppm[m.end():]
        self.sample = 2 if int(m.group(3)) > 255 else 1  # 16-bit samples: the high byte first

    def at(self, x, y):
        i = (y * self.width + x) * 3 * self.sample
        return tuple(self.data[i:i + 3 * self.sample:self.sample])

    def count(self, rect, predicate):
        """How many pixels of rect = (x, y, w, h) satisfy predicate((r, g, b))."""
        x0, y0, w, h = rect
        return sum(1 for y in range(max(0, y0), min(self.height, y0 + h))
                   for x in range(max(0, x0), min(self.width, x0 + w)) if predicate(self.at(x, y)))


# ---- checks shared by the cases ------------------------------------------------------

def assert_frame_fills_screen(d, wid):
    """The frame is maximised: the window manager says so, or, on a bare X
    server, it covers the screen."""
    g = d.geometry(wid)
    assert g["map"] == "IsViewable", "the frame is not shown: %s" % g
    if d.wm == "openbox":
        state = d.wm_state(wid)
        assert {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= state, \
            "the frame is not maximised: %s" % state
    assert g["w"] >= SCREEN[0] - 10 and g["h"] >= SCREEN[1] - 60, "the frame does not fill the screen: %s" % g


def add_user_like_admin(d, name):
    """A second user with the administrator's rights and password."""
    columns = [r[1] for r in sqlite3.connect(d.account_set).execute('PRAGMA table_info("系统登录表")')]
    listed = ", ".join('"%s"' % c for c in columns)
    chosen = ", ".join("?" if c == "用户名称" else '"%s"' % c for c in columns)
    d.prepare('INSERT INTO "系统登录表" (%s) SELECT %s FROM "系统登录表" WHERE "用户名称" = ?' % (listed, chosen),
              (name, "系统管理员"))
