/*
 * Controls how a grid cell's editor opens, hands over its value and closes, and supplies the line
 * editor for dates. The delegate's event filter sees the editor's keys and focus changes first: it
 * checks the text through textRefusal(), then commits and closes, shows a refusal, or leaves the
 * event to QStyledItemDelegate. A refusal sets a file-wide flag, because its message box itself
 * triggers a focus change that comes back into the same filter.
 */
#include "platform/grid/cell_editing.h"

#include "platform/dates.h"
#include "platform/messages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace tw::grid {

namespace {

void selectEditorText(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        plain->selectAll();
}

bool isEditKey(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

// Set while a refusal is shown: the message box takes the focus from the
// editor, which must stay open meanwhile.
bool g_refusing = false;

} // namespace

QString CellEditingDelegate::textRefusal(QWidget *editor) const
{
    // Only date editors can refuse their text; an empty reason means the text may be committed.
    if (auto *d = qobject_cast<DateCellEditor *>(editor); d && !d->acceptable())
        return kMsgBadDate;
    return {};
}

bool CellEditingDelegate::refuseText(QWidget *editor) const
{
    const QString why = textRefusal(editor);
    if (why.isEmpty())
        return false;
    g_refusing = true;
    // A hidden editor is no use as the parent of a message, so its window takes that part.
    ui::warn(why, editor->isVisible() ? editor : editor->window());
    g_refusing = false;
    return true;
}

void CellEditingDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    selectEditorText(editor);
}

bool CellEditingDelegate::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(watched);
    if (!editor)
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        // Every editor opens with its text selected, the multi-line one too.
        selectEditorText(editor);
        break;
    case QEvent::ShortcutOverride: {
        auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl+A and the keys below are the editor's, not a window command's.
        if (k->matches(QKeySequence::SelectAll) || isEditKey(k)) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // next case handles.
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->matches(QKeySequence::SelectAll)) {
            selectEditorText(editor);
            return true;
        }
        // Cancel skips the text check, so a cell can be left even with a bad date in it; the base
        // class closes the editor without committing.
        if (k->matches(QKeySequence::Cancel))
            break;
        if (!isEditKey(k))
            break;
        if (refuseText(editor)) {
            // Events ran while the message was shown, so the editor may have been hidden
            // meanwhile.
            if (editor->isVisible()) {
                editor->setFocus();
                selectEditorText(editor);
            }
            return true;
        }
        // Shift+Tab can arrive as Backtab or as Tab with Shift held; both go to the previous cell.
        const bool back = k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier));
        const bool tab = k->key() == Qt::Key_Tab && !back;
        // The commit must come first, because closing lets the view dispose of the editor and its
        // text. Enter closes without moving to another cell.
        emit commitData(editor);
        emit closeEditor(editor, tab ? EditNextItem : back ? EditPreviousItem : SubmitModelCache);
        return true;
    }
    case QEvent::FocusOut: {
        // Swallowed because the base class would commit and close the editor on losing focus.
        if (g_refusing)
            return true;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (textRefusal(editor).isEmpty())
            break;
        // Another window or a menu took the focus: go on editing on return.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return true;
        // Focus that moved to the editor or to a widget inside it has not left the cell, so
        // editing goes on.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w == editor)
                return false;
        // The focus went elsewhere in the window: the cell keeps its value.
        refuseText(editor);
        emit closeEditor(editor, RevertModelCache);
        return true;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// ---- dates --------------------------------------------------------------------

DateCellEditor::DateCellEditor(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
}

void DateCellEditor::setDate(const std::optional<QDate> &date)
{
    setText(date ? dateCellText(*date) : QString());
    selectAll();
}

// Gives nothing both for a blank field and for unreadable text; acceptable() tells the two apart,
// so that a date can be cleared.
std::optional<QDate> DateCellEditor::date() const
{
    const QString t = text().trimmed();
    return t.isEmpty() ? std::nullopt : dates::parseDate(t);
}

bool DateCellEditor::acceptable() const { return text().trimmed().isEmpty() || date().has_value(); }

// setDate() fills the editor with this text, so it must stay a form that date() can read;
// otherwise an untouched cell would be refused.
QString dateCellText(const QDate &date) { return dates::formatWith(date, QStringLiteral("yyyy-MM-dd")); }

} // namespace tw::grid
