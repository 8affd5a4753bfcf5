#pragma once
#include "platform/jet/jet_file.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// The reading itself, over libmdb, in the calling process: what the child
// process of jet_file.cpp runs, and what the fuzzer drives directly. It
// trusts libmdb only where libmdb checks its input; row positions, values
// and long values are checked here before they are read.
namespace tw::jet::pages {

class Reader {
public:
    // Opens a file, or bytes in memory that outlive the reader. nullptr
    // with the reason in `error` when libmdb cannot open it.
    static std::unique_ptr<Reader> openFile(const QString &path, QString *error);
    static std::unique_ptr<Reader> openBytes(const QByteArray &bytes, QString *error);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // The user tables and their columns.
    bool readTables(std::vector<Table> *tables, QString *error);
    // Every live row of a table (deleted rows skipped, moved rows followed
    // to where their data lies), values as jet_file.h describes them.
    bool readRows(const QString &table, const RowSink &sink, QString *error);

private:
    struct Impl;
    explicit Reader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// Limits of what is read: a long value larger than this is taken as damage.
inline constexpr qint64 kMaxLongValue = 256ll * 1024 * 1024;

} // namespace tw::jet::pages
