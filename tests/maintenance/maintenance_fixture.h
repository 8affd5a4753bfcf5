#pragma once
#include "testsupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace tw::test {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// compress2 at level 2, as the backup must give it.
inline QByteArray compress2Level2(const QByteArray &data)
{
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(len), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &len,
                             reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 2);
    EXPECT_EQ(rc, Z_OK);
    out.resize(qsizetype(len));
    return out;
}

// A backup file made by hand: n, then the stream.
inline QByteArray kvr(qint32 n, const QByteArray &stream)
{
    char head[4];
    qToLittleEndian<qint32>(n, head);
    return QByteArray(head, 4) + stream;
}

// Data that compresses like an account set: repeated records with varying
// numbers, some incompressible bytes between.
inline QByteArray tableLikeData(qint64 size, quint32 seed = 7)
{
    QByteArray out;
    out.reserve(size);
    quint32 x = seed;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        out += "支付办公用品费用 " + QByteArray::number(x % 100000) + " 1,234.56 2013-05-08 ";
        if ((x >> 16) % 7 == 0)
            for (int i = 0; i < 64; ++i) {
                x = x * 1103515245u + 12345u;
                out += char(x >> 24);
            }
    }
    out.resize(size);
    return out;
}

inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace tw::test
