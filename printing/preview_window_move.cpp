// The move mode of a bill preview: fields picked on the page, dragged or
// placed in millimetres, their moves pending in the preview's field records
// and applied at once to the bill window's fields.
#include "printing/fine_move_dialog.h"
#include "core/modal.h"
#include "printing/preview_window.h"
#include "printing/printing_link.h"

#include "platform/messages.h"
#include "platform/print/surface.h"
#include "platform/units.h"

#include <QAction>
#include <QLabel>

namespace tw::printing {

namespace {
constexpr qint64 kMoveBoxRed = 255;
constexpr qint64 kMoveBoxWhite = 0xFFFFFF;
constexpr int kSolid = 0;
constexpr int kDotted = 2;
constexpr int kNoFill = 1;
} // namespace

// The mode has no flag of its own: it is read from the toolbar, where showToolbar(kMoveBar) brings
// 拖动 into view and showToolbar(kBillBar) takes it away. A toolbar plan that showed 拖动 in another
// mode would make pressed() start picking fields there.
bool FrmPreview::inMoveMode() const
{
    return command(QStringLiteral("拖动"))->isVisible();
}

// Starts from a closed record set, so without a connection source, or after a database error,
// current_ stays -1 and no field counts as picked. The connection is made on the first load that
// needs it and reused by later ones.
void FrmPreview::loadMoveRecords()
{
    records_.close();
    current_ = -1;
    if (!source_)
        return;
    try {
        if (!conn_)
            conn_ = std::make_unique<db::Connection>(source_());
        records_.open(*conn_, billTemplate_);
        // Row 0 becomes current before any press; an empty set leaves -1, which the mouse handlers
        // test before they use a row.
        current_ = records_.count() > 0 ? 0 : -1;
    } catch (const db::DbError &e) {
        ui::warn(e.message(), this);
    }
}

void FrmPreview::redrawBill()
{
    if (BillRenderHost *host = bill_)
        host->drawPrt(*shown_);
}

void FrmPreview::enterMoveMode()
{
    showToolbar(kMoveBar);
    panes_[1]->show();
    panes_[2]->show();
    // The mode opens with 微调 ticked, so a drag needs 拖动 chosen first.
    setDragging(false);
    if (BillRenderHost *host = bill_) {
        // The host learns of the mode before it draws, so this redraw already runs with the
        // setting on; leaveMoveMode() keeps the same order when switching it off.
        host->setPrintMoveSet(true);
        host->drawPrt(*shown_);
    }
}

// Exactly one of the two commands is ticked. The pointer shape is more than a cue: pressed(),
// moved() and released() test for SizeAll to tell whether dragging is on.
void FrmPreview::setDragging(bool on)
{
    command(QStringLiteral("拖动"))->setChecked(on);
    command(QStringLiteral("微调"))->setChecked(!on);
    shown_->setMousePointer(on ? print::Pointer::SizeAll : print::Pointer::Arrow);
}

void FrmPreview::leaveMoveMode()
{
    if (FieldsMoved) {
        if (ui::msgBox(kMsgSaveMoves, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
            try {
                records_.save();
            } catch (const db::DbError &e) {
                // Refused: the moves stay pending and the mode stays on.
                ui::warn(e.message(), this);
                return;
            }
        } else {
            // Answering no drops the moves and resets the host's fields here, ahead of the redraw
            // at the end.
            RestoreFieldPositions();
        }
    }
    FieldsMoved = false;
    showToolbar(kBillBar);
    panes_[1]->hide();
    panes_[2]->hide();
    // With the pointer no longer SizeAll, moved() and released() ignore the mouse outside the
    // mode.
    shown_->setMousePointer(print::Pointer::Custom);
    if (BillRenderHost *host = bill_) {
        host->setPrintMoveSet(false);
        host->drawPrt(*shown_);
    }
}

void FrmPreview::saveMoves()
{
    try {
        records_.save();
    } catch (const db::DbError &e) {
        // Refused: nothing is written and the moves stay pending.
        ui::warn(e.message(), this);
        return;
    }
    // Reached only when save() did not throw, so a refused save still brings up the question on
    // leaving.
    FieldsMoved = false;
    ui::inform(kMsgMovesSaved, this);
}

void FrmPreview::cancelMoves()
{
    if (!FieldsMoved)
        return;
    if (ui::msgBox(kMsgCancelMoves, ui::Buttons::OKCancel, ui::Icon::Question) == ui::Answer::OK) {
        FieldsMoved = false;
        RestoreFieldPositions();
    }
    // Runs after either answer; RestoreFieldPositions() does not draw, so the restored fields
    // reach the page here.
    redrawBill();
}

void FrmPreview::RestoreFieldPositions()
{
    // Must come before the loop, which reads the boxes back as the stored positions. It also runs
    // without a bill window, so the pending moves are dropped in that case too.
    records_.cancel();
    BillRenderHost *host = bill_;
    if (!host)
        return;
    for (int row = 0; row < records_.count(); ++row) {
        if (!records_.movable(row))
            continue;
        const QRectF b = records_.box(row);
        host->setFieldPosition(records_.name(row), b.left(), b.top());
    }
}

QPointF FrmPreview::pageMm(double x, double y) const
{
    const QPointF page = shown_->pointerToPage(QPointF(x, y));
    return QPointF(units::twipsToMm(page.x()), units::twipsToMm(page.y()));
}

void FrmPreview::drawMoveBox(const QRectF &mm)
{
    auto &s = *shown_;
    // The outline's pen is the surface's own; what a redraw of the bill
    // finds on the surface stays as it was.
    const qint64 color = s.penColor();
    const int style = s.penStyle();
    const double width = s.penWidth();
    const int brush = s.brushStyle();
    s.startOverlay(1);
    // One screen pixel at every zoom (a width of 1 twip all but vanishes on
    // the page picture): red dots over a white line, seen on any background.
    s.setPenWidth(0.0);
    s.setBrushStyle(kNoFill);
    const double l = units::mmToTwips(mm.left()), t = units::mmToTwips(mm.top());
    const double r = units::mmToTwips(mm.right()), b = units::mmToTwips(mm.bottom());
    s.setPenColor(kMoveBoxWhite);
    s.setPenStyle(kSolid);
    s.drawRectangle(l, t, r, b);
    s.setPenColor(kMoveBoxRed);
    s.setPenStyle(kDotted);
    s.drawRectangle(l, t, r, b);
    s.endOverlay();
    s.setPenColor(color);
    s.setPenStyle(style);
    s.setPenWidth(width);
    s.setBrushStyle(brush);
}

void FrmPreview::pressed(double x, double y)
{
    if (!inMoveMode())
        return;
    press_ = pageMm(x, y);
    // The picked row outlives the release, which is how doubleClicked() knows its field. A press
    // beside every field sets it to -1.
    current_ = records_.pick(press_);
    if (current_ < 0) {
        FieldPicked = false;
        return;
    }
    // Under 微调 the press still picks the field but draws no outline.
    if (shown_->mousePointer() == print::Pointer::SizeAll)
        drawMoveBox(records_.box(current_));
    FieldPicked = true;
    panes_[0]->setText(kMovingFieldPrefix + records_.name(current_));
}

void FrmPreview::moved(double x, double y)
{
    if (shown_->mousePointer() != print::Pointer::SizeAll)
        return;
    pointer_ = pageMm(x, y);
    panes_[1]->clear();
    if (!FieldPicked || current_ < 0) {
        panes_[1]->setText(pointerStatus(pointer_));
        return;
    }
    // The shift is measured from the press, not from the last pointer position, so it doesn't
    // build up over successive events. Pressed at (50, 80) with the pointer now at (53, 78), it is
    // (3, -2), and a box at left 20, top 30 is outlined at 23, 28. The record itself changes only
    // on release.
    const double dx = pointer_.x() - press_.x(), dy = pointer_.y() - press_.y();
    drawMoveBox(records_.box(current_).translated(dx, dy));
    panes_[1]->setText(shiftStatus(dx, dy));
}

void FrmPreview::released(double x, double y)
{
    if (shown_->mousePointer() != print::Pointer::SizeAll || !FieldPicked || current_ < 0)
        return;
    pointer_ = pageMm(x, y);
    // The host is given the position moveBy() returns rather than one worked out here, so window
    // and record agree.
    const QPointF to = records_.moveBy(current_, pointer_.x() - press_.x(), pointer_.y() - press_.y());
    if (BillRenderHost *host = bill_) {
        host->setFieldPosition(records_.name(current_), to.x(), to.y());
        host->drawPrt(*shown_);
    }
    FieldPicked = false;
    FieldsMoved = true;
    panes_[0]->setText(pageStatusText(shown_->previewPage(), shown_->pageCount()));
    // Opens and closes the overlay drawMoveBox() uses without drawing an outline on it.
    shown_->startOverlay(1);
    shown_->endOverlay();
}

void FrmPreview::doubleClicked()
{
    QAction *fine = command(QStringLiteral("微调"));
    // Works only with 微调 shown and ticked, and on the current row, which is the last one pressed
    // or row 0 after loading.
    if (!fine->isVisible() || !fine->isChecked() || records_.count() == 0 || current_ < 0)
        return;
    const QRectF b = records_.box(current_);
    FrmPreviewMove dialog(nullptr, this);
    dialog.setWindowTitle(records_.name(current_));
    dialog.TopValue = b.top();
    dialog.LeftValue = b.left();
    dialog.activate();
    core::runModal(dialog);
    if (dialog.ResultDlg) {
        // The dialog's values are absolute millimetres, hence setPosition() and not moveBy().
        // Without ResultDlg, neither the record nor FieldsMoved changes.
        records_.setPosition(current_, dialog.LeftValue, dialog.TopValue);
        if (BillRenderHost *host = bill_) {
            host->setFieldPosition(records_.name(current_), dialog.LeftValue, dialog.TopValue);
            host->drawPrt(*shown_);
        }
        FieldsMoved = true;
    }
    // The preview is active again: the records stay, the pick is cleared.
    FieldPicked = false;
}

} // namespace tw::printing
