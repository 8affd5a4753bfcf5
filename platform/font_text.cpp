/*
 * Converts between the stored font text, FontText and QFont, and maps Windows font names to
 * installed families and back. Drawing goes from parse() through toQFont(), which asks
 * substituteFontFamily() for the family; a font picked by the user returns through fromQFont() and
 * templateFontName(), which tests template names against that same substitution. Two caches keep
 * this cheap: parsed texts are held per thread, while the chosen families are shared between
 * threads under a mutex and dropped when the font database changes.
 */
#include "platform/font_text.h"
#include "platform/num_text.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QThread>
#include <QHash>

namespace tw {
namespace {
// Text that is neither true nor false gives the fallback. parseFontText() passes the field's
// current value, so an unreadable entry changes nothing.
bool parseBool(const QString &v, bool fallback)
{
    const QString t = v.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1") || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    return fallback;
}
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Windows font names used by templates and the installed families that
// stand for them. Serif CJK faces (宋体, 仿宋, 楷体) map to Noto Serif CJK,
// the sans ones to Noto Sans CJK; Latin faces to metric-compatible ones.
const QHash<QString, QStringList> &substitutionTable()
{
    // Keys must be lower case, because substituteFontFamily() lowers a name before looking it up.
    // The table is never changed once built, so the addresses of its lists stay valid as cache
    // keys.
    static const QHash<QString, QStringList> table = [] {
        // Each list is in order of preference, and its first family is also the answer when none
        // of them is installed.
        const QStringList serifCjk{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
        const QStringList sansCjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")};
        const QStringList monoCjk{QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC")};
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
        const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
        QHash<QString, QStringList> t;
        for (const char *n : {"宋体", "新宋体", "simsun", "nsimsun", "仿宋", "仿宋_gb2312", "fangsong", "楷体", "楷体_gb2312",
                              "kaiti", "华文宋体", "华文仿宋", "华文楷体", "stsong", "stfangsong", "stkaiti", "隶书", "lisu"})
            t.insert(QString::fromUtf8(n), serifCjk);
        for (const char *n : {"黑体", "simhei", "微软雅黑", "microsoft yahei", "幼圆", "youyuan", "华文细黑", "华文黑体",
                              "stxihei", "stheiti"})
            t.insert(QString::fromUtf8(n), sansCjk);
        // The lookup takes the whole name, so the form with @ needs an entry of its own.
        t.insert(QStringLiteral("@宋体"), serifCjk);
        t.insert(QStringLiteral("ocr-b-10 bt"), monoCjk);
        for (const char *n : {"arial", "tahoma", "verdana", "ms sans serif", "microsoft sans serif", "segoe ui", "calibri"})
            t.insert(QString::fromUtf8(n), sans);
        for (const char *n : {"times new roman", "georgia", "ms serif", "cambria"})
            t.insert(QString::fromUtf8(n), serif);
        for (const char *n : {"courier new", "courier", "consolas", "lucida console"})
            t.insert(QString::fromUtf8(n), mono);
        return t;
    }();
    return table;
}
} // namespace

namespace {

FontText parseFontText(const QString &text)
{
    FontText f;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // The value starts after the first equals sign and may hold others: "Name=a=b" gives the
        // name "a=b". A piece without one is skipped.
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString v = part.mid(eq + 1);
        if (key == QLatin1String("bold"))
            f.bold = parseBool(v, f.bold);
        else if (key == QLatin1String("underline"))
            f.underline = parseBool(v, f.underline);
        else if (key == QLatin1String("strikethrough"))
            f.strikethrough = parseBool(v, f.strikethrough);
        else if (key == QLatin1String("italic"))
            f.italic = parseBool(v, f.italic);
        else if (key == QLatin1String("name")) {
            // A blank name, like a size that is unreadable or not above zero, leaves the earlier
            // value: "Size=0" alone keeps 9. When a key is repeated, the last usable value wins.
            if (!v.trimmed().isEmpty())
                f.name = v.trimmed();
        } else if (key == QLatin1String("size")) {
            auto n = num::toNumber(v);
            if (n && *n > 0)
                f.size = *n;
        }
    }
    return f;
}

} // namespace

FontText FontText::parse(const QString &text)
{
    // A print pass reads the same few font texts for every field of every
    // page: the last ones read are kept.
    constexpr qsizetype kKept = 64;
    // One cache per thread, so no lock is needed.
    thread_local QHash<QString, FontText> known;
    if (const auto it = known.constFind(text); it != known.constEnd())
        return *it;
    const FontText f = parseFontText(text);
    // The cache is emptied as a whole instead of dropping single entries: the 65th different text
    // clears the 64 kept and is then stored alone.
    if (known.size() >= kKept)
        known.clear();
    known.insert(text, f);
    return f;
}

QString FontText::toString() const
{
    // The arg() overload taking all the texts fills the places in one pass, so a font name that
    // contains "%6" is not itself replaced.
    return QStringLiteral("Bold=%1,Underline=%2,Strikethrough=%3,Italic=%4,Name=%5,Size=%6")
        .arg(boolText(bold), boolText(underline), boolText(strikethrough), boolText(italic), name,
             num::numberToText(size));
}

QFont FontText::toQFont() const
{
    QFont font(substituteFontFamily(name));
    // QFont accepts only sizes above zero, and the size field can be set to anything; the default
    // of 9 steps in.
    font.setPointSizeF(size > 0 ? size : 9);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikethrough);
    return font;
}

FontText FontText::fromQFont(const QFont &font, const QString &previousName)
{
    FontText f;
    f.name = templateFontName(font.family(), previousName);
    // pointSizeF() is -1 for a font whose size was set in pixels; such a font gets the default
    // size.
    f.size = font.pointSizeF() > 0 ? num::roundHalfEven(font.pointSizeF(), 2) : 9;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikethrough = font.strikeOut();
    return f;
}

QString substituteFontFamily(const QString &windowsName)
{
    const auto &table = substitutionTable();
    auto it = table.constFind(windowsName.trimmed().toLower());
    if (it == table.constEnd())
        return windowsName;
    // Which candidate is installed, looked up once per table entry: listing
    // the installed families is costly and fields ask for every font they
    // set. Adding or removing an application font changes the answer.
    static QMutex lock;
    // Keyed by the address of the table's list, so each Windows name has its own entry even when
    // two names share the same candidates.
    static QHash<const QStringList *, QString> chosen;
    static bool watching = false;
    QMutexLocker locked(&lock);
    // The connections are made only from the application's thread. Until that has happened, calls
    // from other threads work the answer out afresh and store nothing.
    if (!watching && qGuiApp && QThread::currentThread() == qGuiApp->thread()) {
        watching = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
            QMutexLocker relock(&lock);
            chosen.clear();
        });
        // Once the application object is gone no signal would clear the cache, so it is emptied
        // and the flag reset; a later application object is then connected anew.
        QObject::connect(qGuiApp, &QObject::destroyed, [] {
            QMutexLocker relock(&lock);
            chosen.clear();
            watching = false;
        });
    }
    // The cache is used only while the font signal is connected, as an outdated choice could not
    // be noticed otherwise.
    if (watching) {
        if (const auto known = chosen.constFind(&*it); known != chosen.constEnd())
            return *known;
    }
    // Stays the answer if no candidate is installed. For 宋体 with only Noto Sans CJK SC present,
    // the loop picks that one; with neither present, Noto Serif CJK SC is returned regardless.
    QString pick = it->first();
    const QStringList installed = QFontDatabase::families();
    for (const QString &candidate : *it) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            pick = candidate;
            break;
        }
    }
    if (watching)
        chosen.insert(&*it, pick);
    return pick;
}

QString templateFontName(const QString &family, const QString &previousName)
{
    const QString name = family.trimmed();
    // Several Windows names share one family, so the family alone cannot tell which was meant.
    // With Noto Serif CJK SC installed and picked, a previous 仿宋 stays 仿宋, while without a
    // previous name the list below gives 宋体.
    if (!previousName.isEmpty() && substituteFontFamily(previousName).compare(name, Qt::CaseInsensitive) == 0)
        return previousName;
    // The first template name that stands for the family: 宋体 before the
    // other serif faces, 黑体 before the other sans ones.
    static const QStringList names{QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("Arial"),
                                   QStringLiteral("Times New Roman"), QStringLiteral("Courier New")};
    for (const QString &n : names)
        if (substituteFontFamily(n).compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return name;
}

} // namespace tw
