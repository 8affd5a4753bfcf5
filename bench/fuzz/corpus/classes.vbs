Class Account
  Private m_name, m_items()
  Public Currency, OnChange
  Private Sub Class_Initialize()
    m_name = "现金" : Currency = "CNY" : ReDim m_items(2)
  End Sub
  Private Sub Class_Terminate()
    trail = trail & "~" & m_name
  End Sub
  Public Default Property Get Name() : Name = m_name : End Property
  Public Property Let Name(v)
    m_name = v
    If IsObject(OnChange) Then OnChange Me
  End Property
  Public Property Set Owner(o) : Set m_items(0) = o : End Property
  Public Function Add(v) : m_items(1) = m_items(1) + v : Set Add = Me : End Function
  Public Property Get Total() : Total = m_items(1) : If Total > 100 Then Exit Property
    Total = Total * 2
  End Property
End Class
Sub Changed(sender) : trail = trail & "|" & sender.Name : End Sub
trail = ""
Set a = New Account : Set b = a
Set a.OnChange = GetRef("Changed")
a.Name = "银行" : a.Add(5).Add(7)
Set a.Owner = b
r = a & a.Total & (a Is b) & TypeName(a)
Set a = Nothing : Set b = Nothing
Execute "Function Twice(x) : Twice = x * 2 : End Function"
ExecuteGlobal "g = Twice(21)"
Function Main()
  Dim local : local = 3
  Execute "local = local + g"
  Main = Eval("local * 2") & trail
End Function
