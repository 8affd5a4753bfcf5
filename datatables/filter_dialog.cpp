/*
 * Edits a filter as a growing grid of condition rows, each a chain of four combo boxes in which a
 * choice in one box enables the next. The box lists run in parallel and are indexed by row; row 0
 * holds the field and relation lists that later rows copy, so setFields() belongs before
 * prepare(). spec() reads the boxes back into a FilterSpec, which OK turns into SqlResult and
 * SaveFilterScheme() into scheme text. LoadFilterScheme() goes the other way and sets the boxes in
 * chain order, so that the same signals enable them.
 */
#include "datatables/filter_dialog.h"
#include "platform/units.h"
#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/num_text.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tw::datatables {

namespace {

// Height of a condition row in the layout; the boxes are made 3 pixels lower, which leaves a gap
// between rows.
constexpr int kRowPixels = units::twipsToPixelsTruncated(380);

// The value box: its list is filled when it drops down.
class ValueBox : public QComboBox {
public:
    // Runs at the start of showPopup(); an empty function is skipped.
    std::function<void()> beforePopup;
    using QComboBox::QComboBox;
    // The hook runs before the base class opens the list, so the items it adds are there when the
    // popup is laid out.
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

} // namespace

FrmFilterDialog::FrmFilterDialog(db::Connection connection, WindowKey key, QWidget *parent)
    : GridDialog(std::move(connection), parent), key_(std::move(key))
{
    setObjectName(QStringLiteral("Frm公共_过滤"));
    auto *top = new QHBoxLayout;
    PlanCombo = new QComboBox(this);
    PlanCombo->setObjectName(QStringLiteral("PlanCombo"));
    PlanCombo->setMinimumWidth(160);
    BtnSave = button("BtnSave", QStringLiteral("保存方案"));
    BtnDel = button("BtnDel", QStringLiteral("删除方案"));
    BtnAllClear = button("BtnAllClear", QStringLiteral("全部清除"));
    BtnOK = button("BtnOK", QStringLiteral("确  定"));
    BtnCancel = button("BtnCancel", QStringLiteral("取  消"));
    // Stays off until LoadFilterScheme() runs.
    BtnDel->setEnabled(false);
    top->addWidget(new QLabel(QStringLiteral("过滤方案："), this));
    top->addWidget(PlanCombo, 1);
    top->addWidget(BtnSave);
    top->addWidget(BtnDel);

    GroupBox1 = new QGroupBox(QStringLiteral("过滤条件"), this);
    rowScroller = new QScrollArea(GroupBox1);
    rowScroller->setWidgetResizable(true);
    rows_ = new QWidget;
    rowsLayout_ = new QGridLayout(rows_);
    rowsLayout_->setAlignment(Qt::AlignTop);
    rowsLayout_->addWidget(new QLabel(QStringLiteral("内容："), rows_), 0, 1);
    rowsLayout_->addWidget(new QLabel(QStringLiteral("比较关系："), rows_), 0, 2);
    rowsLayout_->addWidget(new QLabel(QStringLiteral("比较值："), rows_), 0, 3);
    rowScroller->setWidget(rows_);
    (new QVBoxLayout(GroupBox1))->addWidget(rowScroller);
    // Never shown: it stores one type text per field, at the same index as the field in the field
    // boxes, for kindOf().
    CmbType = new QComboBox(this);
    CmbType->hide();

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BtnAllClear);
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(bottom);
    resize(520, 330);

    // Row 0 comes with the form: no join, the field box open.
    addRowBoxes();
    JoinBoxes[0]->hide();
    FieldBoxes[0]->setEnabled(true);
    // spec() casts the chosen index to Relation, so the items must stay in the order of
    // relationWords().
    RelationBoxes[0]->addItems(relationWords());
    RelationBoxes[0]->setCurrentIndex(-1);

    // The constructor's parameter hides the member function connection() and has been moved from,
    // hence this->. A failed read is reported and leaves the scheme box empty; the dialog still
    // opens.
    try {
        PlanCombo->addItems(schemeNames(this->connection(), key_));
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    PlanCombo->setCurrentIndex(-1);

    // Qt sends activated for a user's choice and not for setCurrentIndex(), so resetting the
    // scheme box in code loads nothing.
    connect(PlanCombo, &QComboBox::activated, this, [this](int i) { LoadFilterScheme(PlanCombo->itemText(i)); });
    connect(BtnSave, &QPushButton::clicked, this, &FrmFilterDialog::SaveFilterScheme);
    connect(BtnDel, &QPushButton::clicked, this, &FrmFilterDialog::DeleteFilterScheme);
    connect(BtnAllClear, &QPushButton::clicked, this, &FrmFilterDialog::ClearAllRows);
    connect(BtnOK, &QPushButton::clicked, this, &FrmFilterDialog::ok);
    connect(BtnCancel, &QPushButton::clicked, this, &GridDialog::cancel);
}

// The two lists pair up by index: fields[2] has its type in types[2]. Rows added earlier keep the
// items they copied.
void FrmFilterDialog::setFields(const QStringList &fields, const QStringList &types)
{
    FieldBoxes[0]->clear();
    FieldBoxes[0]->addItems(fields);
    FieldBoxes[0]->setCurrentIndex(-1);
    CmbType->clear();
    CmbType->addItems(types);
}

void FrmFilterDialog::prepare()
{
    if (prepared_)
        return;
    // From here on a value typed into the last row opens a further one; see valueTextChanged().
    // The flag also keeps a second call from adding the rows again.
    prepared_ = true;
    SqlResult.clear();
    // Row 0 exists already, so five more make the six that ClearAllRows() later shrinks back to.
    for (int i = 0; i < 5; ++i)
        AddConditionRow();
    // The six rows in view without scrolling (more rows scroll).
    rows_->adjustSize();
    // The frame takes room above and below the content, hence twice its width.
    rowScroller->setMinimumHeight(rows_->sizeHint().height() + 2 * rowScroller->frameWidth());
}

// The four boxes of the next row, disabled, with their chain of enabling.
void FrmFilterDialog::addRowBoxes()
{
    // Read before the boxes are appended, so it is the new row's index. The lambdas below keep it,
    // which works because rows are removed from the end only.
    const int row = rowCount();
    auto *join = new QComboBox(rows_);
    auto *field = new QComboBox(rows_);
    auto *relation = new QComboBox(rows_);
    auto *valueBox = new ValueBox(rows_);
    QComboBox *value = valueBox;
    value->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list.
    value->setInsertPolicy(QComboBox::NoInsert);
    valueBox->beforePopup = [this, row] { FillValueList(row); };
    for (QComboBox *b : {join, field, relation, value}) {
        b->setEnabled(false);
        b->setFixedHeight(kRowPixels - 3);
    }
    join->setFixedWidth(50);
    JoinBoxes.push_back(join);
    FieldBoxes.push_back(field);
    RelationBoxes.push_back(relation);
    ValueBoxes.push_back(value);
    // Layout row 0 holds the headings, so condition row n sits in layout row n + 1.
    rowsLayout_->addWidget(join, row + 1, 0);
    rowsLayout_->addWidget(field, row + 1, 1);
    rowsLayout_->addWidget(relation, row + 1, 2);
    rowsLayout_->addWidget(value, row + 1, 3);
    rowsLayout_->setRowMinimumHeight(row + 1, kRowPixels);
    // Each link reaches one box further and no more. Clearing the join disables the field box, but
    // the relation and value boxes keep their state, which is why spec() checks the indexes
    // besides the enabled state.
    connect(join, &QComboBox::currentIndexChanged, field, [field](int i) { field->setEnabled(i >= 0); });
    connect(field, &QComboBox::currentIndexChanged, relation, [relation](int i) { relation->setEnabled(i >= 0); });
    connect(relation, &QComboBox::currentIndexChanged, value, [value](int i) { value->setEnabled(i >= 0); });
    connect(value, &QComboBox::editTextChanged, this, [this, row](const QString &t) { valueTextChanged(row, t); });
    for (QComboBox *b : {join, field, relation})
        b->installEventFilter(this);
    value->installEventFilter(this);
}

// Copies the items of row 0 as they are now, so that an index means the same field or relation in
// each row. kindOf() and LoadFilterScheme() depend on that.
void FrmFilterDialog::AddConditionRow()
{
    addRowBoxes();
    const int row = rowCount() - 1;
    JoinBoxes[row]->addItems({kJoinAnd, kJoinOr});
    for (int i = 0; i < FieldBoxes[0]->count(); ++i)
        FieldBoxes[row]->addItem(FieldBoxes[0]->itemText(i));
    for (int i = 0; i < RelationBoxes[0]->count(); ++i)
        RelationBoxes[row]->addItem(RelationBoxes[0]->itemText(i));
    // Filling an empty combo box selects its first item, which enables the next box through the
    // signal. Going back to -1 clears the choice and disables that box again.
    for (QComboBox *b : {JoinBoxes[row], FieldBoxes[row], RelationBoxes[row]})
        b->setCurrentIndex(-1);
}

// Deleting a box also takes it out of the layout and ends its connections. At least one row must
// exist; ClearAllRows() stops at six.
void FrmFilterDialog::removeLastRow()
{
    const int row = rowCount() - 1;
    for (auto *boxes : {&JoinBoxes, &FieldBoxes, &RelationBoxes, &ValueBoxes}) {
        delete boxes->back();
        boxes->pop_back();
    }
    // The minimum height belongs to the layout row, not to the boxes, and would keep an empty
    // strip open.
    rowsLayout_->setRowMinimumHeight(row + 1, 0);
}

// The add comes before the second test, so the join of a row just opened is enabled at once:
// typing in row 5 of six creates row 6 and opens its join box. Emptying the text disables the next
// join again.
void FrmFilterDialog::valueTextChanged(int row, const QString &text)
{
    if (row + 1 == rowCount() && !text.isEmpty() && prepared_)
        AddConditionRow(); // a value in the last row opens a further row
    if (row + 1 < rowCount())
        JoinBoxes[row + 1]->setEnabled(!text.isEmpty());
}

// No field chosen, or a field without a type text, counts as text.
FieldKind FrmFilterDialog::kindOf(int row) const
{
    const int i = FieldBoxes[row]->currentIndex();
    return i >= 0 && i < CmbType->count() ? fieldKindOf(CmbType->itemText(i)) : FieldKind::Text;
}

// An enabled value box with empty text still yields a row here; SaveFilterScheme() drops such rows
// itself, while BuildFilterText() passes them on.
FilterSpec FrmFilterDialog::spec() const
{
    FilterSpec out;
    for (int row = 0; row < rowCount(); ++row) {
        if (!ValueBoxes[row]->isEnabled())
            continue;
        // A row whose join, field or relation was cleared takes no part.
        if ((row > 0 && JoinBoxes[row]->currentIndex() < 0) || FieldBoxes[row]->currentIndex() < 0 ||
            RelationBoxes[row]->currentIndex() < 0)
            continue;
        // Row 0 has no join and gets false. If an earlier row was left out, the first row kept may
        // still carry an OR; joined() and predicate() ignore the join of the first row.
        out.rows.push_back({row > 0 && JoinBoxes[row]->currentText() == kJoinOr, FieldBoxes[row]->currentText(),
                            Relation(RelationBoxes[row]->currentIndex()), kindOf(row), ValueBoxes[row]->currentText()});
    }
    return out;
}

void FrmFilterDialog::FillValueList(int row)
{
    QComboBox *box = ValueBoxes[row];
    const QString text = box->currentText();
    // clear() also empties the edit text. With signals on, valueTextChanged() would see that as a
    // deleted value and disable the join of the next row.
    box->blockSignals(true);
    box->clear();
    try {
        box->addItems(distinctValues(connection(), valueListTable(key_), FieldBoxes[row]->currentText()));
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    // Resetting the index changes the text, so the typed text goes back in afterwards. This
    // happens after a failed query too.
    box->setCurrentIndex(-1);
    box->setEditText(text);
    box->blockSignals(false);
}

// An empty value passes for each kind. A bad one stays in the box after the warning.
bool FrmFilterDialog::checkValue(int row)
{
    const QString text = ValueBoxes[row]->currentText();
    if (text.isEmpty())
        return true;
    QString problem;
    if (kindOf(row) == FieldKind::Date && !dates::isDate(text))
        problem = kMsgBadDate;
    else if (kindOf(row) == FieldKind::Number && !num::isNumeric(text))
        problem = kMsgBadNumber;
    if (problem.isEmpty())
        return true;
    ui::warn(problem, this);
    // Runs from the event loop, once the focus change in progress is over; set directly, the focus
    // could be moved on again. The box is the timer's context object, so the call is dropped if
    // the box is deleted first.
    QTimer::singleShot(0, ValueBoxes[row], [box = ValueBoxes[row]] { box->setFocus(); });
    return false;
}

void FrmFilterDialog::BuildFilterText()
{
    SqlResult = spec().displayText();
    // Set before tryClose(), so the result is in place when the dialog closes. A filter without
    // usable rows is accepted too, with an empty SqlResult.
    DialogResult = -1;
    tryClose();
}


void FrmFilterDialog::SaveFilterScheme()
{
    std::vector<SchemeRow> rows;
    for (const FilterRow &r : spec().rows) {
        if (r.value.isEmpty())
            continue;
        // Scheme text separates its parts with this character and has no escape for it, so a bar
        // in a value would shift the parts after it when read back.
        if (r.value.contains(QLatin1Char('|'))) {
            ui::warn(kMsgSchemeBar, this);
            return;
        }
        // The first row stored gets no join, whatever its join box says: if row 0 has no value,
        // row 1 is stored first and its OR is dropped.
        rows.push_back({rows.empty() ? QString() : (r.orJoin ? kJoinOr : kJoinAnd), r.field, relationWord(r.relation),
                        r.value});
    }
    if (rows.empty())
        return;
    const auto name = ui::inputBox(QStringLiteral("将方案保存为："), QStringLiteral("保存方案"), PlanCombo->currentText(), this);
    if (!name || name->isEmpty())
        return;
    const bool exists = PlanCombo->findText(*name, Qt::MatchFixedString) >= 0;
    if (exists && ui::msgBox(QStringLiteral("方案\"") + *name + QStringLiteral("\"已存在，是否覆盖？"), ui::Buttons::YesNo,
                             ui::Icon::Information, ui::kAppTitle, this) != ui::Answer::Yes)
        return;
    // The list is changed after the write has succeeded, so a failed save adds no name to it.
    try {
        storeScheme(connection(), key_, *name, schemeText(rows));
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    if (!exists)
        PlanCombo->addItem(*name);
    ui::inform(QStringLiteral("保存成功！"), this);
}

void FrmFilterDialog::LoadFilterScheme(const QString &name)
{
    BtnDel->setEnabled(true);
    // Brings the indexes to -1, so that the assignments below are real changes. Qt sends
    // currentIndexChanged on a change only, and those signals open the relation and value boxes.
    ClearAllRows();
    std::optional<QString> text;
    try {
        text = schemeCondition(connection(), key_, name);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    // Counts the rows filled, not the rows read: a skipped scheme row leaves no gap, and the next
    // usable one takes its place. The one that lands in row 0 loses its join.
    int row = 0;
    for (const SchemeRow &s : parseSchemeText(text.value_or(QString()))) {
        const int field = FieldBoxes[0]->findText(s.field, Qt::MatchExactly);
        const auto relation = relationOf(s.relation);
        const bool joinOk = row == 0 || s.join == kJoinAnd || s.join == kJoinOr;
        if (field < 0 || !relation || !joinOk)
            continue; // a field this caller does not offer, or a broken row
        // A value set in the last row has normally opened the next one already; the loop covers
        // the case where it did not, such as an empty value.
        while (row >= rowCount())
            AddConditionRow();
        if (row > 0) {
            JoinBoxes[row]->setEnabled(true);
            JoinBoxes[row]->setCurrentIndex(JoinBoxes[row]->findText(s.join));
        }
        FieldBoxes[row]->setEnabled(true);
        FieldBoxes[row]->setCurrentIndex(field);
        RelationBoxes[row]->setCurrentIndex(int(*relation));
        ValueBoxes[row]->setEditText(s.value);
        ++row;
    }
}

void FrmFilterDialog::DeleteFilterScheme()
{
    const QString name = PlanCombo->currentText();
    if (name.isEmpty())
        return;
    if (ui::msgBox(QStringLiteral("确定删除方案\"") + name + QStringLiteral("\"吗？"), ui::Buttons::YesNo,
                   ui::Icon::Information, ui::kAppTitle, this) != ui::Answer::Yes)
        return;
    try {
        deleteScheme(connection(), key_, name);
    } catch (const db::DbError &e) {
        ui::error(e, this);
        return;
    }
    PlanCombo->removeItem(PlanCombo->currentIndex());
    // Removing the current item can make Qt select a neighbour, which would show a scheme name
    // above rows that are being cleared.
    PlanCombo->setCurrentIndex(-1);
    ClearAllRows();
}

// Back to six empty rows with the field box of row 0 open. A dialog not yet prepared has just row
// 0 and keeps it.
void FrmFilterDialog::ClearAllRows()
{
    while (rowCount() > 6)
        removeLastRow();
    for (int row = 0; row < rowCount(); ++row) {
        for (QComboBox *b : {JoinBoxes[row], FieldBoxes[row], RelationBoxes[row]})
            b->setCurrentIndex(-1);
        ValueBoxes[row]->setEditText(QString());
        // Disabled directly as well, since a box whose index was already -1 sends no signal to its
        // successor.
        for (QComboBox *b : {JoinBoxes[row], FieldBoxes[row], RelationBoxes[row], ValueBoxes[row]})
            b->setEnabled(false);
    }
    FieldBoxes[0]->setEnabled(true);
}

bool FrmFilterDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Delete takes back a single choice, and the signals then close the next box. Value boxes are
    // left out, so there the key still edits the text.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        for (int row = 0; row < rowCount(); ++row)
            for (QComboBox *b : {JoinBoxes[row], FieldBoxes[row], RelationBoxes[row]})
                if (b == watched) {
                    b->setCurrentIndex(-1);
                    return true;
                }
    }
    // The event is not consumed: after the check it goes on to the base class, so the box handles
    // its loss of focus as usual.
    if (event->type() == QEvent::FocusOut) {
        for (int row = 0; row < rowCount(); ++row)
            if (ValueBoxes[row] == watched)
                checkValue(row);
    }
    return GridDialog::eventFilter(watched, event);
}

} // namespace tw::datatables
