// Builds a database file from SQL scripts run in order:
//   tw_make_account_set <output> <script.sql>...
// The output is replaced atomically, so a failed script leaves no file.
#include "platform/db.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tw_make_account_set <output> <script.sql>...\n");
        return 2;
    }
    const QString out = args[1];
    const QString tmp = out + QStringLiteral(".building");
    QFile::remove(tmp);
    try {
        tw::db::Connection c(tmp, tw::db::Connection::Mode::Create);
        c.execScript(QStringLiteral("PRAGMA page_size=4096"));
        for (int i = 2; i < args.size(); ++i) {
            QFile f(args[i]);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(args[i]));
                return 1;
            }
            tw::db::Transaction tx(c);
            c.execScript(QString::fromUtf8(f.readAll()));
            tx.commit();
        }
        c.execScript(QStringLiteral("VACUUM"));
        c.close();
    } catch (const tw::db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        QFile::remove(tmp);
        return 1;
    }
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
