#pragma once
// A writable copy of the supplied account set (TW_BENCH_ACCOUNT_SET, set by
// the bench's build) for a benchmark to fill; the benchmark ends when the
// supplied set is missing.
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace bench {

inline void copySuppliedAccountSet(const QString &path)
{
    if (!QFile::copy(QStringLiteral(TW_BENCH_ACCOUNT_SET), path)) {
        std::fprintf(stderr, "the supplied account set is missing: %s\n", TW_BENCH_ACCOUNT_SET);
        std::exit(1);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace bench
