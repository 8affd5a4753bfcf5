"""The name box of 新建票据 opens whole: its prompt, its text box and both
buttons lie inside the window the window manager shows, over the main
window; Escape closes it and nothing is made."""
import re

import workwindows as ww


def inside(part, window):
    return (window["x"] <= part["x"] and part["x"] + part["w"] <= window["x"] + window["w"]
            and window["y"] <= part["y"] and part["y"] + part["h"] <= window["y"] + window["h"])


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    before = d.query('SELECT count(*) FROM "票据模板表"')
    ww.task(d, "新建票据")
    box = ww.dialog(d, "新建票据")
    d.settle()
    d.screenshot("name-box")
    main = d.find(kind="widget", window=True, text=ww.FRAME_CAPTION)
    parts = [e for e in d.find_all(kind="widget", win="^新建票据$") if not e.get("window")]
    for wanted in ("QLineEdit", "QLabel"):
        assert [p for p in parts if p.get("cls") == wanted], (wanted, parts)
    buttons = [p for p in parts if p.get("cls") == "QPushButton"]
    assert len(buttons) == 2, parts
    for p in parts:
        if p.get("cls") in ("QLineEdit", "QLabel", "QPushButton"):
            assert inside(p, box), "%r is cut off by the box %r" % (p, box)
    assert box["w"] >= 300, box
    # over the main window, not at the screen's corner
    assert abs((box["x"] + box["w"] / 2) - (main["x"] + main["w"] / 2)) < 40, (box, main)
    assert abs((box["y"] + box["h"] / 2) - (main["y"] + main["h"] / 2)) < 60, (box, main)
    d.key("Escape")
    d.gone(kind="widget", window=True, text="新建票据")
    assert d.query('SELECT count(*) FROM "票据模板表"') == before
