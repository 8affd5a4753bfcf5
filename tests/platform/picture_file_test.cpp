// Pictures are read from a path only when it is a regular file within the
// limit.
#include "platform/picture_draw.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tw;

namespace {

QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A path that is a FIFO, a device, a folder or a file past the limit is
// never read (and never blocks the caller in open()); a regular file, also
// through a link, is.
TEST(PictureFromPath, OnlyARegularFileWithinTheLimitIsRead)
{
    QTemporaryDir dir;
    const QByteArray png = pngBytes();
    const QString file = dir.filePath(QStringLiteral("form.png"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.png"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
        ASSERT_TRUE(f.resize(picture::kMaxPictureFileBytes + 1)); // sparse
    }

    // Should a read block on the FIFO, a writer comes after a while and
    // lets it go, so that the test fails instead of hanging.
    std::atomic<bool> done{false};
    std::atomic<bool> unblocked{false};
    std::thread rescuer([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (done)
            return;
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            unblocked = true;
            ::close(fd);
        }
    });

    const struct {
        const char *what;
        QString path;
        bool read;
    } cases[] = {
        {"a regular file", file, true},
        {"a link to one", link, true},
        {"a FIFO", fifo, false},
        {"a device", QStringLiteral("/dev/zero"), false},
        {"a folder", dir.path(), false},
        {"past the limit", big, false},
        {"missing", dir.filePath(QStringLiteral("gone.png")), false},
        {"no path", QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QByteArray> bytes = picture::readPictureFile(c.path);
        EXPECT_EQ(bytes.has_value(), c.read);
        if (bytes)
            EXPECT_EQ(*bytes, png);
        const QImage image = picture::loadPictureFile(c.path);
        EXPECT_EQ(image.isNull(), !c.read);
        if (c.read)
            EXPECT_EQ(image.size(), QSize(4, 3));
    }
    done = true;
    rescuer.join();
    EXPECT_FALSE(unblocked) << "a read waited in open() on the FIFO";
}

} // namespace
