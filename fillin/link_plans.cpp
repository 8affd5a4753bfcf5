/*
 * Stores and edits plans that pair fields of a source template with fields of a linked one. The
 * free functions read and write the plan table; the dialog calls them over its own connection. A
 * change of the combo box reloads the target choices, the list selection and the grid, and a click
 * in the list works by changing the combo box. syncing_ mutes both handlers while code moves the
 * selections. Grid edits reach the table only through CreateLinkRelation, which does nothing
 * unless changed() is set.
 */
#include "fillin/link_plans.h"
#include "core/form_icon.h"
#include "core/modal.h"
#include "core/session.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "templates/field_queries.h"
#include "templates/field_record.h"
#include "templates/template_record.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace tw::fillin {

namespace {

const QString &kSource = templates::kLinkPlanSource;
const QString &kLinked = templates::kLinkPlanLinked;
const QString kSourceId = QStringLiteral("原票据控件ID");
const QString kTargetId = QStringLiteral("关联目的控件ID");

} // namespace

QString overwritePlanQuestion(const QString &linked)
{
    return QStringLiteral("票据\"") + linked + QStringLiteral("\"已设置关联控件，是否覆盖？");
}

QString deletePlanQuestion(const QString &linked)
{
    return QStringLiteral("确定删除关联方案\"") + linked + QStringLiteral("\"吗？");
}

QStringList linkedTemplates(db::Connection &c, const QString &source)
{
    QStringList names;
    // A database without the plan table simply has no plans; the query below would fail on it.
    if (!c.hasTable(templates::kLinkPlanTable))
        return names;
    // GROUP BY gives each linked template once, placed by its earliest row: rows B, A, B are
    // listed as B, A. A plan stored again gets new rows, so it may move in this order.
    const db::ResultSet rs =
        c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? GROUP BY %1 ORDER BY MIN(rowid)")
                    .arg(db::quoteTrusted(kLinked), db::quoteTrusted(templates::kLinkPlanTable), db::quoteTrusted(kSource)),
                {source});
    for (const QVariantList &r : rs.rows)
        names << db::toText(r.at(0));
    return names;
}

std::vector<PlanPair> planPairs(db::Connection &c, const QString &source, const QString &linked)
{
    std::vector<PlanPair> pairs;
    if (!c.hasTable(templates::kLinkPlanTable))
        return pairs;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4=? AND %5=? ORDER BY rowid")
                                         .arg(db::quoteTrusted(kSourceId), db::quoteTrusted(kTargetId), db::quoteTrusted(templates::kLinkPlanTable),
                                              db::quoteTrusted(kSource), db::quoteTrusted(kLinked)),
                                     {source, linked});
    std::vector<qint64> keys;
    // The keys of both sides go into one list, so a single lookup serves all pairs. Two rows give
    // four keys.
    for (const QVariantList &r : rs.rows)
        keys.insert(keys.end(), {db::toInt(r.at(0)), db::toInt(r.at(1))});
    // A field that no longer exists shows empty.
    const QHash<qint64, templates::FieldLink> fields = templates::fieldLinksByKey(c, keys);
    for (const QVariantList &r : rs.rows) {
        const qint64 s = db::toInt(r.at(0));
        const qint64 t = db::toInt(r.at(1));
        // For a key that was not found, value() returns a default FieldLink. The pair is therefore
        // kept, with its id and empty names, and the grid can show it as gone.
        const templates::FieldLink from = fields.value(s);
        const templates::FieldLink to = fields.value(t);
        pairs.push_back({s, from.name, from.type, t, to.name, to.type, to.table});
    }
    return pairs;
}

QStringList pairableFields(db::Connection &c, const QString &templateName)
{
    using templates::FieldType;
    return templates::fieldNamesExcept(c, templateName, {FieldType::Line, FieldType::Rectangle, FieldType::Button});
}

void storePlan(db::Connection &c, const QString &source, const QString &linked, const std::vector<LinkEntry> &entries,
               bool replace)
{
    db::Transaction tx(c);
    // The old rows go inside the same transaction as the inserts, so the plan changes as a whole
    // at the commit. With replace set and no entries, only the deletion remains and the plan ends
    // up empty.
    if (replace)
        deletePlan(c, source, linked);
    for (const LinkEntry &e : entries)
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                   .arg(db::quoteTrusted(templates::kLinkPlanTable), db::quoteTrusted(kSource), db::quoteTrusted(kLinked), db::quoteTrusted(kSourceId), db::quoteTrusted(kTargetId)),
               {e.source, e.linked, e.sourceFieldId, e.targetFieldId});
    tx.commit();
}

// Opens no transaction of its own, so storePlan can call it within its transaction, and
// DeleteLinkRelation can call it alone.
void deletePlan(db::Connection &c, const QString &source, const QString &linked)
{
    c.exec(QStringLiteral("DELETE FROM %1 WHERE %2=? AND %3=?").arg(db::quoteTrusted(templates::kLinkPlanTable), db::quoteTrusted(kSource), db::quoteTrusted(kLinked)),
           {source, linked});
}

// ---- the dialog ------------------------------------------------------------------

bool &LinkPlansDialog::DialogResult()
{
    static bool result = false;
    return result;
}

// Set by a pick in a cell, an added row or a removed row, and set back to false in okClicked. Like
// DialogResult it belongs to no single instance.
bool &LinkPlansDialog::changed()
{
    static bool flag = false;
    return flag;
}

LinkPlansDialog::LinkPlansDialog(core::Session &session, const templates::TemplateName &sourceTemplate, QWidget *parent)
    : QDialog(parent), session_(session), source_(sourceTemplate.text)
{
    setObjectName(kLinkPlansName);
    setWindowTitle(kLinkPlansPrefix + source_);
    core::SetFormIcon(this);

    LblOld = new QLabel(this);
    CmbNew = new QComboBox(this);
    ListBox1 = new QListWidget(this);
    VSFlexGrid1 = new QTableWidget(0, 2, this);
    VSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("原票据控件"), QStringLiteral("关联目的控件")});
    VSFlexGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    VSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The header cells lie on the picture "FixImage.jpg" beside the program, stretched.
    const QString headerPicture = paths::binFile(QStringLiteral("FixImage.jpg"));
    if (QFileInfo::exists(headerPicture))
        VSFlexGrid1->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { border-image: url(\"%1\") 0 0 0 0 stretch stretch; }").arg(headerPicture));
    BtnAddRow = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString(), this);
    BtnDelRow = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this);
    BtnNew = new QPushButton(QStringLiteral("创建关系"), this);
    BtnDel = new QPushButton(QStringLiteral("删除关系"), this);
    BtnOK = new QPushButton(QStringLiteral("确  定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取  消"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("原票据："), this), 0, 0);
    grid->addWidget(LblOld, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("关联票据："), this), 1, 0);
    grid->addWidget(CmbNew, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("已关联票据："), this), 2, 0);
    grid->addWidget(ListBox1, 3, 0, 1, 2);
    grid->addWidget(VSFlexGrid1, 0, 2, 4, 1);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(BtnAddRow);
    rowButtons->addWidget(BtnDelRow);
    rowButtons->addStretch();
    rowButtons->addWidget(BtnNew);
    rowButtons->addWidget(BtnDel);
    rowButtons->addWidget(BtnOK);
    rowButtons->addWidget(BtnCancel);
    grid->addLayout(rowButtons, 4, 0, 1, 3);
    resize(640, 380);

    // currentIndexChanged and currentRowChanged also fire when code moves the selection, not just
    // on a user's click. That is why chooseLinked and listClicked test syncing_ first.
    connect(CmbNew, &QComboBox::currentIndexChanged, this, [this] { chooseLinked(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { listClicked(); });
    connect(BtnAddRow, &QPushButton::clicked, this, [this] { addRowClicked(); });
    connect(BtnDelRow, &QPushButton::clicked, this, [this] { delRowClicked(); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { CreateLinkRelation(); });
    connect(BtnDel, &QPushButton::clicked, this, [this] { DeleteLinkRelation(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { cancelClicked(); });

    conn_ = session_.openConnection();
    // A database error is reported here, so it does not leave the constructor.
    try {
        activate();
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

LinkPlansDialog::~LinkPlansDialog() { conn_.close(); }

void LinkPlansDialog::activate()
{
    LblOld->setText(source_);
    syncing_ = true;
    // The source is left out of the choices, compared without regard to case, so the dialog offers
    // no plan from a template to itself.
    for (const QString &name : templates::templateNames(conn_))
        if (name.compare(source_, Qt::CaseInsensitive) != 0)
            CmbNew->addItem(name);
    // Adding the first item to an empty combo box selects it. Going back to -1 leaves no template
    // chosen and currentText() empty; syncing_ keeps chooseLinked from reacting to either step.
    CmbNew->setCurrentIndex(-1);
    // The source template is fixed for the dialog's life, so its field names are read once. The
    // target names depend on the combo box and are read in chooseLinked.
    sourceChoices_ = pairableFields(conn_, source_);
    ListBox1->addItems(linkedTemplates(conn_, source_));
    ListBox1->setCurrentRow(-1);
    syncing_ = false;
}

void LinkPlansDialog::chooseLinked()
{
    if (syncing_)
        return;
    const QString linked = CmbNew->currentText();
    syncing_ = true;
    try {
        // The target choices must be loaded before showStoredPairs runs, because addRow fills the
        // second column from them. With the previous template's names, stored targets would not be
        // found and would show as gone.
        targetChoices_ = linked.isEmpty() ? QStringList() : pairableFields(conn_, linked);
        selectInList(linked);
        showStoredPairs(linked);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
    syncing_ = false;
}

void LinkPlansDialog::selectInList(const QString &name)
{
    const QList<QListWidgetItem *> found = ListBox1->findItems(name, Qt::MatchFixedString);
    // MatchFixedString compares without regard to case. An empty name or one that is not listed,
    // such as a template without a plan yet, leaves the list without a current row.
    ListBox1->setCurrentRow(found.isEmpty() || name.isEmpty() ? -1 : ListBox1->row(found.first()));
    if (found.isEmpty())
        ListBox1->clearSelection();
}

void LinkPlansDialog::listClicked()
{
    if (syncing_ || ListBox1->currentRow() < 0)
        return;
    const int index = CmbNew->findText(ListBox1->currentItem()->text(), Qt::MatchFixedString);
    if (index == CmbNew->currentIndex())
        return;
    // This fires chooseLinked, which does the loading. The list itself never fills the grid, so
    // both ways of choosing a template follow one path.
    CmbNew->setCurrentIndex(index);
}

// Dropping the rows also deletes the combo boxes set as cell widgets, since the table owns them.
void LinkPlansDialog::clearGrid() { VSFlexGrid1->setRowCount(0); }

void LinkPlansDialog::showStoredPairs(const QString &linked)
{
    clearGrid();
    if (!linked.isEmpty())
        for (const PlanPair &p : planPairs(conn_, source_, linked))
            addRow(p.sourceName, p.targetName, true);
}

void LinkPlansDialog::fillCell(QComboBox *cell, const QStringList &choices, const QString &name, bool stored)
{
    // The blank entry takes index 0, so field names start at index 1. cellText and chooseCell rely
    // on this when they accept only an index above 0.
    cell->addItem(QString());
    cell->addItems(choices);
    if (!stored) {
        cell->setCurrentIndex(0); // a new row starts without a choice
        return;
    }
    // A stored pair whose field is gone (or is no longer pairable) shows
    // the placeholder until a field is chosen or the plan is stored again.
    cell->setPlaceholderText(kGoneField);
    // Index -1 makes the combo box show its placeholder, while index 0 would show the blank entry
    // of a new row. findText also gives -1 for a name that is not among the choices.
    cell->setCurrentIndex(name.isEmpty() ? -1 : cell->findText(name));
}

QComboBox *LinkPlansDialog::addRow(const QString &sourceName, const QString &targetName, bool stored)
{
    const int row = VSFlexGrid1->rowCount();
    VSFlexGrid1->insertRow(row);
    for (int column = 0; column < 2; ++column) {
        auto *cell = new QComboBox(VSFlexGrid1);
        const QString name = column == 0 ? sourceName : targetName;
        fillCell(cell, column == 0 ? sourceChoices_ : targetChoices_, name, stored);
        // activated fires on a user's pick but not on setCurrentIndex, so filling the grid from a
        // stored plan does not count as an edit.
        connect(cell, &QComboBox::activated, this, [] { changed() = true; });
        VSFlexGrid1->setCellWidget(row, column, cell);
    }
    return qobject_cast<QComboBox *>(VSFlexGrid1->cellWidget(row, 0));
}

QString LinkPlansDialog::cellText(int row, int column) const
{
    auto *cell = qobject_cast<QComboBox *>(VSFlexGrid1->cellWidget(row, column));
    // Index 0 is the blank entry and -1 a gone field. Both read as empty, so CreateLinkRelation
    // skips the row.
    return cell && cell->currentIndex() > 0 ? cell->currentText() : QString();
}

void LinkPlansDialog::chooseCell(int row, int column, const QString &name)
{
    auto *cell = qobject_cast<QComboBox *>(VSFlexGrid1->cellWidget(row, column));
    const int index = cell ? cell->findText(name) : -1;
    // Covers three cases at once: no combo box in the cell, an unknown name (-1) and the blank
    // entry (0).
    if (index <= 0)
        return; // a cell takes only a name of its column's choices
    cell->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so it is emitted by hand to set changed() as a real
    // pick would.
    emit cell->activated(index);
}

void LinkPlansDialog::addRowClicked()
{
    addRow(QString(), QString(), false);
    changed() = true;
}

void LinkPlansDialog::delRowClicked()
{
    const int row = VSFlexGrid1->currentRow();
    if (row < 0)
        return;
    // Only the grid loses the row. The stored pair stays in the table until CreateLinkRelation
    // writes the plan again.
    VSFlexGrid1->removeRow(row);
    DialogResult() = true;
    changed() = true;
}

// Turns the grid rows into entries keyed by field id, then stores them as a new plan or, after a
// question, over the stored one. All rows are checked before the first write, so a type mismatch
// leaves the table untouched.
void LinkPlansDialog::CreateLinkRelation()
{
    const QString linked = CmbNew->currentText();
    if (linked.isEmpty() || !changed())
        return;
    try {
        const QString picture = templates::fieldTypeCaption(templates::FieldType::Image);
        std::vector<LinkEntry> entries;
        for (int row = 0; row < VSFlexGrid1->rowCount(); ++row) {
            const QString from = cellText(row, 0);
            const QString to = cellText(row, 1);
            if (from.isEmpty() || to.isEmpty())
                continue;
            // The grid holds names but the plan stores ids, so each name is looked up now. A row
            // whose field can no longer be found is skipped.
            const auto s = templates::findField(conn_, source_, from);
            const auto t = templates::findField(conn_, linked, to);
            if (!s || !t)
                continue;
            // A picture pairs only with a picture. Picture to picture gives true != true and
            // passes, two different non-picture types pass as well, and picture to text gives true
            // != false and is refused.
            if ((s->type == picture) != (t->type == picture)) {
                ui::warn(kMsgLinkTypeMismatch, this);
                return;
            }
            entries.push_back({source_, linked, s->id, t->id});
        }
        ListBox1->setFocus();
        const bool listed = !ListBox1->findItems(linked, Qt::MatchFixedString).isEmpty();
        // A template not yet listed, with at least one grid row, is a new plan and needs no
        // question. A listed one, or an empty grid, goes to the overwrite question; storing an
        // emptied grid removes the plan's rows.
        if (VSFlexGrid1->rowCount() > 0 && !listed) {
            ListBox1->addItem(linked);
            storePlan(conn_, source_, linked, entries, false);
        } else {
            if (!ui::confirm(overwritePlanQuestion(linked), ui::Buttons::YesNo, this))
                return;
            storePlan(conn_, source_, linked, entries, true);
        }
        // Rows left half filled were not stored: the grid shows the plan as stored.
        showStoredPairs(linked);
    } catch (const db::DbError &e) {
        ui::error(e, this);
    }
}

void LinkPlansDialog::DeleteLinkRelation()
{
    QListWidgetItem *item = ListBox1->currentItem();
    // The current item can stay current without being highlighted, so the selection is tested too
    // before anything is deleted.
    if (!item || !item->isSelected())
        return;
    if (!ui::confirm(deletePlanQuestion(item->text()), ui::Buttons::OKCancel, this))
        return;
    try {
        deletePlan(conn_, source_, CmbNew->currentText());
    } catch (const db::DbError &e) {
        ui::error(e, this);
        // Leaving here keeps the list entry when the rows could not be deleted.
        return;
    }
    // Removing the current item moves the current row to a neighbour. Without syncing_,
    // listClicked would take that for a click and switch the combo box to another template.
    syncing_ = true;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListBox1->takeItem(ListBox1->row(item));
    ListBox1->setCurrentRow(-1);
    syncing_ = false;
    clearGrid();
    DialogResult() = true;
}

void LinkPlansDialog::okClicked()
{
    // Must run before changed() is cleared, since it stores nothing when the flag is false.
    CreateLinkRelation();
    DialogResult() = true;
    changed() = false;
    accept();
}

void LinkPlansDialog::cancelClicked()
{
    // Only the result is taken back. Plans stored or deleted while the dialog was open are already
    // in the database and stay so.
    DialogResult() = false;
    reject();
}

bool runLinkPlans(core::Session &session, const QString &templateName, QWidget *owner)
{
    LinkPlansDialog dialog(session, templates::TemplateName(templateName), owner);
    core::runModal(dialog);
    // Read from the static after the modal run, since the buttons report through it and not
    // through the dialog's return code.
    return LinkPlansDialog::DialogResult();
}

} // namespace tw::fillin
