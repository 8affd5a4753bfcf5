Set d = CreateObject("Scripting.Dictionary")
d.CompareMode = 1
d.Add "a", 1 : d.Add 2, "two" : d("C") = #2013-5-8#
Set d("self") = d
If d.Exists("A") Then d.Key("a") = "z"
For Each k In d : s = s & k & ";" : Next
keys = d.Keys : items = d.Items
d.Remove 2
On Error Resume Next
d.Add "z", 3
e = Err.Number
On Error GoTo 0
Set re = New RegExp
re.Pattern = "(\d{4})-(\d{1,2})(?:-(\d+))?"
re.Global = True : re.IgnoreCase = True : re.Multiline = True
Set ms = re.Execute("2013-5-8 与 2014-12" & vbCrLf & "x")
For Each m In ms : s = s & m.FirstIndex & m.Value & m.SubMatches(2) & m.SubMatches.Count : Next
t = re.Replace("2013-5-8", "$3/$2/$1 $& $$")
re.Pattern = "^(a+)+\1$"
b = re.Test(String(12, "a") & "b")
Set re2 = CreateObject("VBScript.RegExp") : re2.Pattern = "[^\w\s]" : c = re2.Test("a b")
Function Main()
  Main = s & t & b & c & d.Count & e
End Function
