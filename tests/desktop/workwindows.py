"""The work area of the frame, as a user meets it: what opens there, what
is on top, what takes the keys, what closing leaves."""
import re

import desk

FRAME_CAPTION = "CorvaneTallisk2013 - 演示账套.KVB"
MAIN_CAPTION = "主界面"


def work_area(d):
    """The visible part of the frame's work area (the MDI area's viewport)."""
    elements = d.dump()
    holders = {e["parent"] for e in elements if e.get("cls") == "QMdiSubWindow"}
    views = [e for e in elements if e.get("widget") in holders]
    assert len(views) == 1, "work areas in the frame: %s" % views
    return views[0]


def visible_work_windows(d):
    """The work windows a user sees in the work area (the probe leaves out
    those covered by the one on top)."""
    return [e for e in d.dump() if e.get("cls") == "QMdiSubWindow"]


def assert_on_top(d, frame, caption):
    """The window captioned `caption` is the one shown in the work area,
    covers it whole, holds the keyboard focus, and the frame stays
    maximised under its own caption."""
    d.find(kind="tab", text=caption, current=True)
    shown = d.wait(lambda: visible_work_windows(d), 10, "a work window")
    assert [w["text"] for w in shown] == [caption], "seen in the work area: %s" % [w["text"] for w in shown]
    area = work_area(d)
    w = shown[0]
    assert (w["x"], w["y"], w["w"], w["h"]) == (area["x"], area["y"], area["w"], area["h"]), \
        "%r does not cover the work area %r" % (w, area)
    assert area["w"] > 800 and area["h"] > 600, "the work area is too small: %r" % area
    focus = d.wait(lambda: d.focused(), 5, "a focused widget")
    assert focus["winid"] == w["winid"] and w["x"] <= focus["x"] < w["x"] + w["w"] \
        and w["y"] <= focus["y"] < w["y"] + w["h"], "the keys go to %r, not into %r" % (focus, caption)
    assert_frame(d, frame)


def assert_frame(d, frame):
    names = [name for wid, name in d.x_windows("^CorvaneTallisk2013")]
    assert names == [FRAME_CAPTION], "frame captions: %s" % names
    desk.assert_frame_fills_screen(d, frame)


def close_tab(d, caption):
    """Closes a work window with its tab's close button."""
    tab = d.find(kind="tab", text=caption)
    buttons = [e for e in d.find_all(kind="widget") if e.get("cls") == "CloseButton"
               and tab["x"] <= e["x"] < tab["x"] + tab["w"] and tab["y"] <= e["y"] < tab["y"] + tab["h"]]
    assert buttons, "no close button on the tab %r" % caption
    d.click(buttons[0])


def assert_main_back(d, frame, closed=None):
    """Closing left the main window on top, filling the work area, and the
    closed window's tab went with it."""
    if closed:
        d.gone(kind="tab", text=closed)
    d.wait(lambda: d.find_all(kind="tab", text=MAIN_CAPTION, current=True), 10, "主界面 to come back")
    shown = visible_work_windows(d)
    assert [w["text"] for w in shown] == [MAIN_CAPTION], "seen after closing: %s" % [w["text"] for w in shown]
    area = work_area(d)
    assert (shown[0]["w"], shown[0]["h"]) == (area["w"], area["h"]), "主界面 does not fill the work area"
    assert_frame(d, frame)


def tile(d, name):
    return d.find(kind="part", text=name)


def select_tile(d, name):
    d.click(tile(d, name))


def open_section(d, name):
    """One of the main window's four sections, by its button on the left."""
    d.click(d.find(kind="part", text=name, win=re.escape(FRAME_CAPTION)))


def task(d, caption):
    """Clicks a link of the task panel or of a section picture."""
    d.click(d.find(kind="widget", text=caption, win=re.escape(FRAME_CAPTION)))


def dialog(d, title, timeout=10):
    """Waits for a modal dialog titled `title`; returns its window element."""
    return d.find(kind="widget", window=True, text=title, timeout=timeout)


def press_button(d, window_title, caption_pattern):
    d.click(d.find(kind="widget", win="^%s$" % re.escape(window_title), pattern=caption_pattern))


def open_and_close_each(d, frame, openers):
    """Opens each window the way an opener does (it returns the caption, or
    the captions of the windows it opened one over the other), checks that
    the last is on top, then closes them with their tabs one by one: each
    closing shows the window beneath, and the last brings 主界面 back."""
    for opener in openers:
        opened = opener(d)
        stack = [MAIN_CAPTION] + (opened if isinstance(opened, list) else [opened])
        assert_on_top(d, frame, stack[-1])
        d.screenshot(opener.__name__)
        while len(stack) > 1:
            closed = stack.pop()
            close_tab(d, closed)
            d.gone(kind="tab", text=closed)
            if len(stack) > 1:
                assert_on_top(d, frame, stack[-1])
        assert_main_back(d, frame)


def confirm_dialog(d, what):
    """Waits for the dialog a command asks first (a filter, a name) and
    returns its window element."""
    return d.wait(lambda: [e for e in d.find_all(kind="widget", window=True, active=True)
                           if e["text"] != FRAME_CAPTION], 10, what)[0]
