#pragma once
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The date and time a text names, read by the rules of dates::parse() but
// without building a local date-time (which converts through the time zone
// for every value): for the callers that only check a text or store its
// date and time as text.
namespace tw::dates {

struct DateParts {
    QDate date;
    QTime time;
};

std::optional<DateParts> parseParts(const QString &text);

} // namespace tw::dates
