# desktop: also without a window manager
"""Logging in with the mouse: the second user is picked from the user list
and 确定 clicked; the frame comes up maximised with the user in its pane."""
import desk


def run(d):
    desk.add_user_like_admin(d, "出纳员")
    d.start_program()
    d.find(kind="widget", window=True, text="CorvaneTallisk", timeout=30)
    d.screenshot("login")
    combos = sorted(d.find_all(kind="widget", cls="tw::fields::SComboBox", win="^CorvaneTallisk$"),
                    key=lambda e: e["y"])
    assert len(combos) == 2, "account-set and user boxes: %s" % combos
    users = combos[1]
    buttons = [e for e in d.find_all(kind="widget", cls="tw::fields::DropDownButton")
               if users["y"] <= e["y"] < users["y"] + users["h"]]
    d.click(buttons[0])
    items = d.wait(lambda: sorted(d.find_all(kind="part"), key=lambda e: e["y"]), 10, "the list of users")
    d.screenshot("user-list")
    assert sorted(i["text"] for i in items) == ["出纳员", "系统管理员"], "users listed: %s" % items
    second = items[1]["text"]
    d.click(items[1])
    d.gone(kind="part")
    d.click(d.find(kind="widget", win="^CorvaneTallisk$", pattern=r"^确\s*定$"))
    frame = d.main_frame()
    d.find(kind="widget", cls="QLabel", text=second, win="^CorvaneTallisk2013 - ")
    desk.assert_frame_fills_screen(d, frame)
    d.screenshot("logged-in")
