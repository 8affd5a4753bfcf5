// Writes the Jet 4 files that the desktop cases use into
// a program folder: the printer catalogue 内置打印机参数.mdb (three models
// with a picture each), the account set 旧账套.KVB (the supplied set's twin,
// with 40 bills added) and its backup 旧账套(2013-05-08).KVR. Each file is
// checked with mdbtools first.
//   tw_jet_fixtures <program folder> <supplied account set>
#include "jetcheck.h"
#include "jetwriter.h"
#include "platform/db.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>
#include <zlib.h>

using namespace tw;
namespace jw = tw::test::jetwriter;

namespace {

// The literals are read as UTF-8, so the Chinese table and column names arrive intact whatever the
// system's own code page is.
QString S(const char *s) { return QString::fromUtf8(s); }

bool checked(const QString &path, const std::vector<jw::Table> &tables)
{
    // Differences go to stderr and give false. The written file stays on disk either way, so it
    // can be looked at after a failure.
    const QStringList diffs = test::jetcheck::writeChecked(path, tables);
    if (!diffs.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(diffs.join(QLatin1Char('\n'))));
    return diffs.isEmpty();
}

QByteArray printerPicture()
{
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(QColor(230, 235, 240));
    QPainter p(&image);
    p.setBrush(QColor(70, 90, 120));
    p.drawRoundedRect(10, 30, 140, 50, 8, 8);
    p.setBrush(Qt::white);
    p.drawRect(30, 15, 100, 25);
    // Painting ends before the image is encoded below.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The exit code is 2 for a wrong call and 1 for a step that failed.
    if (argc != 3) {
        std::fprintf(stderr, "usage: tw_jet_fixtures <program folder> <supplied account set>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString supplied = QString::fromLocal8Bit(argv[2]);

    const QByteArray picture = printerPicture();
    const jw::Table catalogue{S("内置打印机参数"),
                              {{S("ID"), jw::Type::Long, 0, true}, {S("打印机名称"), jw::Type::Text, 100},
                               {S("物理顶边距"), jw::Type::Double}, {S("物理左边距"), jw::Type::Double},
                               {S("打印机图片"), jw::Type::Ole}, {S("档板位置"), jw::Type::Text, 50}},
                              {{1, S("爱普生 LQ-630K"), 6.5, 3.0, picture, S("左侧第3格")},
                               {2, S("映美 FP-312K"), 5.0, 4.5, picture, S("居中")},
                               {3, S("OKI 5860SP"), 7.0, 2.0, picture, S("右侧第2格")}},
                              {S("ID")}};
    if (!checked(folder.filePath(S("内置打印机参数.mdb")), {catalogue}))
        return 1;

    const QString source = folder.filePath(S("旧账套.sqlite"));
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(source);
    if (!QFile::copy(supplied, source))
        return 1;
    // The copy takes over the permissions of the supplied set. If that one is read-only, the
    // UPDATE below would fail without this.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
    {
        // The inner scope closes the connection before the twin is read from the same file and
        // before that file is removed.
        db::Connection c(source);
        c.exec(S("UPDATE 账套设置 SET 单位名称='旧版公司'"));
        // The bills are committed together. Bill i is dated i days after 1 January 2013 and
        // amounts to 100.25 * i, so the last one is of 10 February 2013 with 4010.
        db::Transaction tx(c);
        for (int i = 1; i <= 40; ++i)
            c.exec(S("INSERT INTO 票据查询_现金支票 (出票日期, 收款人, 金额, 用途) VALUES (?,?,?,?)"),
                   {QDate(2013, 1, 1).addDays(i), S("收款人%1").arg(i), 100.25 * i, S("货款")});
        tx.commit();
    }
    const QString jet = folder.filePath(S("旧账套.KVB"));
    const bool ok = checked(jet, test::jetcheck::twinOfSqliteFile(source));
    // The SQLite copy is only a step on the way, so it is removed whether or not the check
    // succeeded.
    QFile::remove(source);
    if (!ok)
        return 1;

    // The backup: the file's length, then its zlib stream at level 2.
    QFile in(jet);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray raw = in.readAll();
    // The length goes in as the room available, the worst case for this input, and comes back from
    // compress2 as the bytes really used. The buffer is therefore cut to it afterwards.
    uLongf length = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(length), '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &length, reinterpret_cast<const Bytef *>(raw.constData()),
                  uLong(raw.size()), 2) != Z_OK)
        return 1;
    packed.resize(qsizetype(length));
    QByteArray head(4, '\0');
    // The length before compression in four bytes, least significant first: 65536 becomes 00 00 01
    // 00.
    qToLittleEndian<qint32>(qint32(raw.size()), head.data());
    QFile backup(folder.filePath(S("旧账套(2013-05-08).KVR")));
    // A short write counts as a failure too, so a truncated backup does not end with exit code 0.
    if (!backup.open(QIODevice::WriteOnly) || backup.write(head + packed) != head.size() + packed.size())
        return 1;
    return 0;
}
