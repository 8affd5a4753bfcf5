#pragma once
#include "platform/script/engine.h"

#include <QString>

// The error a script call left, as one line that two runs can be compared
// by: number, description, line, column, and whether it is a syntax error.
inline QString scriptErrorLine(const tw::script::Error &e)
{
    return QStringLiteral("#%1 %2 line %3 col %4%5")
        .arg(e.number)
        .arg(e.description)
        .arg(e.line)
        .arg(e.column)
        .arg(e.syntax ? QStringLiteral(" syntax") : QString());
}
