#pragma once
#include <QString>

// The program's folder and the files beside the program.
namespace tw::paths {

// File name of the account set supplied with the installation.
inline const QString kSuppliedAccountSet = QStringLiteral("演示账套.KVB");

// The folder of the running executable, unless set by setProgramDir()
// or the environment variable TW_PROGRAM_DIR (tests).
QString programDir();
void setProgramDir(const QString &dir);

// A file beside the program: programFile("Login.ini"),
// binFile("MyIcon.ico") -> <program>/Bin/MyIcon.ico.
QString programFile(const QString &name);
QString binFile(const QString &name);

// A path as stored in Login.ini: a bare name means a file in the program's
// folder, anything else is taken as it stands.
QString resolveBesideProgram(const QString &pathOrName);
// The reverse: a bare file name when the file lies in the program's folder.
QString relativeToProgram(const QString &path);

} // namespace tw::paths
