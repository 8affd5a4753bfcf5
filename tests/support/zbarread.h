#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>

// Reads the code in a picture file with zbar's command-line reader, an
// independent decoder for the codes this program draws.
namespace tw::test {

// The data of the code zbar finds in the picture, as text; empty when it
// finds none (several codes would run together: give it one at a time).
// QR data is taken as raw bytes and read as UTF-8 (zbar's own guess of the
// character set is not used); UPC-A and UPC-E are reported as themselves,
// not widened to EAN-13.
inline QString zbarRead(const QString &pictureFile)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"),
                QStringLiteral("-Supca.enable"), QStringLiteral("-Supce.enable"), pictureFile});
    if (!zbar.waitForFinished(30000))
        return {};
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

} // namespace tw::test
