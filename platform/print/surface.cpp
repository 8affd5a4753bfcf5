/*
 * Records drawing calls as operations in twips and gets the resulting pages to a printer or a PDF
 * file. Drawing methods append to the list that target() picks: the open overlay, else the current
 * page, with a document started when none is open. Pages then take one of two routes. Without a
 * sink they stay in pages_, from where printDoc and writePdf send them through sendKeptPages; with
 * one, newPage and endDoc hand the page over and drop it. A declared table waits in table_ and has
 * to be flushed before its page is left, because only flushing turns it into operations.
 */
#include "platform/print/surface.h"

#include "platform/messages.h"
#include "platform/print/preview_widget.h"
#include "platform/print/printers.h"
#include "platform/print/text_layout.h"
#include "platform/units.h"

#include <QRegularExpression>
#include <algorithm>

namespace tw::print {

namespace {
// The last page a print dialog offers while the document is still to be drawn.
constexpr int kUnknownLastPage = 9999;

const QString kNoPrinter = QStringLiteral("没有安装打印机，不能打印！");

QString printerRefused(const QString &printer)
{
    return QStringLiteral("打印机“%1”不能使用，没有打印。").arg(printer);
}

// The sink's reason, or a plain one.
QString failureOf(const PageSink &sink)
{
    // The reason has to be read while the sink still exists, so callers ask for it before they let
    // the sink go.
    const QString why = sink.error();
    return why.isEmpty() ? QStringLiteral("打印失败。") : why;
}

// Kept pages first .. last (counted from 1) into a sink, which is finished,
// or aborted at the first page it refuses; false with the reason in *error.
bool sendKeptPages(PageSink &sink, const PageStore &pages, int first, int last, QString *error)
{
    // *error is written only on failure, so the caller clears it beforehand. The first refused
    // page ends the loop, and an aborted sink is not finished as well.
    bool ok = true;
    for (int i = first; ok && i <= last; ++i)
        ok = sink.addPage(pages.page(i - 1));
    if (!ok)
        sink.abort();
    ok = ok && sink.finish();
    if (!ok)
        *error = failureOf(sink);
    return ok;
}
} // namespace

PrintSurface::PrintSurface(QObject *parent) : QObject(parent)
{
    // The form list is 0-based and paper size codes are 1-based, so index 8 goes with code 9
    // below; the two must change together.
    const PaperForm &a4 = predefinedPaperForms().at(8);
    paper_ = a4.twips();
    paperSize_ = 9;
    const double m = units::DefaultMarginTwips;
    margins_ = QMarginsF(m, m, m, m);
    currentY_ = m;
    // The device is the default printer, asked for when first needed: a
    // job straight into PDF never loads the printing system.
}

PrintSurface::~PrintSurface() = default;

// ---- Document -----------------------------------------------------------------

void PrintSurface::beginPage()
{
    // The page takes a copy of the paper, orientation and margins as they are now. Changing them
    // later affects the next page, not this one.
    PrintPage page;
    page.size = QSizeF(paperWidth(), paperHeight());
    page.orientation = orientation_;
    page.paperSize = paperSize_;
    page.margins = margins_;
    pages_.begin(page, !sink_); // a straight job sends its pages instead
    currentY_ = margins_.top();
}

void PrintSurface::startDoc()
{
    // The order matters. The error is cleared before finishJob so that a failure of the job being
    // closed can still be read afterwards, and finishJob runs before the pages and sentPages_ are
    // reset because it sends the last page and needs its number. A table not yet drawn is dropped,
    // not flushed.
    lastError_.clear();
    finishJob(); // a straight job still open ends with what it has
    table_.reset();
    pages_.clear();
    sentPages_ = 0;
    overlayPage_ = -1;
    characterExtra_ = 0; // the extra belongs to the document's device
    docOpen_ = true;
    beginPage();
    previewPage_ = 1;
    emit documentChanged();
}

void PrintSurface::newPage()
{
    // startDoc already begins page 1, so going on from here would leave an empty page in front.
    if (!docOpen_) {
        startDoc();
        return;
    }
    // The table belongs to the page being left, so it is drawn before that page is sent or a new
    // one begins.
    flushTable();
    if (sink_)
        sendPage();
    beginPage();
}

bool PrintSurface::endDoc()
{
    if (!docOpen_)
        return true;
    // Flushing comes while docOpen_ is still true: target() would otherwise start a new document
    // for the table and drop the pages just drawn.
    flushTable();
    docOpen_ = false;
    const bool ok = finishJob();
    // The inner max keeps the upper bound at 1 or more when there are no pages, since std::clamp
    // needs its bounds in order.
    previewPage_ = std::clamp(previewPage_, 1, std::max(pageCount(), 1));
    emit documentChanged();
    return ok;
}

void PrintSurface::abortDoc()
{
    // The sink is aborted and released first, so that no later startDoc finds it and finishes it
    // as a normal job.
    if (sink_) {
        sink_->abort();
        sink_.reset();
    }
    table_.reset();
    pages_.clear();
    sentPages_ = 0;
    overlayPage_ = -1;
    docOpen_ = false;
    previewPage_ = 1;
    emit documentChanged();
}

void PrintSurface::startJob(std::unique_ptr<PageSink> sink, int fromPage, int toPage)
{
    // startDoc must run before the new sink is stored: it finishes whatever job sink_ holds, which
    // would otherwise be the new one. The range is set afterwards for the same reason, as the old
    // job's last page is still checked against the old range.
    startDoc();
    sink_ = std::move(sink);
    jobFrom_ = std::max(fromPage, 1);
    jobTo_ = toPage;
    jobOk_ = true;
}

void PrintSurface::sendPage()
{
    if (pages_.empty())
        return;
    // Pages outside the range are counted and dropped without reaching the sink. With a range of 2
    // to 3, page 1 is passed by, pages 2 and 3 are sent and page 4 is passed by.
    const int number = sentPages_ + 1;
    // addPage stands left of the && so that it is still called after an earlier page failed;
    // jobOk_ then stays false until the job ends.
    if (number >= jobFrom_ && (jobTo_ <= 0 || number <= jobTo_))
        jobOk_ = sink_->addPage(pages_.last()) && jobOk_;
    pages_.dropLast();
    // An open overlay pointed at the page just dropped, so its index no longer means anything.
    overlayPage_ = -1;
    ++sentPages_;
}

bool PrintSurface::finishJob()
{
    if (!sink_)
        return true;
    sendPage();
    // finish() is called even when a page failed, and the result is true only if both the pages
    // and the finish succeeded.
    const bool ok = sink_->finish() && jobOk_;
    if (!ok)
        lastError_ = failureOf(*sink_);
    sink_.reset();
    releaseFreeMemory();
    return ok;
}

void PrintSurface::startPdfDoc(const QString &path)
{
    // The range 1 to 0 means from the first page with no upper limit.
    startJob(pdfSink(path, {}, ui::kAppTitle), 1, 0);
}

bool PrintSurface::startPrintDoc(bool showDialog, QWidget *parent, int expectedPages)
{
    lastError_.clear();
    PrintDialogRequest request;
    request.printer = printerForJob();
    // The length of the document may not be known yet.
    const int last = expectedPages > 0 ? expectedPages : kUnknownLastPage;
    request.fromPage = 1;
    request.toPage = last;
    request.maxPage = last;
    // Nothing of the present document is touched until startJob, so a cancelled dialog or a
    // refused printer leaves its pages in place.
    std::optional<PrintJob> job = askForJob(request, showDialog, parent);
    if (!job)
        return false;
    job->fromPage = std::max(job->fromPage, 1);
    // Choosing the last page offered means "to the end", however long the document turns out. With
    // 12 pages expected, a choice of 12 becomes 0 and a 14-page document prints whole, while a
    // choice of 5 stays 5.
    if (job->toPage >= last)
        job->toPage = 0;
    std::unique_ptr<PageSink> sink = printers().openJob(*job);
    if (!sink) {
        lastError_ = printerRefused(job->printer);
        return false;
    }
    startJob(std::move(sink), job->fromPage, job->toPage);
    return true;
}

std::optional<PrintJob> PrintSurface::askForJob(PrintDialogRequest request, bool showDialog, QWidget *parent)
{
    PrinterCatalog &cat = printers();
    // Both conditions are needed: with printers installed but no default, the dialog can still
    // supply one.
    if (request.printer.isEmpty() && cat.printerNames().isEmpty()) {
        lastError_ = kNoPrinter;
        return std::nullopt;
    }
    if (showDialog) {
        if (!cat.printDialog(request, parent))
            return std::nullopt;
        // The range and the device are remembered only after the dialog was accepted, and the
        // device only if the chosen printer is installed.
        fromPage_ = request.fromPage;
        toPage_ = request.toPage;
        if (cat.hasPrinter(request.printer))
            device_ = request.printer;
    }
    // An empty printer name or a reversed range ends the job without setting lastError_, so to the
    // caller it looks like a cancelled dialog.
    if (request.printer.isEmpty() || request.fromPage > request.toPage)
        return std::nullopt;
    PrintJob job;
    job.printer = request.printer;
    job.fromPage = request.fromPage;
    job.toPage = request.toPage;
    job.copies = std::max(request.copies, 1);
    job.title = ui::kAppTitle;
    return job;
}

std::vector<Op> &PrintSurface::target()
{
    // An overlay wins even when the document has ended, which is how a finished page can still be
    // drawn over. Without one, drawing after endDoc starts a new document and drops the old pages.
    // Callers should read any state that startDoc resets before calling this, or expect the reset
    // values.
    if (overlayPage_ >= 0 && overlayPage_ < pages_.size())
        return pages_.overlay(overlayPage_);
    if (!docOpen_)
        startDoc();
    return pages_.last().ops;
}

QString PrintSurface::printerForJob() const
{
    const PrinterCatalog &cat = printers();
    const QString device = this->device();
    if (device != QLatin1String("DISPLAY") && cat.hasPrinter(device))
        return device;
    // The result may be empty when no default printer exists; askForJob deals with that.
    return cat.defaultPrinter();
}

bool PrintSurface::printDoc(bool showDialog, int fromPage, int toPage, QWidget *parent)
{
    lastError_.clear();
    // A finished straight job keeps no pages, so it ends here too.
    if (docOpen_ || pages_.empty())
        return false;
    const int count = pageCount();
    PrintDialogRequest request;
    request.printer = printerForJob();
    // Zero or less stands for the first or last page, and larger numbers are cut to the document.
    // For 10 pages, 0 to 0 becomes 1 to 10 and 4 to 25 becomes 4 to 10.
    request.fromPage = std::clamp(fromPage > 0 ? fromPage : 1, 1, count);
    request.toPage = std::clamp(toPage > 0 ? toPage : count, 1, count);
    request.maxPage = count;
    std::optional<PrintJob> job = askForJob(request, showDialog, parent);
    if (!job)
        return false;
    // The dialog may have replaced the range, and sendKeptPages uses these numbers as page
    // indexes, so they are limited again.
    job->fromPage = std::clamp(job->fromPage, 1, count);
    job->toPage = std::clamp(job->toPage, 1, count);
    return printKept(*job);
}

bool PrintSurface::printKept(const PrintJob &job)
{
    std::unique_ptr<PageSink> sink = printers().openJob(job);
    if (!sink) {
        lastError_ = printerRefused(job.printer);
        return false;
    }
    const bool ok = sendKeptPages(*sink, pages_, job.fromPage, job.toPage, &lastError_);
    releaseFreeMemory();
    return ok;
}

bool PrintSurface::pageSetupDialog(QWidget *parent)
{
    PageSetup setup;
    setup.printer = printerForJob();
    setup.paperSize = paperSize_;
    setup.paper = QSizeF(paperWidth(), paperHeight());
    setup.orientation = orientation_;
    setup.margins = margins_;
    PrinterCatalog &cat = printers();
    if (cat.printerNames().isEmpty()) {
        // The dialog sets up a printer's page: there must be one.
        ui::warn(kMsgNoPrinterInstalled, parent);
        return false;
    }
    if (!cat.pageSetupDialog(setup, parent))
        return false;
    if (cat.hasPrinter(setup.printer))
        device_ = setup.printer;
    // The orientation is settled first because the next line depends on it. The dialog gives the
    // paper as oriented while paper_ is held upright: landscape A4 comes back as 16838 × 11906 and
    // is stored as 11906 × 16838.
    orientation_ = setup.orientation == 1 ? 1 : 0;
    paper_ = orientation_ == 1 ? setup.paper.transposed() : setup.paper;
    paperSize_ = setup.paperSize;
    margins_ = setup.margins;
    return true;
}

bool PrintSurface::writePdf(const QString &path, int fromPage, int toPage) const
{
    lastError_.clear();
    const int count = pages_.size();
    const int first = std::max(fromPage, 1);
    // For 5 pages, a toPage of 0 or 9 gives 5. A fromPage of 6 then leaves an empty range, which
    // returns false with lastError_ empty.
    const int last = toPage <= 0 ? count : std::min(toPage, count);
    if (count == 0 || first > last)
        return false;
    const std::unique_ptr<PageSink> sink = pdfSink(path, {}, ui::kAppTitle);
    return sendKeptPages(*sink, pages_, first, last, &lastError_);
}

// ---- Device and paper -----------------------------------------------------------

QString PrintSurface::device() const
{
    // The answer is remembered, "DISPLAY" included, so a default printer that changes later does
    // not alter the device. printerForJob asks the catalogue again in the "DISPLAY" case.
    if (device_.isEmpty()) {
        const QString def = printers().defaultPrinter();
        device_ = def.isEmpty() ? QStringLiteral("DISPLAY") : def;
    }
    return device_;
}

int PrintSurface::printerCount() const
{
    return int(printers().printerNames().size());
}

QString PrintSurface::printerName(int index) const
{
    return printers().printerNames().value(index);
}

bool PrintSurface::setDevice(const QString &name)
{
    if (name == QLatin1String("DISPLAY") || printers().hasPrinter(name)) {
        device_ = name;
        return true;
    }
    return false;
}

void PrintSurface::setPaperSize(int code)
{
    if (code == UserPaperSize) {
        paperSize_ = code;
        return;
    }
    const QList<PaperForm> forms = printers().paperForms(device());
    if (code < 1 || code > forms.size())
        return;
    // The form's size goes in unrotated whatever the orientation, since paperWidth and paperHeight
    // swap the sides when they are read.
    paperSize_ = code;
    paper_ = forms[code - 1].twips();
}

double PrintSurface::paperWidth() const { return orientation_ == 1 ? paper_.height() : paper_.width(); }
double PrintSurface::paperHeight() const { return orientation_ == 1 ? paper_.width() : paper_.height(); }

void PrintSurface::setPaperWidth(double twips)
{
    if (twips <= 0)
        return;
    // In landscape the visible width is the stored height, so the value is written to the side
    // that paperWidth reads back.
    paperSize_ = UserPaperSize;
    (orientation_ == 1 ? paper_.rheight() : paper_.rwidth()) = twips;
}

void PrintSurface::setPaperHeight(double twips)
{
    if (twips <= 0)
        return;
    paperSize_ = UserPaperSize;
    (orientation_ == 1 ? paper_.rwidth() : paper_.rheight()) = twips;
}

void PrintSurface::setOrientation(int orientation)
{
    if (orientation == 0 || orientation == 1)
        orientation_ = orientation;
}

// ---- Preview ----------------------------------------------------------------------

void PrintSurface::setZoom(double percent)
{
    zoomMode_ = 0;
    zoom_ = std::clamp(percent, 10.0, 1000.0);
    emit zoomChanged();
}

void PrintSurface::setZoomMode(int mode)
{
    if (mode != 0 && mode != 3 && mode != 4)
        return;
    zoomMode_ = mode;
    emit zoomChanged();
}

void PrintSurface::setFittedZoom(double percent)
{
    // Unlike setZoom this leaves the zoom mode alone and emits nothing, so a view storing its
    // computed fit neither ends the fitting mode nor sets off another zoomChanged.
    zoom_ = std::clamp(percent, 10.0, 1000.0);
}

void PrintSurface::setPreviewPage(int page)
{
    const int p = std::clamp(page, 1, std::max(pageCount(), 1));
    if (p == previewPage_)
        return;
    previewPage_ = p;
    emit pageChanged();
}

QPointF PrintSurface::pointerToPage(const QPointF &control) const
{
    // view_ is a QPointer and turns null when the widget is destroyed; positions then come back
    // unconverted.
    return view_ ? view_->controlToPage(control) : control;
}

void PrintSurface::startOverlay(int page, bool clear)
{
    // With 4 pages sent, page 5 gives 1 and so index 0, while page 4 gives 0 and is ignored. An
    // ignored call leaves an overlay that is already open as it was.
    const int kept = page - sentPages_; // pages of a straight job already sent are out of reach
    if (kept < 1 || kept > pages_.size())
        return;
    overlayPage_ = kept - 1;
    if (clear)
        pages_.overlay(overlayPage_).clear();
}

void PrintSurface::endOverlay()
{
    if (overlayPage_ < 0)
        return;
    overlayPage_ = -1;
    emit documentChanged();
}

void PrintSurface::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    emit pointerChanged();
}

void PrintSurface::setMouseIcon(const QCursor &icon)
{
    mouseIcon_ = icon;
    emit pointerChanged();
}

QCursor PrintSurface::cursor() const
{
    switch (mousePointer_) {
    case Pointer::SizeAll: return QCursor(Qt::SizeAllCursor);
    case Pointer::Custom: return mouseIcon_;
    default: return QCursor(Qt::ArrowCursor);
    }
}

void PrintSurface::attachView(PreviewWidget *view)
{
    view_ = view;
}

void PrintSurface::emitMouse(int kind, int button, int shift, const QPointF &control)
{
    switch (kind) {
    case 0: emit mouseDown(button, shift, control.x(), control.y()); break;
    case 1: emit mouseMove(button, shift, control.x(), control.y()); break;
    case 2: emit mouseUp(button, shift, control.x(), control.y()); break;
    case 3: emit clicked(); break;
    case 4: emit doubleClicked(); break;
    default: break;
    }
}

// ---- Pen and text state ---------------------------------------------------------

void PrintSurface::setFont(const FontText &font)
{
    // A size of 0 or less becomes 9 here, whereas setFontSize ignores such a value and keeps the
    // old size.
    font_ = font;
    if (font_.size <= 0)
        font_.size = 9;
}

void PrintSurface::setFontName(const QString &name)
{
    if (!name.trimmed().isEmpty())
        font_.name = name.trimmed();
}

void PrintSurface::setFontSize(double points)
{
    if (points > 0)
        font_.size = points;
}

void PrintSurface::setFontUnderline(bool on) { font_.underline = on; }

void PrintSurface::setPenWidth(const QString &width)
{
    // The number needs a digit at its end and takes no sign: "13 Twips" gives 13 and ".5" gives
    // 0.5, but "13." and "-5" do not match and leave the width unchanged.
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]*\\.?[0-9]+)\\s*(twips?)?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(width);
    if (m.hasMatch())
        penWidth_ = m.captured(1).toDouble();
}

void PrintSurface::setPenWidth(double twips)
{
    if (twips >= 0)
        penWidth_ = twips;
}

PenDef PrintSurface::pen() const
{
    PenDef penDef;
    penDef.color = colorFromNumber(penColor_);
    penDef.style = penStyle_;
    penDef.width = penWidth_;
    return penDef;
}

// ---- Drawing ----------------------------------------------------------------------

void PrintSurface::drawLine(double x1, double y1, double x2, double y2)
{
    target().emplace_back(LineOp{QPointF(x1, y1), QPointF(x2, y2), pen()});
}

void PrintSurface::drawRectangle(double left, double top, double right, double bottom)
{
    // The corners may come in any order, as the rectangle is normalized. Every brush style other
    // than 0 is recorded as 1, no fill.
    BrushSpec brush;
    brush.color = colorFromNumber(brushColor_);
    brush.style = brushStyle_ == 0 ? 0 : 1;
    target().emplace_back(RectOp{QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(), pen(), brush});
}

void PrintSurface::drawPicture(const QImage &picture, double left, double top, double width, double height)
{
    if (picture.isNull())
        return;
    target().emplace_back(PictureOp{picture, QRectF(left, top, width, height), printQuality_ != -1});
}

void PrintSurface::drawCode(const barcode::Code &code, double left, double top, double width, double height)
{
    target().emplace_back(CodeOp{code, QRectF(left, top, width, height)});
}

void PrintSurface::textBox(const QString &text, double left, double top, double width, double height, bool wordWrap,
                           bool measureOnly)
{
    const QFont &qf = currentFont();
    // A straight job draws each page once, mostly with texts of its own (a
    // batch's bills): kept layouts would only grow the heap between pages.
    TextBlock block = measureOnly ? layoutText(text, qf, QSizeF(width, height), textAlign_, wordWrap, false)
                      : isStraightJob() ? layoutText(text, qf, QSizeF(width, height), textAlign_, wordWrap, true)
                                        : layoutTextOnce(text, qf, QSizeF(width, height), textAlign_, wordWrap);
    // The height is stored before the early return so that measuring sets it too. Measuring never
    // reaches target(), so it opens no document.
    measuredTextHeight_ = block.height;
    if (measureOnly)
        return;
    TextOp op;
    op.text = text;
    op.box = QRectF(left, top, width, height);
    op.align = textAlign_;
    op.wordWrap = wordWrap;
    op.font = font_;
    op.color = colorFromNumber(textColor_);
    op.angle = textAngle_;
    op.characterExtra = characterExtra_;
    op.textHeight = block.height;
    op.glyphs = std::move(block.glyphs);
    // target() may start a document, which resets the character extra and currentY_. The operation
    // is therefore filled in first, keeping the extra its text was laid out with, and currentY_ is
    // moved last.
    std::vector<Op> &out = target();
    out.emplace_back(std::move(op));
    if (overlayPage_ < 0)
        currentY_ = top + height;
}

double PrintSurface::textWidth(const QString &text) const
{
    return print::textWidth(text, currentFont());
}

double PrintSurface::textHeight(const QString &text) const
{
    return print::textHeight(text, currentFont());
}

const QFont &PrintSurface::currentFont() const
{
    // The font is rebuilt only when the font or the character extra differs from the cached key.
    // The returned reference points into the cache, so a later call after such a change replaces
    // what it refers to.
    if (!fontCache_ || fontCacheKey_ != font_ || fontCacheExtra_ != characterExtra_) {
        fontCache_ = layoutFont(font_, characterExtra_);
        fontCacheKey_ = font_;
        fontCacheExtra_ = characterExtra_;
    }
    return *fontCache_;
}

// ---- Tables -------------------------------------------------------------------------

void PrintSurface::startTable()
{
    flushTable();
}

void PrintSurface::addTable(const QString &format, const QString &header, const QString &body)
{
    flushTable();
    // The alignment is taken at this moment; changing it afterwards does not reach the table's
    // cells through this call.
    table_ = std::make_unique<PrintTable>(format, header, body, textAlign_);
}

void PrintSurface::setTableCell(TableSetting setting, const QVariant &value)
{
    if (table_)
        table_->setAll(setting, value);
}

void PrintSurface::setTableCell(TableSetting setting, int row, int col, const QVariant &value)
{
    if (table_)
        table_->set(setting, row, col, row, col, value);
}

void PrintSurface::setTableCell(TableSetting setting, int row1, int col1, int row2, int col2, const QVariant &value)
{
    if (table_)
        table_->set(setting, row1, col1, row2, col2, value);
}

QVariant PrintSurface::tableCell(TableSetting setting, int row, int col) const
{
    // Without a declared table, which includes after it was drawn, the result is an invalid
    // QVariant.
    return table_ ? table_->get(setting, row, col) : QVariant();
}

void PrintSurface::flushTable()
{
    if (!table_)
        return;
    // The table is moved out before target() is called, because target() may run startDoc, which
    // discards table_. Calling target() before the render also means currentY_ is read after a new
    // page has set it to the top margin.
    std::unique_ptr<PrintTable> table = std::move(table_);
    std::vector<Op> &out = target();
    const double h = table->render(margins_.left(), currentY_, font_, colorFromNumber(textColor_), tableBorder_,
                                   tablePen_, out);
    currentY_ += h;
}

void PrintSurface::endTable()
{
    flushTable();
}

} // namespace tw::print
