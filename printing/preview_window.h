#pragma once
#include "core/command_bars.h"
#include "printing/preview_core.h"
#include "printing/preview_move.h"
#include "printing/printing_link.h"

#include <QDialog>
#include <QMap>
#include <memory>

class QAction;
class QLabel;
class QToolBar;
class QVBoxLayout;

namespace tw::print {
class PrintSurface;
class PreviewWidget;
} // namespace tw::print

namespace tw::printing {

// The one preview window of a login (PrintingLink::preview()). Openers draw their document on
// VSPrinter1() (which loads the window without showing it), set PrtStyle,
// PrtBack and, for a bill, its template (setBillTemplate), then show it
// with the bill window it redraws and moves fields of; modes 0 (bill) and 1 (batch) read PrtClick afterwards, mode 2 (a
// paged report) prints from the window itself and stays open.
//
// A preview shown modeless keeps its own document: a job that draws on
// VSPrinter1() meanwhile gets a surface of its own, shown when it is
// previewed in turn.
class FrmPreview : public QDialog {
    Q_OBJECT
public:
    // Reads and writes the preview's settings and the field positions of
    // the move mode through connections from `connection` (none: nothing
    // is read or written).
    explicit FrmPreview(ConnectionSource connection);
    ~FrmPreview() override;
    // Closes the window and resets its surface (default state, no document).
    void unload();

    // The surface of the next document.
    print::PrintSurface &VSPrinter1();

    bool PrtClick = false;
    int PrtStyle = 0;
    bool PrtBack = false;
    // The move mode: a press picked a field; moves are pending since the
    // last 保存, confirmed 取消 or 返回 (kept from one showing to the next).
    bool FieldPicked = false;
    bool FieldsMoved = false;

    // Shows the document last drawn on VSPrinter1(); modal returns after
    // the window closed, with PrtClick. A bill preview is given its bill
    // window: the background switch and the move mode draw through it.
    bool showPreview(bool modal, QWidget *owner = nullptr, BillRenderHost *bill = nullptr);
    // The bill window of the shown preview; null when none (or it closed).
    BillRenderHost *bill() const { return bill_; }

    // The toolbar's command by caption (as a click on it).
    void RunPreviewCommand(const QString &caption);
    QAction *command(const QString &caption) const;
    QAction *zoomEntry(int n) const; // 1..8
    QString paneText(int pane) const; // 1..4
    bool paneVisible(int pane) const;
    print::PrintSurface *shownSurface() const { return shown_.get(); }
    print::PreviewWidget *view() const { return view_; }
    // The template of the bill to show: the caption "打印预览 - " + template
    // and the field records of the move mode. Empty (the caption "打印预览")
    // for a document of no bill; unload() clears it.
    void setBillTemplate(const QString &templateName);
    QString billTemplate() const { return billTemplate_; }
    bool isBillPreview() const { return !billTemplate_.isEmpty(); }

    // The bill preview's field records and their pending moves.
    MoveRecords &moveRecords() { return records_; }
    // Drops the pending moves and puts the stored positions back into the
    // bill window's fields (no redraw).
    void RestoreFieldPositions();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    friend class BillRenderHost;
    void load();
    void linkBill(BillRenderHost *bill);
    void attachSurface();
    void buildToolbar();
    void setButtonIcons();
    void BuildPreviewBars();
    std::vector<core::Command> commandTable();
    void printFromPreview();
    void activate();
    void ShowPageStatus();
    void ShowZoomStatus(int n);
    void toggleBackground();
    void surfaceClicked();
    // The toolbar as a kind of preview shows it: a paged report, a bill, a
    // bill in the move mode.
    static constexpr core::ModeMask kReportBar = 1, kBillBar = 2, kMoveBar = 4;
    std::vector<core::BarItem> toolbarPlan(core::ModeMask mode) const;
    void showToolbar(core::ModeMask mode);

    // The move mode.
    bool inMoveMode() const;
    void loadMoveRecords();
    void enterMoveMode();
    void setDragging(bool on);
    void leaveMoveMode();
    void saveMoves();
    void cancelMoves();
    void redrawBill();
    QPointF pageMm(double x, double y) const;
    void drawMoveBox(const QRectF &mm);
    void pressed(double x, double y);
    void moved(double x, double y);
    void released(double x, double y);
    void doubleClicked();

    std::unique_ptr<print::PrintSurface> shown_;
    std::unique_ptr<print::PrintSurface> next_;
    print::PreviewWidget *view_ = nullptr;
    QVBoxLayout *layout_ = nullptr;
    QToolBar *bar_ = nullptr;
    QMap<QString, QAction *> commands_;
    core::Dispatcher dispatch_;
    QList<QAction *> zoomActions_;
    QList<QLabel *> panes_;
    bool loaded_ = false;
    bool barsBuilt_ = false;
    bool iconsSet_ = false;

    BillRenderHost *bill_ = nullptr;
    QString billTemplate_;
    ConnectionSource source_;
    std::unique_ptr<db::Connection> conn_;
    MoveRecords records_;
    int current_ = -1; // the record the record set stands on; -1 past the last
    QPointF press_, pointer_; // mm
};

} // namespace tw::printing
