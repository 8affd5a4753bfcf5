"""A template formula that uses a class of its own, a dictionary and a
regular expression fills in the bill as the cashier types."""
import workwindows as ww

FORMULA = "\r\n".join([
    "Class Payee",
    "  Private m_name",
    "  Public Property Let Name(v) : m_name = Trim(v) : End Property",
    "  Public Default Property Get Label() : Label = \"付\" & m_name : End Property",
    "End Class",
    "Set p = New Payee",
    "p.Name = [收款人]",
    "Set re = New RegExp : re.Pattern = \"\\s+\" : re.Global = True",
    "Set seen = CreateObject(\"Scripting.Dictionary\")",
    "seen(re.Replace(p, \"\")) = True",
    # an empty text box holds Empty: 0 in arithmetic, blank as text
    "[存根收款人]=re.Replace(p, \"\") & seen.Count",
    "[金额大写]=[金额]",
])


def run(d):
    d.prepare("UPDATE 票据模板表 SET 模板公式 = ? WHERE 票据模板名称 = '现金支票'", (FORMULA,))
    frame = d.login()
    ww.open_section(d, "票据打印")
    d.double_click(ww.tile(d, "现金支票"))
    caption = "票据打印 - 现金支票"
    ww.assert_on_top(d, frame, caption)
    d.click_into(d.find(kind="widget", name="收款人_Name"))
    d.type("张 三")
    d.key("Tab")
    # the formula runs when the field is left
    d.find(kind="widget", text="付张三1")
    d.screenshot("filled")
    assert not d.find_all(kind="widget", window=True, pattern="模板公式"), "a formula error was shown"
