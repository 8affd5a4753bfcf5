"""The fixed list of a drop-down from the keyboard: F4 and Alt+Down open
it, Up and Down move in it, Enter picks, Escape closes without a pick; the
keyboard stays in the field."""
import workwindows as ww
from test_fill_in import CAPTION, field, field_text, focused_field
from test_fixed_list import list_rows


def run(d):
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    ww.assert_on_top(d, frame, CAPTION)
    purpose = field(d, "用途")
    d.click_into(purpose)
    assert not list_rows(d)
    d.key("F4")
    rows = d.wait(lambda: list_rows(d), 5, "F4 to open the list")
    items = [r["text"] for r in sorted(rows, key=lambda r: r["y"])]
    assert len(items) == 4, items
    d.screenshot("opened-by-f4")
    d.key("Escape")
    d.wait(lambda: not list_rows(d), 5, "Escape to close the list")
    assert field_text(d, "用途") == "", field_text(d, "用途")

    d.key("alt+Down")
    d.wait(lambda: list_rows(d), 5, "Alt+Down to open the list")
    d.key("Up", "Up", "Up", "Up", "Down", "Down")  # the first item, then two down
    d.screenshot("moved")
    d.key("Return")
    d.wait(lambda: not list_rows(d), 5, "Enter to pick and close")
    d.wait(lambda: field_text(d, "用途") == items[2], 5, "%s in 用途" % items[2])
    assert focused_field(d) == "用途", focused_field(d)
    d.screenshot("picked")

    # Escape after moving changes nothing
    d.key("F4")
    d.wait(lambda: list_rows(d), 5, "F4 to open the list again")
    d.key("Down", "Escape")
    d.wait(lambda: not list_rows(d), 5, "Escape to close the list")
    assert field_text(d, "用途") == items[2], field_text(d, "用途")
