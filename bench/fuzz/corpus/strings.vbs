a = Split("a,b,c", ",")
For Each v In a
 s = s & UCase(v) & InStr(1, "xAbc", v, 1)
Next
r = Replace(Join(a, "-"), "b", String(3, "z"))
