/*
 * Splits the notice's bytes into lines and weighs the date on the second line against the main
 * program's modification time.
 */
#include "updater/notice.h"

#include "platform/dates.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace tw::updater {

QStringList noticeLines(const QByteArray &bytes)
{
    // CR (0x0D) never occurs inside a GB18030 multi-byte sequence, so the
    // text may be decoded as a whole and split afterwards.
    QStringDecoder decoder("GB18030");
    // Qt may be built without a GB18030 converter; the local encoding is then the fallback.
    const QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLocal8Bit(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        // Skips the LF of a pair, or it would begin the next line.
        if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // After a closing CR start equals n, so no empty line is added.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

std::optional<QDateTime> publicationDate(const QString &line2)
{
    QString rest = line2;
    rest.remove(kDateLabel);
    return dates::parse(rest);
}

Verdict checkInstalled(const QString &line2, const QString &mainProgramPath)
{
    const QFileInfo main(mainProgramPath);
    if (!main.isFile())
        return Verdict::Missing;
    const std::optional<QDateTime> published = publicationDate(line2);
    if (!published)
        return Verdict::BadDate;
    // Strictly later: a file time equal to the publication date still gets the offer.
    return main.lastModified() > *published ? Verdict::UpToDate : Verdict::Offer;
}

} // namespace tw::updater
