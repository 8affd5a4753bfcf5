Dim m(2, 3)
ReDim d(1)
ReDim Preserve d(4)
On Error Resume Next
x = DateAdd("m", 1, #2013-1-31#) & Year(Now) & Round(2.675, 2)
y = 1 / 0
z = Err.Number
Do While i < 5
 i = i + 1
Loop
Select Case i
Case 5: w = CDbl("1,234.5")
End Select
