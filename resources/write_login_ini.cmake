# Login.ini: one line naming the account set, ended by CR LF.
file(WRITE "${OUT}" "${NAME}\r\n")
