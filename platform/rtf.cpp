/*
 * Converts between plain text and RTF. Writing puts a fixed header before the text and escapes it
 * into pure ASCII; reading checks the prefix, then makes one pass over the bytes with a Reader.
 * There, text bytes gather in pending_ and are decoded together by flush(), which has to run
 * before other text is added or the code page changes, or the output would be out of order or
 * wrongly decoded. A stack of groups carries the skip flag and fallback count, so closing a brace
 * restores the outer settings.
 */
#include "platform/rtf.h"

#include <QSet>
#include <QStringDecoder>
#include <vector>

namespace tw::rtf {

namespace {

constexpr char kHeader[] = "{\\rtf1\\ansi\\ansicpg936\\deff0"
                           "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                           "\\viewkind4\\uc1\\pard\\f0\\fs18 ";

// Groups whose content is no text of the document.
const QSet<QByteArray> &skippedDestinations()
{
    static const QSet<QByteArray> words = {
        "fonttbl",   "colortbl",    "stylesheet",        "info",        "pict",          "header",
        "headerl",   "headerr",     "headerf",           "footer",      "footerl",       "footerr",
        "footerf",   "listtable",   "listoverridetable", "rsidtbl",     "generator",     "xmlnstbl",
        "themedata", "colorschememapping", "latentstyles", "datastore", "fldinst",       "object",
        "objdata",   "pgdsctbl",    "revtbl",            "filetbl",     "nonshppict",    "shpinst",
        "userprops", "docvar",      "bkmkstart",         "bkmkend",     "fftitle",       "ffname",
        "template",  "operator",    "author",            "title",       "subject",       "keywords",
        "comment",   "doccomm",     "company",           "category",    "atnid",         "atnauthor",
        "annotation", "footnote",   "xe",                "tc",          "mmathPr",       "ftnsep",
        "ftnsepc",   "aftnsep",     "aftnsepc"};
    return words;
}

// Code pages without a case of their own get a name built from the number, such as 1252 giving
// "windows-1252". If Qt does not know the name, flush() falls back to Latin-1.
QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 936: return "GBK";
    case 950: return "Big5";
    case 932: return "Shift_JIS";
    case 65001: return "UTF-8";
    case 20127: return "US-ASCII";
    case 28591: return "ISO-8859-1";
    default: return "windows-" + QByteArray::number(codePage);
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Good for one run() only, since position and output are never reset.
class Reader {
public:
    explicit Reader(const QByteArray &data) : d_(data) {}

    QString run()
    {
        while (i_ < d_.size()) {
            const char c = d_[i_++];
            if (c == '{') {
                flush();
                skipFallback_ = 0;
                // The new group starts as a copy of its parent, so groups nested in a skipped one
                // are skipped too.
                groups_.push_back(groups_.empty() ? Group{} : groups_.back());
            } else if (c == '}') {
                flush();
                skipFallback_ = 0;
                if (groups_.empty())
                    continue; // a stray brace before the document
                groups_.pop_back();
                if (groups_.empty())
                    break; // the document's group is closed: the rest is no part of it
            } else if (c == '\\') {
                control();
            } else if (c == '\r' || c == '\n') {
                // line breaks of the file carry no meaning
            } else {
                byte(c);
            }
        }
        // Writes what is still pending when the data ends before the document's group is closed.
        flush();
        // "a\par }" gives "a", while "a\line }" keeps its line break because only paragraph marks
        // set the flag.
        if (endsWithParagraph_ && out_.endsWith(QLatin1Char('\n')))
            out_.chop(1); // the mark closing the last paragraph
        return out_;
    }

private:
    struct Group {
        bool skip = false;
        int uc = 1;
    };

    // Outside all groups counts as skipped, so text before the first brace is dropped.
    bool skipping() const { return groups_.empty() || groups_.back().skip; }

    // A text byte in the document's code page (ASCII or a byte of a
    // multibyte character): gathered until other text interrupts.
    void byte(char c)
    {
        if (consumeFallback() || skipping())
            return;
        pending_ += c;
        endsWithParagraph_ = false;
    }

    void append(const QString &text, bool paragraph = false)
    {
        if (skipping())
            return;
        flush();
        out_ += text;
        endsWithParagraph_ = paragraph;
    }

    // The characters after \uN that stand for it in readers without Unicode.
    bool consumeFallback()
    {
        if (skipFallback_ <= 0)
            return false;
        --skipFallback_;
        return true;
    }

    // Decodes the whole run at once, because the bytes of one multibyte character may arrive as
    // separate \'hh escapes. No skip check is needed: byte() gathers only text to be kept.
    void flush()
    {
        if (pending_.isEmpty())
            return;
        QStringDecoder decoder(decoderName(codePage_).constData());
        out_ += decoder.isValid() ? decoder.decode(pending_) : QString::fromLatin1(pending_);
        pending_.clear();
    }

    void control()
    {
        if (i_ >= d_.size())
            return;
        const char c = d_[i_];
        if (!isLetter(c)) {
            ++i_;
            symbol(c);
            return;
        }
        QByteArray word;
        while (i_ < d_.size() && isLetter(d_[i_]) && word.size() < 32)
            word += d_[i_++];
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        // A '-' is a sign only before a digit; in "\par-x" it stays in the text.
        if (i_ < d_.size() && d_[i_] == '-' && i_ + 1 < d_.size() && isDigit(d_[i_ + 1])) {
            negative = true;
            ++i_;
        }
        int digits = 0;
        while (i_ < d_.size() && isDigit(d_[i_])) {
            // Digits after the tenth are read but not added, so param cannot overflow.
            if (digits++ < 10)
                param = param * 10 + (d_[i_] - '0');
            ++i_;
            hasParam = true;
        }
        if (negative)
            param = -param;
        // One space ends the control word and belongs to it; a second one is text.
        if (i_ < d_.size() && d_[i_] == ' ')
            ++i_;
        controlWord(word, hasParam, param);
    }

    void symbol(char c)
    {
        switch (c) {
        case '\'': {
            const int hi = i_ < d_.size() ? hexValue(d_[i_]) : -1;
            const int lo = i_ + 1 < d_.size() ? hexValue(d_[i_ + 1]) : -1;
            if (hi < 0 || lo < 0)
                return; // a bad escape is dropped
            i_ += 2;
            byte(char(hi * 16 + lo));
            return;
        }
        // Skips the rest of the group whether or not the word that follows is known.
        case '*':
            if (!groups_.empty())
                groups_.back().skip = true;
            return;
        case '\\':
        case '{':
        case '}':
            byte(c);
            return;
        case '~':
            if (!consumeFallback())
                append(QString(QChar(0x00A0)));
            return;
        case '_':
            if (!consumeFallback())
                append(QStringLiteral("-"));
            return;
        case '\r':
        case '\n':
            if (!consumeFallback())
                append(QStringLiteral("\n"), true);
            return;
        default:
            consumeFallback(); // \- and other symbols carry no text
            return;
        }
    }

    void controlWord(const QByteArray &word, bool hasParam, qint64 param)
    {
        // The raw bytes after \bin may contain braces or backslashes, so they are jumped over
        // before any skip check, at most to the end of the data.
        if (word == "bin") {
            flush();
            i_ += hasParam && param > 0 ? qMin(param, qint64(d_.size() - i_)) : 0;
            return;
        }
        if (skippedDestinations().contains(word)) {
            if (!groups_.empty())
                groups_.back().skip = true;
            return;
        }
        if (word == "ansicpg" && hasParam) {
            flush();
            codePage_ = int(param);
            return;
        }
        if (word == "uc" && hasParam) {
            if (!groups_.empty())
                groups_.back().uc = int(qBound(qint64(0), param, qint64(16)));
            return;
        }
        if (word == "u" && hasParam) {
            const qint64 code = param < 0 ? param + 65536 : param;
            if (!skipping() && code > 0 && code <= 0xFFFF)
                append(QString(QChar(char16_t(code))));
            // Set even when the character itself was dropped, so that its fallback does not show
            // up as text.
            skipFallback_ = groups_.empty() ? 1 : groups_.back().uc;
            return;
        }
        if (consumeFallback())
            return;
        static const std::vector<std::pair<QByteArray, QString>> texts = {
            {"par", QStringLiteral("\n")},       {"line", QStringLiteral("\n")},
            {"row", QStringLiteral("\n")},       {"tab", QStringLiteral("\t")},
            {"cell", QStringLiteral("\t")},      {"emdash", QString(QChar(0x2014))},
            {"endash", QString(QChar(0x2013))},  {"lquote", QString(QChar(0x2018))},
            {"rquote", QString(QChar(0x2019))},  {"ldblquote", QString(QChar(0x201C))},
            {"rdblquote", QString(QChar(0x201D))}, {"bullet", QString(QChar(0x2022))},
            {"emspace", QStringLiteral(" ")},    {"enspace", QStringLiteral(" ")}};
        // Words not listed, such as formatting, are ignored. Whole words are compared, so \pard is
        // not taken for \par.
        for (const auto &[w, text] : texts)
            if (word == w) {
                append(text, w == "par");
                return;
            }
    }

    // Only a reference: the bytes must outlive the Reader.
    const QByteArray &d_;
    qsizetype i_ = 0;
    std::vector<Group> groups_;
    // Used until an \ansicpg is read; unlike uc, it is not restored when a group closes.
    int codePage_ = 936;
    int skipFallback_ = 0;
    QByteArray pending_;
    QString out_;
    bool endsWithParagraph_ = false;
};

} // namespace

QByteArray fromPlainText(const QString &text)
{
    QByteArray out(kHeader);
    QString lines = text;
    // "\r\n" has to be replaced first, or each one would become two paragraphs.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QChar ch : lines) {
        const char16_t u = ch.unicode();
        if (u == '\n')
            out += "\\par\r\n";
        else if (u == '\t')
            out += "\\tab ";
        else if (u == '\\' || u == '{' || u == '}')
            out += '\\' + QByteArray(1, char(u));
        else if (u >= 0x20 && u < 0x7F)
            out += char(u);
        else if (u < 0x20)
            continue; // other control characters have no place in the text
        else
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    // Closes the last paragraph and the header's group. Reader drops this final mark, so "a" comes
    // back as "a" and "a\n" as "a\n".
    out += "\\par\r\n}\r\n";
    return out;
}

bool looksLikeRtf(const QByteArray &data) { return data.startsWith("{\\rtf"); }

// nullopt means the data is not RTF; RTF without text gives an empty string.
std::optional<QString> toPlainText(const QByteArray &data)
{
    if (!looksLikeRtf(data))
        return std::nullopt;
    return Reader(data).run();
}

} // namespace tw::rtf
