#include "maintenance/jet_account_set.h"
#include "core/schema_upgrade.h"

#include "maintenance/account_files.h"
#include "maintenance/beside_file.h"
#include "maintenance/kvr.h"
#include "platform/db.h"
#include "platform/jet/jet_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <map>
#include <sqlite3.h>

// The scripts of the supplied account set, built into the program (see
// CMakeLists.txt): the declarations converted sets take.
static void initAccountSchema() { Q_INIT_RESOURCE(account_schema); }

namespace tw::maintenance {
namespace {

QString S(const char *utf8) { return QString::fromUtf8(utf8); }

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// ---- the shape of our account sets -------------------------------------------

struct Declared {
    std::vector<db::ColumnInfo> columns;
    struct Index {
        QString name;
        QStringList columns;
    };
    std::vector<Index> indexes;
};

void pictureStandIn(sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_null(ctx); }

// Every table of the supplied account set's scripts, by name in lower case.
const std::map<QString, Declared> &declaredTables()
{
    static const std::map<QString, Declared> tables = [] {
        std::map<QString, Declared> out;
        initAccountSchema();
        db::Connection c(QStringLiteral(":memory:"), db::Connection::Mode::Create);
        // The sample pictures are not needed for the shape.
        sqlite3_create_function_v2(c.handle(), "tw_picture", 1, SQLITE_UTF8, nullptr, pictureStandIn, nullptr, nullptr,
                                   nullptr);
        QDir dir(QStringLiteral(":/account_schema"));
        for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            try {
                c.execScript(QString::fromUtf8(f.readAll()));
            } catch (const db::DbError &) {
                // a script that does not run leaves its tables to the generic shape
            }
        }
        for (const QString &table : c.tables()) {
            Declared d;
            d.columns = c.columns(table);
            const db::ResultSet idx = c.query(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL"),
                {table});
            for (const QVariantList &r : idx.rows) {
                Declared::Index i;
                i.name = r[0].toString();
                const db::ResultSet cols =
                    c.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {i.name});
                for (const QVariantList &col : cols.rows)
                    i.columns << col[0].toString();
                d.indexes.push_back(i);
            }
            out[table.toLower()] = d;
        }
        return out;
    }();
    return tables;
}

const db::ColumnInfo *declaredColumn(const Declared *d, const QString &name)
{
    if (!d)
        return nullptr;
    for (const db::ColumnInfo &c : d->columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The columns of a converted table: the Jet table's columns in their order
// and with their names; the declaration ours has for a column of that
// name, else one from the Jet type (an AutoNumber that is the key, or the
// only one, stays the table's autoincrement key). NOT NULL stays only on
// yes/no columns and keys: other values a Jet 4 account set leaves empty
// must still come across.
std::vector<db::ColumnDef> convertedColumns(const jet::Table &t, const Declared *declared)
{
    int autoNumbers = 0;
    for (const jet::Column &c : t.columns)
        autoNumbers += c.autoNumber ? 1 : 0;
    std::vector<db::ColumnDef> out;
    bool haveKey = false;
    for (const jet::Column &c : t.columns) {
        db::ColumnDef d;
        if (const db::ColumnInfo *ours = declaredColumn(declared, c.name)) {
            d = *ours;
            d.name = c.name;
            if (d.notNull && d.type != db::ColumnType::YesNo && !d.primaryKey)
                d.notNull = false;
        } else {
            d = jet::storedColumn(c);
            // Keys of tables ours declares come from the declaration only.
            const bool key = !declared && t.primaryKey.size() == 1 &&
                             t.primaryKey.front().compare(c.name, Qt::CaseInsensitive) == 0;
            if (!declared && c.autoNumber && (key || (t.primaryKey.isEmpty() && autoNumbers == 1)))
                d.autoIncrementKey = true;
            else if (key)
                d.primaryKey = true;
            if (d.type == db::ColumnType::YesNo) {
                d.notNull = true;
                d.defaultSql = QStringLiteral("0");
            }
        }
        if (d.autoIncrementKey || d.primaryKey) {
            if (haveKey) { // one key per table
                d.autoIncrementKey = false;
                d.primaryKey = false;
                if (d.type == db::ColumnType::Text && d.size <= 0)
                    d.size = 255;
            }
            haveKey = true;
        }
        out.push_back(d);
    }
    return out;
}

void createIndexes(db::Connection &c, const QString &table, const std::vector<db::ColumnDef> &columns,
                   const Declared *declared)
{
    if (!declared)
        return;
    for (const Declared::Index &i : declared->indexes) {
        QStringList names;
        for (const QString &col : i.columns) {
            for (const db::ColumnDef &d : columns)
                if (d.name.compare(col, Qt::CaseInsensitive) == 0)
                    names << db::quoteIdent(d.name);
        }
        if (names.size() != i.columns.size())
            continue;
        try {
            c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(db::quoteIdent(i.name), db::quoteIdent(table), names.join(QStringLiteral(", "))));
        } catch (const db::DbError &) {
            // a name taken by a table of the set: the index is only for speed
        }
    }
}

// Copies every table into the new file at `path`.
QString copyTables(const jet::Database &jetSet, const QString &path, const ConversionProgress &progress)
{
    qint64 total = 0, done = 0;
    for (const jet::Table &t : jetSet.tables())
        total += t.rowCount;
    if (progress)
        progress(0, total);
    try {
        db::Connection c(path, db::Connection::Mode::Create);
        // A scratch file until it is complete: no journal, no syncs (the
        // whole file is synced before it takes the target's place).
        c.execScript(QStringLiteral("PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
        c.execScript(QStringLiteral("BEGIN"));
        for (const jet::Table &t : jetSet.tables()) {
            const auto found = declaredTables().find(t.name.toLower());
            const Declared *declared = found == declaredTables().end() ? nullptr : &found->second;
            const std::vector<db::ColumnDef> columns = convertedColumns(t, declared);
            c.createTable(t.name, columns);
            QStringList names, marks;
            for (const db::ColumnDef &d : columns) {
                names << db::quoteIdent(d.name);
                marks << QStringLiteral("?");
            }
            db::Statement insert(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(db::quoteIdent(t.name), names.join(QStringLiteral(", ")),
                                             marks.join(QStringLiteral(", "))));
            QString error;
            if (!jetSet.readRows(
                    t.name,
                    [&](jet::Row &&row) {
                        insert.exec(row);
                        ++done;
                        if (progress && (done & 63) == 0)
                            progress(done, qMax(total, done));
                        return true;
                    },
                    &error))
                return error;
            createIndexes(c, t.name, columns, declared);
            if (progress)
                progress(done, qMax(total, done));
        }
        c.execScript(QStringLiteral("COMMIT"));
        core::UpgradeSchema(c);
        if (progress)
            progress(done, qMax(total, done));
        c.close();
    } catch (const db::DbError &e) {
        return QStringLiteral("账套“%1”无法转换：%2").arg(QFileInfo(jetSet.path()).fileName(), e.message());
    }
    const QString problem = integrityProblem(path);
    if (!problem.isEmpty())
        return QStringLiteral("转换出的账套检查未通过：%1").arg(problem);
    return {};
}

// A progress dialog that follows a conversion.
class ProgressWindow {
public:
    ProgressWindow(const QString &label, QWidget *parent) : dialog_(label, QString(), 0, 0, parent)
    {
        dialog_.setWindowTitle(QStringLiteral("账套转换"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setCancelButton(nullptr);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setMinimumDuration(0);
        dialog_.adjustSize();
        // Centred over the window it belongs to (or the screen), placed
        // before it shows: the conversion keeps the event loop busy.
        const QRect over = parent ? parent->window()->frameGeometry()
                                  : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                      : QRect());
        if (over.isValid())
            dialog_.move(over.center() - QPoint(dialog_.width() / 2, dialog_.height() / 2));
        dialog_.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        clock_.start();
    }
    ConversionProgress report()
    {
        return [this](qint64 done, qint64 total) {
            if (clock_.elapsed() < 50 && done < total)
                return;
            clock_.restart();
            // QProgressDialog counts in int.
            const int scale = total > 1000000 ? int(total / 1000000) + 1 : 1;
            dialog_.setMaximum(int(qMax<qint64>(1, total / scale)));
            dialog_.setValue(int(done / scale));
            dialog_.setLabelText(dialog_.labelText().section(QLatin1Char('\n'), 0, 0) +
                                 QStringLiteral("\n已转换 %1 / %2 行").arg(done).arg(total));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
};

} // namespace

QString convertedSetPath(const QString &jetSet)
{
    const QFileInfo f(jetSet);
    const QDir dir = f.absoluteDir();
    for (int n = 1;; ++n) {
        const QString name = f.completeBaseName() + (n == 1 ? S("(转换)") : S("(转换%1)").arg(n)) +
                             QStringLiteral(".KVB");
        if (!QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
    }
}

QString conversionQuestion(const QString &jetSet, const QString &target)
{
    return S("账套\n“%1”\n是旧版程序的账套格式，需要先转换为新账套\n“%2”\n才能使用。"
             "原账套文件不会被改动。是否现在转换？")
        .arg(shown(jetSet), shown(target));
}

QString restoreConversionQuestion(const QString &backup, const QString &target)
{
    return S("备份\n“%1”\n中是旧版程序格式的账套，恢复时将转换为新账套\n“%2”\n"
             "备份文件不会被改动。是否继续？")
        .arg(shown(backup), shown(target));
}

QString convertJetAccountSet(const QString &jetSet, const QString &target, const ConversionProgress &progress)
{
    if (sameFile(jetSet, target))
        return S("转换的账套不能写到原账套文件“%1”上。").arg(shown(target));
    QString error;
    const std::optional<jet::Database> source = jet::Database::open(jetSet, &error);
    if (!source)
        return error;
    BesideFile out(target);
    if (!out.create(&error))
        return error;
    error = copyTables(*source, out.path(), progress);
    if (!error.isEmpty()) {
        out.discard();
        return error;
    }
    // The new file replaces a target as an account set does: nothing of
    // the old file stays beside it, and a set in use is not replaced.
    return out.commitDatabase();
}

QString convertJetAccountSetShowingProgress(const QString &jetSet, const QString &target, QWidget *parent)
{
    ProgressWindow window(S("正在把账套“%1”转换为“%2”…").arg(QFileInfo(jetSet).fileName(), QFileInfo(target).fileName()),
                          parent);
    return convertJetAccountSet(jetSet, target, window.report());
}

QString restoreJetBackup(const QString &backup, const QString &target, const QString &openAccountSet,
                         const ConversionProgress &progress)
{
    const QString refused = restoreTargetProblem(backup, target, openAccountSet);
    if (!refused.isEmpty())
        return refused;
    // What a killed restore left beside the target goes first.
    removeStaleScratchFiles(target);
    // The backup's content lands in a scratch folder beside the target
    // (only the user's: mode 0700), named after the backup for the
    // messages, and goes with the folder.
    QTemporaryDir scratch(QFileInfo(target).absoluteDir().filePath(QStringLiteral(".restore-XXXXXX")));
    if (!scratch.isValid())
        return S("无法在“%1”中写入文件。").arg(shown(QFileInfo(target).absolutePath()));
    const QString content = scratch.filePath(QFileInfo(backup).completeBaseName() + QStringLiteral(".mdb"));
    const KvrResult r = BackupCompressor().DecompressFile(backup, content, {}, BackupContent::Jet);
    if (!r.ok())
        return r.error;
    QFile::setPermissions(content, QFile::ReadOwner | QFile::WriteOwner);
    const QString error = convertJetAccountSet(content, target, progress);
    if (!error.isEmpty())
        return S("备份“%1”中的账套无法恢复：%2").arg(QFileInfo(backup).fileName(), error);
    return {};
}

QString restoreJetBackupShowingProgress(const QString &backup, const QString &target, const QString &openAccountSet,
                                        QWidget *parent)
{
    ProgressWindow window(S("正在恢复并转换备份“%1”…").arg(QFileInfo(backup).fileName()), parent);
    return restoreJetBackup(backup, target, openAccountSet, window.report());
}

namespace {

// Some columns of every row of a table of the Jet set; `each` returns false
// to stop.
bool readColumns(const jet::Database &set, const QString &table, const QStringList &columns,
                                    const std::function<bool(const jet::Row &)> &each, QString *error)
{
    const jet::Table *t = set.table(table);
    if (!t) {
        *error = S("账套“%1”中没有表“%2”。").arg(QFileInfo(set.path()).fileName(), table);
        return false;
    }
    std::vector<int> at;
    for (const QString &c : columns) {
        at.push_back(t->columnIndex(c));
        if (at.back() < 0) {
            *error = S("账套“%1”的表“%2”中没有列“%3”。").arg(QFileInfo(set.path()).fileName(), table, c);
            return false;
        }
    }
    return set.readRows(
        t->name,
        [&](jet::Row &&row) {
            jet::Row picked;
            for (int i : at)
                picked << row.at(i);
            return each(picked);
        },
        error);
}

} // namespace

std::optional<QStringList> jetSetUsers(const QString &jetSet, QString *error)
{
    const std::optional<jet::Database> set = jet::Database::open(jetSet, error);
    if (!set)
        return std::nullopt;
    QStringList users;
    if (!readColumns(*set, S("系统登录表"), {S("用户名称")},
                     [&](const jet::Row &r) {
                         users << db::toText(r.at(0));
                         return true;
                     },
                     error))
        return std::nullopt;
    return users;
}

std::optional<JetLoginRow> jetLoginRow(const QString &jetSet, const QString &user, QString *error)
{
    error->clear();
    const std::optional<jet::Database> set = jet::Database::open(jetSet, error);
    if (!set)
        return std::nullopt;
    std::optional<JetLoginRow> found;
    if (!readColumns(*set, S("系统登录表"), {S("用户名称"), S("用户密码")},
                     [&](const jet::Row &r) {
                         if (db::toText(r.at(0)).compare(user, Qt::CaseInsensitive) != 0)
                             return true;
                         found = JetLoginRow{r.at(1), QVariant()};
                         return false;
                     },
                     error))
        return std::nullopt;
    if (!found)
        return std::nullopt;
    bool haveVersion = false;
    if (!readColumns(*set, S("VER"), {S("Ver")},
                     [&](const jet::Row &r) {
                         found->version = r.at(0);
                         haveVersion = true;
                         return false;
                     },
                     error))
        return std::nullopt;
    if (!haveVersion)
        found->version = QVariant();
    return found;
}

} // namespace tw::maintenance
