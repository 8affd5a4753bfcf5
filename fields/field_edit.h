#pragma once
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

// The inner editors of the editing field controls. Both report every key
// before handling it (keyDown) and let their owner refuse typed, pasted,
// dropped and composed text (accept).
class QFocusEvent;

namespace tw::fields {

// Focus changes that only (de)activate the window or open a pop-up: as far
// as a field is concerned the focus stays where it was.
bool isWindowFocusChange(const QFocusEvent *event);
// The editor alignment of an AlignHorizontal value (0 left, 1 right,
// 2 centre).
Qt::Alignment horizontalAlignment(int align);

// The text a FieldTextEdit gives back after setPlainText(text): CR LF, a
// lone CR, the line and paragraph separators and the frame marks U+FDD0 and
// U+FDD1 each become one "\n", a no-break space a space; everything else
// stays. Detached fields answer with it instead of filling their editor.
QString editorPlainText(const QString &text);

// accept(text, selectionStart, selectionEnd, inserted, typed): true lets the
// insertion happen; the selection [selStart, selEnd) is what the insertion
// replaces (the caret when empty).
using InsertCheck = std::function<bool(const QString &text, int selStart, int selEnd, const QString &inserted, bool typed)>;

// A borderless multi-line editor whose text wraps at its width.
class FieldTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit FieldTextEdit(QWidget *parent = nullptr);

    std::function<void(QKeyEvent *)> keyDown;
    InsertCheck accept;
    // Run before the user changes the text (a typed character, Backspace,
    // Delete, cut, paste, drop, input method), after keyDown.
    std::function<void()> beforeEdit;

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;
    // The offset of the text inside the editor (the formatting rectangle's
    // left and top, pixels).
    void setTextOffset(int left, int top);
    QPoint textOffset() const { return offset_; }
    // Width available to the lines (pixels).
    int wrapWidth() const;
    void setColors(const QColor &back, const QColor &fore);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QPoint offset_;
};

// The single-line editor used while a password character is set.
class FieldPasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FieldPasswordEdit(QWidget *parent = nullptr);

    std::function<void(QKeyEvent *)> keyDown;
    InsertCheck accept;

    void setPasswordChar(const QString &ch);
    void setColors(const QColor &back, const QColor &fore);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};

} // namespace tw::fields
