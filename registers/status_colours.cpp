/*
 * Keeps the colours of the bill states in a database table and lets the user change them in a
 * dialog. The dialog loads the rows once, when it is built, and from then on the background of the
 * second column's cells is the one place a colour is held. Choosing a colour and restoring the
 * defaults change those backgrounds alone. Saving reads the grid back into rows, updates the table
 * by name and closes the dialog if that worked.
 */
#include "registers/status_colours.h"

#include "core/form_icon.h"
#include "core/modal.h"
#include "core/session.h"
#include "platform/db.h"
#include "platform/grid/header_picture.h"
#include "platform/messages.h"
#include "registers/register_layout.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tw::registers {

namespace {
const QString kTable = QStringLiteral("状态属性");
}

// Built once on first use, so the returned reference stays valid for callers.
const std::vector<QColor> &defaultStatusColours()
{
    static const std::vector<QColor> colours{QColor(255, 255, 255), QColor(234, 241, 250), QColor(255, 255, 218),
                                             QColor(222, 239, 199), QColor(218, 215, 209), QColor(251, 203, 187)};
    return colours;
}

// Red sits in the lowest byte: QColor(234, 241, 250) gives 234 + 61696 + 16384000 = 16445930, and
// white gives the largest value, 16777215.
qint64 storedValue(const QColor &colour)
{
    return qint64(colour.red()) + 256 * qint64(colour.green()) + 65536 * qint64(colour.blue());
}

// The order by ID matters, because the defaults are matched to these rows by position and not by
// name.
std::vector<StatusColour> readStatusColours(db::Connection &c)
{
    std::vector<StatusColour> out;
    for (const auto &row : c.query(QStringLiteral("SELECT 状态名称, 状态颜色 FROM ") + db::quoteIdent(kTable) +
                                   QStringLiteral(" ORDER BY ID"))
                               .rows)
        out.push_back({db::toText(row.at(0)), storedColour(db::toInt(row.at(1)))});
    return out;
}

// Rows are found by name, so a name that is not in the table changes nothing and no row is ever
// added. The commit is reached only when every update went through.
void saveStatusColours(db::Connection &c, const std::vector<StatusColour> &rows)
{
    db::Transaction t(c);
    for (const StatusColour &r : rows)
        if (!r.name.isEmpty())
            c.exec(QStringLiteral("UPDATE ") + db::quoteIdent(kTable) + QStringLiteral(" SET 状态颜色=? WHERE 状态名称=?"),
                   {storedValue(r.colour), r.name});
    t.commit();
}

FrmStatusColours::FrmStatusColours(core::Session &session, QWidget *parent) : QDialog(parent), session_(session)
{
    setObjectName(kStatusColoursName);
    setWindowTitle(QStringLiteral("状态属性"));
    core::SetFormIcon(this);
    // The default chooser, a modal colour dialog. It sits behind a replaceable function, so
    // chooseColour needs to know nothing but a colour or nullopt.
    chooser_ = [](const QColor &start, QWidget *owner) -> std::optional<QColor> {
        QColorDialog d(start, owner);
        core::runModal(d);
        if (d.result() != QDialog::Accepted)
            return std::nullopt;
        return d.selectedColor();
    };
    grid_ = new QTableWidget(0, 2, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("状态名称"), QStringLiteral("状态颜色")});
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid::useConfigHeader(grid_->horizontalHeader());
    // The column is ignored, so a double-click on the name opens the chooser as well.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseColour(row); });

    auto *restore = new QPushButton(QStringLiteral("恢复默认值"), this);
    restore->setObjectName(QStringLiteral("BtnRestore"));
    auto *ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName(QStringLiteral("BtnOK"));
    auto *cancel = new QPushButton(QStringLiteral("取  消"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(restore, &QPushButton::clicked, this, &FrmStatusColours::RestoreStatusColours);
    connect(ok, &QPushButton::clicked, this, &FrmStatusColours::SaveStatusColours);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(320, 300);

    // When reading fails the grid keeps its zero rows and the dialog still opens; pressing OK then
    // has no rows to write.
    try {
        db::Connection c = session_.openConnection();
        const std::vector<StatusColour> stored = readStatusColours(c);
        grid_->setRowCount(int(stored.size()));
        for (int k = 0; k < int(stored.size()); ++k) {
            grid_->setItem(k, 0, new QTableWidgetItem(stored[size_t(k)].name));
            auto *cell = new QTableWidgetItem;
            cell->setBackground(stored[size_t(k)].colour);
            grid_->setItem(k, 1, cell);
        }
    } catch (const db::DbError &e) {
        ui::error(db::userMessage(e.message()), this);
    }
}

// A row without a colour cell gives an invalid QColor.
QColor FrmStatusColours::colourAt(int row) const
{
    const QTableWidgetItem *cell = grid_->item(row, 1);
    return cell ? cell->background().color() : QColor();
}

void FrmStatusColours::chooseColour(int row)
{
    QTableWidgetItem *cell = grid_->item(row, 1);
    if (!cell)
        return;
    // A cancelled choice comes back as nullopt and leaves the cell as it was.
    if (const std::optional<QColor> chosen = chooser_(colourAt(row), this))
        cell->setBackground(*chosen);
}

// Stops at the shorter of grid and defaults: with eight rows the last two would keep their
// colours. The database is untouched until the user confirms.
void FrmStatusColours::RestoreStatusColours()
{
    const std::vector<QColor> &d = defaultStatusColours();
    for (int k = 0; k < grid_->rowCount() && k < int(d.size()); ++k)
        if (QTableWidgetItem *cell = grid_->item(k, 1))
            cell->setBackground(d[size_t(k)]);
}

std::vector<StatusColour> FrmStatusColours::rows() const
{
    std::vector<StatusColour> out;
    for (int k = 0; k < grid_->rowCount(); ++k) {
        const QTableWidgetItem *name = grid_->item(k, 0);
        out.push_back({name ? name->text() : QString(), colourAt(k)});
    }
    return out;
}

// On a database error the dialog stays open with the chosen colours still in the grid, so the user
// can try again or cancel.
void FrmStatusColours::SaveStatusColours()
{
    try {
        db::Connection c = session_.openConnection();
        saveStatusColours(c, rows());
    } catch (const db::DbError &e) {
        ui::error(db::userMessage(e.message()), this);
        return;
    }
    accept();
}

void registerStatusColoursWindow(core::Session &session)
{
    // The session is captured by reference and must outlive the registered opener. The dialog
    // lives on the stack, so its result is read before the opener returns.
    session.windows().add(kStatusColoursName, [&session](const core::OpenRequest &r) {
        FrmStatusColours dialog(session, session.ownerFor(r.owner));
        core::runModal(dialog);
        return core::OpenResult{true, dialog.result() == QDialog::Accepted, {}};
    });
}

} // namespace tw::registers
