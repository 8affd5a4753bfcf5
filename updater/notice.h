#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The published update notice and the one comparison that decides whether
// an update is offered.
namespace tw::updater {

// The notice's lines: the bytes decoded as GB18030 (a superset of code page
// 936); a CR or a CR LF pair ends a line, a bare LF stays inside its line.
// A final line without an end counts; an ending CR (LF) adds no empty line.
QStringList noticeLines(const QByteArray &bytes);

// The label every date line starts with; removed (every occurrence) before
// the rest is read as a date.
inline const QString kDateLabel = QStringLiteral("更新日期：");

// The publication date of line 2, read with the program's fixed date forms
// (never the locale); a date without a time of day is midnight at its
// start. nullopt when the rest is no date.
std::optional<QDateTime> publicationDate(const QString &line2);

// What line 2 decides about the installed main program.
enum class Verdict {
    Missing,     // no main program in the folder
    BadDate,     // line 2 holds no readable date: the notice is refused
    UpToDate,    // the main program was modified after the publication date
    Offer,       // the update is offered
};
Verdict checkInstalled(const QString &line2, const QString &mainProgramPath);

} // namespace tw::updater
