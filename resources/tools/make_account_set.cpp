// Builds a database file from SQL scripts run in order:
//   tw_make_account_set [--pictures <folder>] <output> <script.sql>...
// The output is replaced atomically, so a failed script leaves no file.
// With --pictures the scripts may call tw_picture('<file name>'), the bytes
// of that file of the folder (the drawn sample forms).
#include "platform/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace {

// SQLite calls this back for each tw_picture call in a script. The folder comes in through the
// user data pointer that main registers, and a picture that cannot be read becomes an SQL error of
// the calling statement.
void pictureFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QDir *folder = static_cast<const QDir *>(sqlite3_user_data(ctx));
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    QFile f(folder->filePath(name));
    // The slash test comes first, so a name containing one is refused without opening anything.
    if (name.contains(QLatin1Char('/')) || !f.open(QIODevice::ReadOnly)) {
        sqlite3_result_error(ctx, qPrintable(QStringLiteral("cannot read picture %1").arg(name)), -1);
        return;
    }
    const QByteArray bytes = f.readAll();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since bytes is gone once this function
    // returns.
    sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Declared outside the try block because the connection keeps its address for the callback.
    QDir pictures;
    bool hasPictures = false;
    if (args.size() > 2 && args[1] == QLatin1String("--pictures")) {
        pictures = QDir(args[2]);
        hasPictures = true;
        // Puts the output at index 1 and the scripts from 2 with or without the option: program,
        // --pictures, dir, out, a.sql becomes program, out, a.sql.
        args.remove(1, 2);
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tw_make_account_set [--pictures <folder>] <output> <script.sql>...\n");
        return 2;
    }
    const QString out = args[1];
    const QString tmp = out + QStringLiteral(".building");
    QFile::remove(tmp);
    try {
        tw::db::Connection c(tmp, tw::db::Connection::Mode::Create);
        // Comes before the scripts because SQLite fixes the page size once the database has
        // content.
        c.execScript(QStringLiteral("PRAGMA page_size=4096"));
        if (hasPictures)
            sqlite3_create_function_v2(c.handle(), "tw_picture", 1, SQLITE_UTF8, &pictures, pictureFunction, nullptr,
                                       nullptr, nullptr);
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
        // VACUUM cannot run inside a transaction, so it follows the last commit.
        c.execScript(QStringLiteral("VACUUM"));
        c.close();
    } catch (const tw::db::DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        QFile::remove(tmp);
        return 1;
    }
    // QFile::rename does not overwrite, so the old output goes first, and only after every script
    // has succeeded.
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
