#pragma once
#include <QString>
#include <optional>

// The rules of the spaced-box field (SSpace) without a window: the text of
// the boxes for a value, the caret, the keys, and the value committed when
// the focus leaves, in the amount style (CtlStyle 0) and the code styles
// (1 identity-card number, 2 post code, 3 custom code).
namespace tw::fields {

enum SpaceStyle { SpaceAmount = 0, SpaceIdCard = 1, SpacePostCode = 2, SpaceCustom = 3 };

// The closing mark drawn as the seal glyph.
inline const QString kSealCross = QStringLiteral("×");
inline const QString kNoMark = QStringLiteral("<无>");

// The capital digits 零壹贰叁肆伍陆柒捌玖 for 0 to 9.
QString capitalDigits(const QString &text);

// Text of the amount boxes for an amount text in "###.00" form: the digits
// (in 分) led by closing marks (seal: one mark in every empty place above
// the amount; no seal: ProFix once, just before the highest digit), aligned
// on 分, cut to the places max..min and turned into capital digits. A zero
// amount gives blanks.
QString spaceAmountText(const QString &amountText, int max, int min, const QString &proFix, bool seal);
// False when a non-zero digit of the amount falls above place max.
bool spaceAmountFits(const QString &amountText, int max);
// Text of the code boxes for a code: its first `count` characters, padded
// with blanks.
QString spaceCodeText(const QString &code, int count);

class SpaceModel {
public:
    int style = SpaceAmount;
    int numberCount = 6;
    int max = 5;
    int min = 11;
    QString proFix = kSealCross;
    bool seal = true;
    bool negative = false;
    QString text;
    QString value;

    // The caret: in the amount style the place of the caret's box, in the
    // code styles the box number (1..N). Meaningful while placed.
    int caret = 0;
    bool placed = false;
    bool editing = false; // the caret blinks

    bool amountStyle() const { return style == SpaceAmount; }
    // Amount style: boxes max..min (0 for a reversed range); code styles:
    // NumberCount.
    int boxCount() const;

    // The value setter. NotNumeric, TooLong and Negative (the boxes have
    // no place for a sign) leave Value and Text as they were.
    enum class Write { Stored, NotNumeric, TooLong, Negative };
    Write writeValue(const QString &v);

    // Focus entry: the boxes as they are edited (the amount in plain digits
    // at the scale of min, or the code's first N characters).
    void beginEdit();
    // The x (twips) of the focus entry's own click, for box width w (and
    // pitch p in styles 2 and 3).
    double focusClickX(int w) const;
    // Mouse-down at x twips: places the caret on the box hit (kept within
    // the boxes) and starts editing. Returns the box counted from 0.
    int placeCaret(double x, int w, int pitch);
    // Index (from 0) of the caret's box.
    int caretIndex() const;

    // Keys; they act on the boxes only while a caret is placed (Delete
    // and Backspace always empty the boxes).
    void keyDown(int keyCode);
    // Whether the style takes the character into a box.
    bool takes(QChar ch) const;
    void keyPress(QChar ch);

    // Focus leaving: ends editing and gives the value to set: the amount
    // of the boxes ("###.00"), the code of the boxes, or an empty text for
    // empty boxes; nullopt when the boxes do not read as an amount, or a
    // code longer than the boxes was left as it was (Value stays).
    std::optional<QString> finishEdit();
    // The boxes differ from what beginEdit() put in them.
    bool textChanged() const { return text != editStartText_; }

private:
    QString blanks() const { return QString(boxCount(), QLatin1Char(' ')); }
    QString editStartText_;
};

} // namespace tw::fields
