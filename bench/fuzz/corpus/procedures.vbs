Function F(n)
 If n <= 1 Then F = 1 Else F = n * F(n - 1)
End Function
Sub Main()
 x = F(10) & Eval("1 + 2")
End Sub
