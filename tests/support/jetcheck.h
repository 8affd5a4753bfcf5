#pragma once
#include "jetwriter.h"

#include <QString>
#include <QStringList>
#include <vector>

// Fixtures of our own Jet writer are checked against an independent reader,
// mdbtools' command-line tools: mdb-tables for the table names, mdb-schema
// for the columns and their types, mdb-export for every value.
namespace tw::test::jetcheck {

// Every difference between what the tools read from the file and the
// tables it was written from; empty when they agree. Known limits of the
// tools are not counted against the file: they show an empty text as
// Null, dates before 30 December 1899 wrongly, Binary (not OLE) values
// only up to a zero byte, and they list deleted and moved rows as they lie
// (so tables with those are compared by name and columns only).
QStringList mdbToolsDifferences(const QString &path, const std::vector<jetwriter::Table> &tables);

// Writes the file and checks it; the differences, empty when none.
QStringList writeChecked(const QString &path, const std::vector<jetwriter::Table> &tables,
                         const jetwriter::Options &options = {});

// The tables of an SQLite file as a Jet file would hold them (its "twin"):
// every column with the Jet type of its declared type, every row with its
// values in Jet's kinds (yes/no as bool, dates as QDate or QDateTime).
std::vector<jetwriter::Table> twinOfSqliteFile(const QString &sqlitePath);

} // namespace tw::test::jetcheck
