/*
 * Provides a multi-line and a password editor that put input to their owner's callbacks before the
 * text changes, with helpers for text, focus and colours. A key press runs keyDown first, then
 * accept, which gets the current text, the range to be replaced, the new text and whether a key
 * typed it. When accept returns false the text stays as it was. Pasted text and input method
 * commits take the same path as one piece, with the flag false. The multi-line editor also calls
 * beforeEdit ahead of accept. An unset callback is skipped, so without accept the input goes
 * through.
 */
#include "fields/field_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace tw::fields {

// Tells focus moves caused by window activation or a popup from moves between widgets: a Tab press
// carries another reason and gives false.
bool isWindowFocusChange(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

Qt::Alignment horizontalAlignment(int align)
{
    switch (align) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

namespace {

// A character added here becomes a line feed in editorPlainText() unless it gets a branch there,
// as Nbsp has. A plain line feed is absent because it stays as it is.
bool changedByEditor(QChar c)
{
    switch (c.unicode()) {
    case u'\r':
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xfdd0: // the frame marks of a text document
    case 0xfdd1:
    case QChar::Nbsp:
        return true;
    default:
        return false;
    }
}

} // namespace

// Gives the text as the editor would hand it back after holding it, so a stored value can be
// compared with toPlainText(). Text without special characters is returned unchanged, without
// building a copy.
QString editorPlainText(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), changedByEditor))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!changedByEditor(c)) {
            out += c;
        } else if (c == QChar::Nbsp) {
            out += QLatin1Char(' ');
        } else {
            // A CR LF pair is one line end: for "a\r\nb" the index skips the LF and the result is
            // "a\nb". A lone CR also gives one LF.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QLatin1Char('\n');
        }
    }
    return out;
}

namespace {

// The character a key press types into the editor, or a null QChar for keys
// that edit or move (Backspace, Delete, arrows) and for shortcuts.
QChar typedChar(const QKeyEvent *event)
{
    // Tested before the modifiers, so Return counts as character 13 even with Ctrl held.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QChar(13);
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString t = event->text();
    if (t.isEmpty())
        return {};
    // Some editing keys carry a control character as text, such as Backspace with 8 or Escape with
    // 27; these must not count as typed.
    const QChar c = t.at(0);
    if (c.unicode() < 32 || c.unicode() == 127)
        return {};
    return c;
}

void applyColors(QWidget *w, const QColor &back, const QColor &fore)
{
    // The layout pass sets the colours again and again: when the editor
    // holds them already, setting the palette would change nothing.
    const QPalette &now = w->palette();
    const auto holds = [&now](QPalette::ColorGroup g, QPalette::ColorRole r, const QColor &c) {
        return now.isBrushSet(g, r) && now.brush(g, r) == QBrush(c);
    };
    // Every colour set below has to be tested here, or a change to that colour alone would be
    // skipped. WA_SetPalette is required because a widget that only inherits matching colours
    // would follow later changes of its parent's palette.
    if (w->testAttribute(Qt::WA_SetPalette) && holds(QPalette::Active, QPalette::Base, back)
        && holds(QPalette::Active, QPalette::Window, back) && holds(QPalette::Active, QPalette::Text, fore)
        && holds(QPalette::Inactive, QPalette::Base, back) && holds(QPalette::Inactive, QPalette::Window, back)
        && holds(QPalette::Inactive, QPalette::Text, fore) && holds(QPalette::Disabled, QPalette::Base, back)
        && holds(QPalette::Disabled, QPalette::Window, back))
        return;
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Window, back);
        pal.setColor(group, QPalette::Text, fore);
    }
    pal.setColor(QPalette::Disabled, QPalette::Base, back);
    pal.setColor(QPalette::Disabled, QPalette::Window, back);
    w->setPalette(pal);
}

} // namespace

// ---- FieldTextEdit ---------------------------------------------------------

FieldTextEdit::FieldTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    // The whole editor, the margins around its text included, shows the
    // field's back colour, whatever the page under the field shows.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Without the document's own margin the text starts exactly at the offset given to
    // setTextOffset().
    document()->setDocumentMargin(0);
}

void FieldTextEdit::setAlignment(Qt::Alignment alignment)
{
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option); // lays the text out again
    viewport()->update();
}

Qt::Alignment FieldTextEdit::alignment() const
{
    return document()->defaultTextOption().alignment();
}

void FieldTextEdit::setTextOffset(int left, int top)
{
    offset_ = QPoint(left, top);
    setViewportMargins(left, top, 0, 0);
}

// The right margin is 0, so only the left offset is taken off: width 100 with offset 4 gives 96.
// The lower bound of 1 covers an editor narrower than its offset.
int FieldTextEdit::wrapWidth() const
{
    return std::max(1, width() - offset_.x());
}

void FieldTextEdit::setColors(const QColor &back, const QColor &fore)
{
    applyColors(this, back, fore);
    applyColors(viewport(), back, fore);
}

void FieldTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (keyDown)
        keyDown(event);
    const QChar ch = typedChar(event);
    // Backspace, Delete, paste and cut change the text without typing a character, so beforeEdit
    // needs them named here. They do not reach the accept call below; a paste meets it in
    // insertFromMimeData(), which calls beforeEdit again.
    const bool edits = !ch.isNull() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (edits && beforeEdit && !isReadOnly())
        beforeEdit();
    // With "1234", "23" selected and 5 pressed, accept gets "1234", 1, 3, "5", true; agreeing
    // leads to "154". A refused key is marked accepted so that it does not travel on to the parent
    // widget.
    if (!ch.isNull() && accept && !isReadOnly()) {
        const QTextCursor cur = textCursor();
        if (!accept(toPlainText(), cur.selectionStart(), cur.selectionEnd(), QString(ch), true)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Pasted and dropped content both arrive here. Only its text is used, and line ends are reduced to
// LF first, so accept judges exactly what insertText() then puts in place of the selection.
void FieldTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    if (beforeEdit)
        beforeEdit();
    QString inserted = source->text();
    inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QTextCursor cur = textCursor();
    if (accept && !accept(toPlainText(), cur.selectionStart(), cur.selectionEnd(), inserted, false))
        return;
    QTextCursor c = textCursor();
    c.insertText(inserted);
    setTextCursor(c);
}

void FieldTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (beforeEdit && (!event->commitString().isEmpty() || !event->preeditString().isEmpty()))
        beforeEdit();
    const QString commit = event->commitString();
    if (!commit.isEmpty() && accept) {
        const QTextCursor cur = textCursor();
        if (!accept(toPlainText(), cur.selectionStart(), cur.selectionEnd(), commit, false)) {
            // The event is passed on without its commit string rather than dropped, so the editor
            // still updates the composition text it displays.
            QInputMethodEvent stripped(event->preeditString(), event->attributes());
            QPlainTextEdit::inputMethodEvent(&stripped);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

// ---- FieldPasswordEdit -----------------------------------------------------

FieldPasswordEdit::FieldPasswordEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setEchoMode(QLineEdit::Password);
    // A drop or the context menu's paste would insert text without asking accept, so both are
    // turned off.
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

// The style sheet takes the character as a decimal code: "#" becomes 35. Only the first character
// of the string counts, and an empty string gives "*".
void FieldPasswordEdit::setPasswordChar(const QString &ch)
{
    const QChar c = ch.isEmpty() ? QLatin1Char('*') : ch.at(0);
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(c.unicode()));
}

void FieldPasswordEdit::setColors(const QColor &back, const QColor &fore)
{
    applyColors(this, back, fore);
}

void FieldPasswordEdit::keyPressEvent(QKeyEvent *event)
{
    if (keyDown)
        keyDown(event);
    // QLineEdit has no overridable insertion step like insertFromMimeData(), so the paste key is
    // handled here in full. The event ends here even when nothing is inserted; otherwise the base
    // class would paste unasked.
    if (event->matches(QKeySequence::Paste)) {
        const QString inserted = QApplication::clipboard()->text();
        if (!isReadOnly() && !inserted.isEmpty() &&
            (!accept || accept(text(), selectionStart() < 0 ? cursorPosition() : selectionStart(),
                               selectionStart() < 0 ? cursorPosition() : selectionEnd(), inserted, false)))
            insert(inserted);
        event->accept();
        return;
    }
    const QChar ch = typedChar(event);
    if (!ch.isNull() && accept && !isReadOnly()) {
        // Return inserts nothing in a single-line editor, so it skips accept and goes to the base
        // class, which reports it as returnPressed.
        if (ch.unicode() == 13) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // selectionStart() is -1 without a selection; the caret then serves as both ends, an empty
        // range. In "abcd" a caret after "b" gives 2 and 2.
        const int start = selectionStart() < 0 ? cursorPosition() : selectionStart();
        const int end = selectionStart() < 0 ? cursorPosition() : selectionEnd();
        if (!accept(text(), start, end, QString(ch), true)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Works as in the multi-line editor: a refused commit is removed while the composition text is
// still passed on.
void FieldPasswordEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty() && accept) {
        const int start = selectionStart() < 0 ? cursorPosition() : selectionStart();
        const int end = selectionStart() < 0 ? cursorPosition() : selectionEnd();
        if (!accept(text(), start, end, commit, false)) {
            QInputMethodEvent stripped(event->preeditString(), event->attributes());
            QLineEdit::inputMethodEvent(&stripped);
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace tw::fields
