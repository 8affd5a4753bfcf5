"""The frame comes up maximised; a double-click on its title bar restores
it, and the restored frame lies wholly on the screen, its title bar
included, so that it can be moved and maximised again by that title bar."""
import re

import desk


def frame_extents(d, wid):
    """left, right, top, bottom of the decorations the window manager drew."""
    out = desk._run(["xprop", "-id", str(wid), "_NET_FRAME_EXTENTS"], env=d.env(), check=False)
    numbers = [int(n) for n in re.findall(r"-?\d+", out.split("=", 1)[-1])] if "=" in out else []
    return numbers if len(numbers) == 4 else [0, 0, 0, 0]


def title_bar_point(d, wid):
    g = d.geometry(wid)
    left, right, top, bottom = frame_extents(d, wid)
    assert top > 0, "no title bar drawn: %s" % [left, right, top, bottom]
    return g["x"] + g["w"] // 2, g["y"] - top // 2


def run(d):
    frame = d.login()
    desk.assert_frame_fills_screen(d, frame)
    d.double_click(title_bar_point(d, frame))
    d.wait(lambda: not ({"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} & d.wm_state(frame)),
           10, "the frame to be restored")
    d.settle(0.5)
    g = d.geometry(frame)
    left, right, top, bottom = frame_extents(d, frame)
    d.screenshot("restored")
    outer = (g["x"] - left, g["y"] - top, g["x"] + g["w"] + right, g["y"] + g["h"] + bottom)
    assert outer[0] >= 0 and outer[1] >= 0, "the title bar lies off the screen: %s %s" % (g, outer)
    assert outer[2] <= desk.SCREEN[0] and outer[3] <= desk.SCREEN[1], "the frame lies off the screen: %s %s" % (g, outer)
    assert g["w"] > 600 and g["h"] > 400, "the restored frame is too small: %s" % g

    # Its title bar takes it back to maximised.
    d.double_click(title_bar_point(d, frame))
    d.wait(lambda: {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= d.wm_state(frame),
           10, "the frame to be maximised again")
    d.settle(0.5)
    desk.assert_frame_fills_screen(d, frame)
    d.screenshot("maximised-again")
