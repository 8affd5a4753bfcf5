/*
 * Tests editing cells in a grid by sending it key events and looking at what arrives in the record
 * set. Keys go to the open editor, or to the grid if there is none; ending an edit passes the text
 * through the delegate and the models into the RecordSet, where the tests read it. Dates are
 * accepted only if they read as a full year, month and day, and refused text leaves the cell
 * unchanged. The fixture has to show and activate the view before it starts row editing, because
 * the open editor is found by keyboard focus. Messages go to a scripted responder, so tests can
 * check which ones appeared.
 */
#include "platform/dates.h"
#include "platform/grid/cell_editing.h"
#include "platform/grid/frozen_columns.h"
#include "platform/grid/grid_view.h"
#include "platform/messages.h"
#include "testsupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace tw;
using namespace tw::grid;

namespace {

TEST(DateCellEditor, ReadsYearMonthDayAndRefusesTheRest)
{
    struct Case {
        const char *typed;
        bool acceptable;
        QDate date;
    };
    // Empty text is acceptable and means no date, whereas refused text has no date either; only
    // the flag tells them apart. The pair 03-05 and 12-05 would show a swap of month and day. A
    // date without its year or with something after it is refused, not completed or cut.
    const Case cases[] = {
        {"2026-03-05", true, QDate(2026, 3, 5)},   {"2026-12-05", true, QDate(2026, 12, 5)},
        {"2026/3/5", true, QDate(2026, 3, 5)},     {"2026年3月5日", true, QDate(2026, 3, 5)},
        {"20260305", true, QDate(2026, 3, 5)},     {" 2026-03-05 ", true, QDate(2026, 3, 5)},
        {"", true, QDate()},                       {"2026-13-05", false, QDate()},
        {"2026-02-30", false, QDate()},            {"03-05", false, QDate()},
        {"2026-03-05x", false, QDate()},           {"abc", false, QDate()},
    };
    // One editor takes all the cases in turn, so a result left over from the previous text would
    // show up as a failure.
    DateCellEditor e;
    for (const Case &k : cases) {
        e.setText(QString::fromUtf8(k.typed));
        EXPECT_EQ(e.acceptable(), k.acceptable) << k.typed;
        EXPECT_EQ(e.date().value_or(QDate()), k.date) << k.typed;
    }
    // Setting a date selects the whole text, so the first key typed replaces it instead of adding
    // to it.
    e.setDate(QDate(2026, 3, 5));
    EXPECT_EQ(e.text(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(e.selectedText(), e.text());
}

// A grid of three text columns (the second hidden) and a date column, in
// row-edit mode on its first row, edited with the keys a user presses.
struct EditingGrid : ::testing::Test {
    // The order of the members matters: the record set, model, proxy and view below are each
    // connected to the one before, and destruction in reverse order takes the view down first.
    test::Scratch scratch;
    db::Connection c{scratch.path(QStringLiteral("g.db")), db::Connection::Mode::Create};
    db::RecordSet rs;
    RecordSetModel model;
    GridProxy proxy;
    GridView view;
    ui::ScopedResponder ui;

    struct DateDelegate : CellEditingDelegate {
        using CellEditingDelegate::CellEditingDelegate;
        QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
        {
            return new DateCellEditor(parent);
        }
        void setEditorData(QWidget *editor, const QModelIndex &index) const override
        {
            // The date is read from the edit role. Text that does not parse reaches setDate as
            // whatever parseDate returns for it.
            static_cast<DateCellEditor *>(editor)->setDate(dates::parseDate(index.data(Qt::EditRole).toString()));
        }
        void setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &index) const override
        {
            // The cast is unchecked and holds because createEditor above makes no other kind of
            // editor.
            auto *e = static_cast<DateCellEditor *>(editor);
            // Unacceptable text is not written at all, so the cell keeps its old value. Acceptable
            // but empty text has no date and clears the cell.
            if (e->acceptable())
                m->setData(index, e->date() ? dateCellText(*e->date()) : QString());
        }
    };

    void SetUp() override
    {
        c.createTable(QStringLiteral("T"), {db::ColumnDef{QStringLiteral("ID"), db::ColumnType::Integer, 0, true},
                                            db::ColumnDef{QStringLiteral("甲"), db::ColumnType::Text},
                                            db::ColumnDef{QStringLiteral("乙"), db::ColumnType::Text},
                                            db::ColumnDef{QStringLiteral("丙"), db::ColumnType::Text},
                                            db::ColumnDef{QStringLiteral("日期"), db::ColumnType::Text}});
        c.exec(QStringLiteral("INSERT INTO T (甲, 乙, 丙, 日期) VALUES ('旧', '藏', '丙丙', '2026-01-02')"));
        rs.open(c, QStringLiteral("SELECT * FROM T"), {}, QStringLiteral("T"), QStringLiteral("ID"));
        model.setRecordSet(&rs);
        proxy.setSourceModel(&model);
        view.setProxy(&proxy);
        // Hides the ID and 乙, leaving columns 1, 3 and 4 visible. Moving from 1 to 3 is therefore
        // a single step for Tab.
        view.setColumnHidden(0, true);
        view.setColumnHidden(2, true);
        // The view does not take ownership of a delegate set this way; being its child is what
        // gets the delegate deleted.
        view.setItemDelegateForColumn(4, new DateDelegate(&view));
        view.resize(600, 200);
        view.show();
        view.activateWindow();
        // Lets the show and activation events run, since an editor opened before the window is
        // active might not get the focus that editor() looks for.
        QApplication::processEvents();
        view.beginRowEdit(0);
    }
    // Detaches the model while the record set is still alive, before the members are destroyed.
    void TearDown() override { model.setRecordSet(nullptr); }

    // Reads the record set and not the view, so it shows what an edit has stored and not what an
    // open editor displays.
    QString cell(int column) const { return rs.value(0, column).toString(); }
    QWidget *editor() const
    {
        // The open editor has the focus (in the grid or in its frozen columns).
        QWidget *f = QApplication::focusWidget();
        return f && f != &view && view.isAncestorOf(f) ? f : nullptr;
    }
    // Empty both when no editor is open and when the open one is empty, so a test that needs the
    // difference has to check editor() as well.
    QString editorText() const
    {
        if (auto *l = qobject_cast<QLineEdit *>(editor()))
            return l->text();
        return {};
    }
    QString selected() const
    {
        if (auto *l = qobject_cast<QLineEdit *>(editor()))
            return l->selectedText();
        return {};
    }
    void open(int column)
    {
        view.setCurrentIndex(proxy.index(0, column));
        view.edit(proxy.index(0, column));
        QApplication::processEvents();
    }
    // A key as the window system delivers it: the shortcut check first.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
    {
        // The target is looked up anew for each key. After Tab has opened the next cell, the
        // following keys go to that cell's editor.
        test::deliverKey(editor() ? editor() : static_cast<QWidget *>(&view), k, mods, text);
    }
    // Sends one key event per character with key code 0 and only the text, which is enough for
    // characters that are on no keyboard, such as Chinese ones.
    void type(const QString &text)
    {
        for (QChar ch : text)
            key(0, Qt::NoModifier, QString(ch));
    }
};

TEST_F(EditingGrid, TabAndEnterEndTheEditAndMoveAlongTheRow)
{
    open(1);
    ASSERT_TRUE(editor());
    EXPECT_EQ(selected(), QStringLiteral("旧")); // the text selected: typing replaces it
    type(QStringLiteral("工商银行"));
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(1), QStringLiteral("工商银行"));
    EXPECT_EQ(view.currentIndex().column(), 3); // the hidden column is passed over
    ASSERT_TRUE(editor());
    EXPECT_EQ(selected(), QStringLiteral("丙丙"));
    type(QStringLiteral("张三"));
    // Left drops the selection, so the text found selected afterwards can only come from Ctrl+A.
    key(Qt::Key_Left);
    key(Qt::Key_A, Qt::ControlModifier); // Ctrl+A selects the whole text again
    EXPECT_EQ(selected(), QStringLiteral("张三"));
    type(QStringLiteral("李四"));
    key(Qt::Key_Tab, Qt::ShiftModifier); // back to the first column
    EXPECT_EQ(cell(3), QStringLiteral("李四"));
    EXPECT_EQ(view.currentIndex().column(), 1);
    // Enter stores the text and closes the editor, but stays on the cell and leaves the row in
    // edit mode.
    key(Qt::Key_Return);
    EXPECT_FALSE(editor());
    EXPECT_EQ(view.mode(), GridView::Mode::RowEdit);
    EXPECT_EQ(view.currentIndex().column(), 1);

    // Past the last cell the edit ends where it is.
    open(4);
    // Column 4 is the last one, so Tab has nowhere to go: the edit ends and the current cell
    // stays.
    key(Qt::Key_Tab);
    EXPECT_FALSE(editor());
    EXPECT_EQ(view.currentIndex(), proxy.index(0, 4));
    // The keys that end an edit must not also end up in the text as a tab or line break.
    for (int column : {1, 3})
        EXPECT_FALSE(cell(column).contains(QLatin1Char('\t')) || cell(column).contains(QLatin1Char('\n')));
    EXPECT_TRUE(ui.script.calls().empty());
}

TEST_F(EditingGrid, ADateThatDoesNotReadIsRefusedNeverGuessed)
{
    struct Case {
        const char *typed;
        const char *stored;
    };
    // All three go into the same cell one after another. The last, "2026/7/8", is stored as
    // 2026-07-08, and that is the date the refusals below must leave in place.
    for (const Case &k : {Case{"2026-03-05", "2026-03-05"}, Case{"2026-12-05", "2026-12-05"},
                          Case{"2026/7/8", "2026-07-08"}}) {
        open(4);
        type(QString::fromUtf8(k.typed));
        key(Qt::Key_Return);
        EXPECT_EQ(cell(4), QString::fromUtf8(k.stored)) << k.typed;
    }
    open(4);
    EXPECT_EQ(selected(), QStringLiteral("2026-07-08"));
    type(QStringLiteral("2026-13-05"));
    key(Qt::Key_Tab);
    // Comparing the whole list also shows that the message came once and not twice.
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgBadDate});
    ASSERT_TRUE(editor()); // still open, to put it right
    EXPECT_EQ(editorText(), QStringLiteral("2026-13-05"));
    EXPECT_EQ(cell(4), QStringLiteral("2026-07-08"));
    // Leaving it for another cell: the cell keeps its date, and says why.
    ui.script.clear();
    // Moving the focus to the grid stands for clicking elsewhere. Unlike Tab, this closes the
    // editor even though its text is refused.
    view.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(editor());
    EXPECT_EQ(ui.script.texts(), QStringList{kMsgBadDate});
    EXPECT_EQ(cell(4), QStringLiteral("2026-07-08"));
}

// The frozen columns' overlay edits its cells with the same keys, and Tab
// goes on from it into the scrolling columns.
TEST_F(EditingGrid, TabGoesFromTheFrozenColumnsIntoTheRest)
{
    FrozenColumns frozen(&view);
    // The count includes the hidden ID column, so 甲 is the only frozen column to be seen and
    // column 3 belongs to the scrolling part.
    frozen.setCount(2);
    QApplication::processEvents();
    ASSERT_TRUE(frozen.view()->isVisible());
    frozen.view()->setCurrentIndex(proxy.index(0, 1));
    // Opened through the overlay and not with open(), which would start the edit in the main grid.
    frozen.view()->edit(proxy.index(0, 1));
    QApplication::processEvents();
    // Both views show the same proxy cells, so the editor's parent viewport is what tells which of
    // them is editing.
    ASSERT_TRUE(editor() && frozen.view()->viewport()->isAncestorOf(editor()));
    type(QStringLiteral("冻"));
    key(Qt::Key_Tab);
    EXPECT_EQ(cell(1), QStringLiteral("冻"));
    EXPECT_EQ(view.currentIndex().column(), 3);
    ASSERT_TRUE(editor() && view.viewport()->isAncestorOf(editor())); // the grid's own editor now
    // Escape closes the editor that Tab opened, and the cell must still hold the text it was
    // loaded with.
    key(Qt::Key_Escape);
    EXPECT_EQ(cell(3), QStringLiteral("丙丙"));
}

} // namespace
