/*
 * A modal dialog that edits one script or formula and stores it in the database. The opener sets
 * the title, Tname, FieldName and any preset text first; showing the dialog then runs
 * LoadCodeText, which opens the connection and fills the name list and, for template texts, the
 * editor. List and buttons insert text at the caret. Closing ends in done(), reached from
 * SaveCodeText after a successful store or from tryClose, which first asks about unsaved changes.
 * Both share changed_ and closing_; the opener reads DialogResult and ResultDlg after the dialog
 * has closed.
 */
#include "designer/formula_editor.h"

#include "core/form_icon.h"
#include "core/modal.h"
#include "core/session.h"
#include "core/windows.h"
#include "platform/messages.h"
#include "platform/rtf.h"
#include "templates/script_texts.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace tw::designer {

namespace scripts = templates::scripts;

QString exportDoneMessage(const QString &file)
{
    return kExportCaption + QLatin1Char('"') + file + QStringLiteral("\"成功！");
}

QString exportFailedMessage(const QString &file)
{
    return QStringLiteral("无法写入文件\"") + file + QStringLiteral("\"，导出失败！");
}

FormulaEditor::FormulaEditor(std::function<db::Connection()> openConnection, QWidget *parent)
    : QDialog(parent), openConnection_(std::move(openConnection))
{
    setObjectName(core::windows::kFormulaEditorName);
    setModal(true);
    buildControls();
    core::SetFormIcon(this);
}

FormulaEditor::~FormulaEditor() = default;

void FormulaEditor::buildControls()
{
    RichTextBox1 = new QPlainTextEdit(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setFont(QFont(QStringLiteral("宋体"), 10));
    RichTextBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fires for setPlainText as well as for typing, so code that loads a text must clear the flag
    // afterwards, while an import rightly counts as a change.
    connect(RichTextBox1, &QPlainTextEdit::textChanged, this, [this] { changed_ = true; });

    auto *names = new QGroupBox(QStringLiteral("控件名称"), this);
    ListBox1 = new QListWidget(names);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    (new QVBoxLayout(names))->addWidget(ListBox1);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { InsertControlRef(item->text()); });

    // Buttons take no focus: the editor keeps it, and Tab from the list
    // leads back to the editor.
    auto makeButtons = [this](QGroupBox *box, const QStringList &captions, int columns) {
        auto *grid = new QGridLayout(box);
        for (int i = 0; i < captions.size(); ++i) {
            auto *b = new QPushButton(captions[i], box);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QPushButton::clicked, this, [this, b] { InsertOperator(b->text()); });
            // With two columns, buttons 0 and 1 take rows 0 and 1 across both columns; button 2
            // goes to row 2, column 0, button 3 to row 2, column 1 and button 4 to row 3, column
            // 0. With three columns, button 4 lands in row 1, column 1.
            const int span = columns == 2 && i < 2 ? 2 : 1; // the two IF buttons fill a row each
            const int row = columns == 2 ? (i < 2 ? i : 2 + (i - 2) / 2) : i / columns;
            const int col = columns == 2 ? (i < 2 ? 0 : (i - 2) % 2) : i % columns;
            grid->addWidget(b, row, col, 1, span);
        }
    };
    auto *operators = new QGroupBox(QStringLiteral("运算符"), this);
    makeButtons(operators, scripts::operatorCaptions(), 3);
    auto *conditions = new QGroupBox(QStringLiteral("条件"), this);
    makeButtons(conditions, scripts::conditionCaptions(), 2);

    auto *ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { SaveCodeText(); });
    auto *cancel = new QPushButton(QStringLiteral("取  消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { tryClose(); });

    auto *side = new QVBoxLayout;
    side->addWidget(names, 1);
    side->addWidget(operators);
    side->addWidget(conditions);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    side->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(RichTextBox1, 1);
    layout->addLayout(side);
    setTabOrder(RichTextBox1, ListBox1);
    resize(760, 520);

    popup_ = new QMenu(this);
    struct Item {
        const char *caption;
        int id;
        const char *icon; // the desktop theme's icon of the same meaning
    };
    // A null caption stands for a separator. RunEditMenuCommand chooses by caption, so the
    // captions here must equal those it compares; the id is stored with the action but plays no
    // part in that choice.
    const Item items[] = {{"剪切", 2, "edit-cut"},       {"复制", 1, "edit-copy"},
                          {"粘贴", 3, "edit-paste"},     {nullptr, 0, nullptr},
                          {"导入", 4, "document-open"}, {"导出", 5, "document-save-as"}};
    for (const auto &[caption, id, icon] : items) {
        if (!caption) {
            popup_->addSeparator();
            continue;
        }
        QAction *a = popup_->addAction(QIcon::fromTheme(QLatin1String(icon)), QString::fromUtf8(caption));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, a] { RunEditMenuCommand(a->text()); });
    }
    connect(RichTextBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popup_->exec(RichTextBox1->mapToGlobal(pos)); });
}

QPushButton *FormulaEditor::button(const QString &caption) const
{
    // The captions of the two dialog buttons contain two blanks between their characters, and a
    // search has to include them.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void FormulaEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Loading then would replace text the user has not saved yet.
    if (!event->spontaneous())
        LoadCodeText();
}

scripts::Target FormulaEditor::target() const
{
    // The window title is input here, so it must be set before the dialog is shown. FieldName is
    // tested for presence, not content: a present but empty name still selects the field script.
    return FieldName ? scripts::Target::FieldScript : scripts::targetOf(windowTitle());
}

void FormulaEditor::LoadCodeText()
{
    DialogResult = false;
    ResultDlg.clear();
    closing_ = false;
    try {
        if (!conn_.isOpen())
            conn_ = openConnection_();
        // A field's script is not read from the database here: the text the opener preset stays in
        // the editor.
        if (target() != scripts::Target::FieldScript)
            RichTextBox1->setPlainText(scripts::loadTemplateText(conn_, Tname, target()));
        ListBox1->clear();
        ListBox1->addItems(scripts::fieldNames(conn_, Tname));
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    // Must come last, because filling the editor above has set the flag through textChanged. It
    // also clears the flag left by a text preset before the showing.
    changed_ = false;
}

void FormulaEditor::focusEditorAt(int caret)
{
    RichTextBox1->setFocus();
    QTextCursor cursor = RichTextBox1->textCursor();
    // characterCount includes the closing paragraph separator, so the last valid caret position is
    // one less. For the text "abc" the count is 4 and the caret is kept within 0 to 3.
    cursor.setPosition(qBound(0, caret, RichTextBox1->document()->characterCount() - 1));
    RichTextBox1->setTextCursor(cursor);
}

void FormulaEditor::InsertControlRef(const QString &fieldName)
{
    QTextCursor cursor = RichTextBox1->textCursor();
    // Taken before the insertion, which replaces any selection. With 5 to 8 selected and a
    // reference of 6 characters, the caret ends at 11, right behind the reference.
    const int p = cursor.selectionStart();
    const QString r = scripts::fieldReference(target(), fieldName);
    cursor.insertText(r);
    focusEditorAt(p + int(r.size()));
}

void FormulaEditor::InsertOperator(const QString &caption)
{
    const scripts::Insertion ins = scripts::operatorInsertion(caption);
    // Inserting an empty text would still delete the selection, so a caption without an insertion
    // has to stop here.
    if (ins.text.isEmpty())
        return;
    QTextCursor cursor = RichTextBox1->textCursor();
    const int p = cursor.selectionStart();
    cursor.insertText(ins.text);
    // caretOffset counts from the start of the inserted text, so the caret can land inside it, not
    // only behind it.
    focusEditorAt(p + ins.caretOffset);
}

bool FormulaEditor::SaveCodeText()
{
    // The text is corrected in the editor before the store, so that the editor, the database and
    // ResultDlg all hold the same text. A correction stays in the editor even when the store then
    // fails.
    const QString fixed = scripts::capitaliseEndSub(RichTextBox1->toPlainText());
    if (fixed != RichTextBox1->toPlainText()) {
        // Only the changed letters: the caret and the undo history stay usable.
        const QString before = RichTextBox1->toPlainText();
        QTextCursor cursor(RichTextBox1->document());
        cursor.beginEditBlock();
        // Compares position by position, so capitaliseEndSub must return a text of the same
        // length. Turning "end sub" into "End Sub" replaces only positions 0 and 4. Each
        // replacement keeps the length, so later positions stay valid, and the edit block makes
        // them all one undo step.
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i] == fixed[i])
                continue;
            cursor.setPosition(int(i));
            cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QString(fixed[i]));
        }
        cursor.endEditBlock();
    }
    const QString text = RichTextBox1->toPlainText();
    try {
        // The connection may still be closed here if opening it failed when the dialog was shown;
        // saving then tries again.
        if (!conn_.isOpen())
            conn_ = openConnection_();
        scripts::saveScriptText(conn_, Tname, target(), FieldName.value_or(QString()), text);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        // Nothing has been marked as saved yet: changed_ keeps its value and the user can try
        // again or close without saving.
        return false;
    }
    ResultDlg = text;
    DialogResult = true;
    changed_ = false;
    // Set before done() so that a close event arriving during the closing is accepted without a
    // question.
    closing_ = true;
    done(QDialog::Accepted);
    return true;
}

bool FormulaEditor::tryClose()
{
    if (closing_)
        return true;
    if (changed_) {
        switch (ui::msgBox(kMsgAskSave, ui::Buttons::YesNoCancel, ui::Icon::Question, ui::kAppTitle, this)) {
        case ui::Answer::Yes:
            // SaveCodeText closes the dialog itself. When the store fails its false is passed on,
            // and the dialog stays open with the text intact.
            return SaveCodeText();
        case ui::Answer::No:
            DialogResult = false;
            break;
        default:
            // Cancel keeps the dialog open, and closeEvent then ignores the event.
            return false;
        }
    }
    closing_ = true;
    // LoadCodeText has reset DialogResult and a save returns earlier through closing_, so closing
    // an unchanged text gives Rejected.
    done(DialogResult ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void FormulaEditor::done(int result)
{
    // Both ways of closing pass through here, so the connection is not held while the dialog is
    // hidden.
    conn_.close(); // opened again at the next showing
    QDialog::done(result);
}

void FormulaEditor::closeEvent(QCloseEvent *event)
{
    if (closing_ || tryClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// QDialog calls this for the Escape key; going through tryClose makes that key ask about unsaved
// changes too.
void FormulaEditor::reject() { tryClose(); }

void FormulaEditor::RunEditMenuCommand(const QString &caption)
{
    if (caption == QStringLiteral("剪切"))
        RichTextBox1->cut();
    else if (caption == QStringLiteral("复制"))
        RichTextBox1->copy();
    else if (caption == QStringLiteral("粘贴"))
        RichTextBox1->paste();
    else if (caption == kImportCaption)
        importRtf();
    else if (caption == kExportCaption)
        exportRtf();
}

void FormulaEditor::importRtf()
{
    ui::FileRequest request;
    request.title = kImportCaption;
    request.filter = kRtfFilter;
    const std::optional<QString> path = ui::openFileName(request, this);
    if (!path || path->isEmpty())
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A file that cannot be converted leaves the text alone. A successful import replaces the
    // whole text and, as setPlainText does, drops the undo history.
    if (const std::optional<QString> text = rtf::toPlainText(file.readAll()))
        RichTextBox1->setPlainText(*text);
}

void FormulaEditor::exportRtf()
{
    ui::FileRequest request;
    request.title = kExportCaption;
    request.filter = kRtfFilter;
    request.defaultExt = QStringLiteral("rtf");
    request.fileName = windowTitle();
    // The save dialog asks before an existing file is replaced.
    const std::optional<QString> path = ui::saveFileName(request, this);
    if (!path || path->isEmpty())
        return;
    // Written beside the target and moved over it only when complete: a
    // failed export leaves an existing file as it was.
    QSaveFile file(*path);
    const QByteArray data = rtf::fromPlainText(RichTextBox1->toPlainText());
    // The tests run in this order and stop at the first failure, so an incomplete write is not
    // committed; QSaveFile then discards its temporary file when it is destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        ui::warn(exportFailedMessage(*path), this);
        return;
    }
    ui::inform(exportDoneMessage(*path), this);
}

void registerFormulaEditor(core::Session &session)
{
    namespace w = core::windows;
    // The stored function keeps a reference to the session, which must therefore outlive the
    // registration. Each opening builds a new editor, so no text or result carries over.
    session.windows().add(w::kFormulaEditor, [&session](const core::OpenRequest &request) {
        FormulaEditor editor([&session] { return session.openConnection(); }, session.ownerFor(request.owner));
        // Keeps a missing member apart from an empty one. FieldName needs this, since its mere
        // presence changes which text is edited.
        auto member = [&](const QString &key) -> std::optional<QString> {
            const auto it = request.members.find(key);
            return it == request.members.end() ? std::nullopt : std::optional<QString>(it->second);
        };
        editor.setWindowTitle(request.caption);
        editor.Tname = member(w::kTname).value_or(QString());
        editor.FieldName = member(w::kFieldName);
        // Only a field's script keeps this preset; for a template's text LoadCodeText replaces it
        // with the stored one.
        if (const auto script = member(w::kRichTextBox1))
            editor.RichTextBox1->setPlainText(*script);
        core::runModal(editor);
        core::OpenResult result;
        result.available = true;
        result.accepted = editor.DialogResult;
        result.members[w::kDialogResult] = editor.DialogResult ? QStringLiteral("-1") : QStringLiteral("0");
        result.members[w::kResultDlg] = editor.ResultDlg;
        return result;
    });
}

} // namespace tw::designer
