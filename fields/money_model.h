#pragma once
#include <QString>
#include <optional>

// The rules of the amount-in-boxes field (SMoney) without a window: the
// boxes shown for a value, the caret, the keys and the amount read back
// from the boxes. Box i (1..n, left to right) shows place max + i - 1;
// Text holds one character per box, a blank for an empty box.
namespace tw::fields {

// The currency sign that means "no sign".
inline const QString kNoMoneySign = QStringLiteral("<无>");

// Boxes of an amount text ("1234.50", "-12.30", ".05"): the sign followed by
// the digits, placed so that the last digit falls on 分; blanks where the
// text has no character; what falls below min is not shown, and a sign that
// falls above max is dropped.
QString moneyTextForAmount(const QString &amountText, int max, int min, const QString &sign);
// False when a non-zero digit of the amount falls above place max: the
// boxes cannot hold the amount.
bool moneyAmountFits(const QString &amountText, int max);
// Boxes of an empty or "0" value: blanks, or with zeroStyle "0" from 元
// down to min.
QString moneyEmptyText(int max, int min, bool zeroStyle);
// Boxes of a limited field: only the sign, in the box of place quota (all
// blank when quota lies outside the boxes).
QString moneyQuotaText(int max, int min, int quota, const QString &sign);

class MoneyModel {
public:
    // Settings.
    int max = 1;
    int min = 11;
    QString moneySign = QStringLiteral("￥");
    bool negative = false;
    int quota = 0;
    bool zeroStyle = false;
    QString text = QString(12, QLatin1Char(' '));
    QString value;

    // Working state: the caret box (0: none) and whether the field is
    // being edited (the caret blinks).
    int caret = 0;
    bool editing = false;

    // Number of boxes; 0 for a reversed range.
    int boxCount() const;
    // MoneySign with "<无>" removed.
    QString sign() const;
    // Character of box i (1-based); a blank beyond Text.
    QChar box(int i) const;

    // Value written in entry mode. Not while editing, not for a value that
    // is not a number, and not for an amount that does not fit the boxes:
    // those leave Value and Text as they were.
    enum class Write { Stored, IgnoredWhileEditing, NotNumeric, TooLong };
    Write writeValue(const QString &v);

    // The box that a focus entry clicks: 元 when max <= 9 < min, else the
    // last box.
    int focusBox() const;
    // Caret placement for a press at x twips over boxes w twips wide:
    // starts editing, takes the sign out of the boxes and puts the caret on
    // the box hit, or, with an amount in the boxes, on the empty box just
    // left of it when the press was left of the amount.
    void placeCaret(double x, int w);

    // Key-down with a Windows key code (37 left, 39 right, 46 Delete,
    // 8 Backspace); other codes change nothing.
    void keyDown(int keyCode);
    // Key-press with the character typed. TooLong: the digit would push a
    // digit out of the first box; nothing changed.
    enum class Press { Done, TooLong };
    Press keyPress(QChar ch);

    // Focus out: ends editing (caret 0) and gives the value to write: the
    // amount of the boxes, "-" first when negative; an empty text when the
    // boxes were emptied of a non-zero amount; nullopt when nothing is to
    // be written (all blank, no amount before).
    std::optional<QString> finishEdit();
    // The amount of the boxes in 分, blank boxes worth nothing; nullopt
    // when every box is blank.
    std::optional<qint64> boxesInCents() const;

private:
    void setBox(int i, QChar c);
    void normaliseText();
    bool boxBlank(int i) const { return box(i) == QLatin1Char(' '); }
};

} // namespace tw::fields
