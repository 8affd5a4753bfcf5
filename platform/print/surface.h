#pragma once
#include "platform/font_text.h"
#include "platform/print/page_store.h"
#include "platform/print/print_document.h"
#include "platform/print/printers.h"
#include "platform/print/print_table.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QWidget;

namespace tw::print {

class PreviewWidget;

inline const QString kMsgNoPrinterInstalled = QStringLiteral("系统中没有安装打印机，不能进行页面设置！");

// Alignment codes of text boxes and table cells.
namespace Align {
inline constexpr int LeftTop = 0, CenterTop = 1, RightTop = 2;
inline constexpr int LeftBottom = 3, CenterBottom = 4, RightBottom = 5;
inline constexpr int LeftMiddle = 6, CenterMiddle = 7, RightMiddle = 8;
} // namespace Align

// Mouse pointers of the preview.
namespace Pointer {
inline constexpr int Default = 0, Arrow = 1, SizeAll = 15, Custom = 99;
} // namespace Pointer

// The print document surface: every preview and print of the program is
// drawn on it. Drawing records operations in twips into pages; the pages are
// replayed on a preview (PreviewWidget), on a printer (printDoc) or into a PDF
// file (writePdf), all from the same measurements. A finished page is kept
// packed (PageStore), so a long document takes little memory.
//
// A state set on the surface (font, colours, pen, brush, alignment, angle,
// character extra, paper, margins) stays until it is set again. A document is
// the pages between startDoc and endDoc; it stays until the next startDoc.
// A straight job (startPdfDoc, startPrintDoc) instead hands every page to its
// output as soon as the next one begins and keeps none, so its memory does
// not grow with its length; it has nothing to preview or print again.
// The drawing origin is the page's top-left corner on the preview and in
// PDF, and the printer's printable origin on paper.
class PrintSurface : public QObject {
    Q_OBJECT
public:
    explicit PrintSurface(QObject *parent = nullptr);
    ~PrintSurface() override;

    // ---- Document -----------------------------------------------------------
    // Starts a new document (the previous one and its overlays are dropped)
    // with one empty page; resets the character extra.
    void startDoc();
    // Begins a new page at the current paper, orientation and margins.
    void newPage();
    // Ends the document; for a straight job, sends the last page and closes
    // the output, false when any page did not reach it (lastError() says why).
    bool endDoc();
    // Abandons the open document: its pages are dropped, and a straight
    // job's output is aborted (a PDF file being written is removed).
    void abortDoc();
    // A straight job into a PDF file (origin at the sheet's corner).
    void startPdfDoc(const QString &path);
    // A straight job to the printer: the print dialog first when showDialog
    // (its printer, copies and page range apply as pages come; it offers
    // pages 1 to `expectedPages`, or a long range when 0), else the device
    // with every page. False when cancelled or no printer is there (then
    // lastError() says so).
    bool startPrintDoc(bool showDialog = true, QWidget *parent = nullptr, int expectedPages = 0);
    bool isStraightJob() const { return sink_ != nullptr; }
    bool isDocOpen() const { return docOpen_; }
    // Prints the finished document on the device (the default printer when
    // the device is "DISPLAY" or not installed), pages fromPage to toPage
    // (0 for the first and the last). With the print dialog the user's
    // choice of printer, range and copies wins; it becomes the print range.
    // False when cancelled, when nothing could be printed, or while the
    // document is still open. The pages go to the printer one at a time.
    bool printDoc(bool showDialog = true, int fromPage = 0, int toPage = 0, QWidget *parent = nullptr);
    // The page range last chosen in the print dialog (0 before any).
    int fromPage() const { return fromPage_; }
    int toPage() const { return toPage_; }
    // The page-setup dialog; when confirmed its printer, paper, orientation
    // and margins are left on the surface. With no printer installed it
    // says so (kMsgNoPrinterInstalled) and returns false.
    bool pageSetupDialog(QWidget *parent = nullptr);
    // Writes the pages into a PDF file with the origin at the sheet's corner.
    bool writePdf(const QString &path, int fromPage = 0, int toPage = 0) const;

    // Why the last print, PDF or straight job failed (a file that cannot be
    // written, a printer that refused, no printer); empty after a success
    // or a cancelled dialog. Cleared when a document or job starts.
    QString lastError() const { return lastError_; }

    // The recorded pages kept (during a straight job only the page being
    // drawn), 0-based; the reference holds until the next page() call or
    // drawing. keptPageCount() differs from pageCount() in a straight job.
    int keptPageCount() const { return pages_.size(); }
    const PrintPage &page(int index) const { return pages_.page(index); }
    QSizeF keptPageSize(int index) const { return pages_.pageSize(index); }
    // Every kept page unpacked into one vector: for checks and short
    // documents (a long one needs much memory this way).
    const PrintPages &pages() const { return pages_.unpackedPages(); }
    // Bytes the packed pages take (for figures).
    qint64 packedBytes() const { return pages_.packedBytes(); }

    // ---- Device and paper ---------------------------------------------------
    int printerCount() const;
    QString printerName(int index) const; // empty outside 0..count-1
    QString device() const;
    // "DISPLAY" or an installed printer; any other name is refused (false)
    // and the device stays.
    bool setDevice(const QString &name);
    int paperSize() const { return paperSize_; }
    // A form code of the device's form list sets the paper to the form's
    // size; UserPaperSize keeps the size; any other code is ignored.
    void setPaperSize(int code);
    // Paper width and height as oriented; setting one makes the paper a size
    // of its own (code UserPaperSize). Values of 0 or less are ignored.
    double paperWidth() const;
    double paperHeight() const;
    void setPaperWidth(double twips);
    void setPaperHeight(double twips);
    int orientation() const { return orientation_; }
    void setOrientation(int orientation); // 0 portrait, 1 landscape; others ignored
    double marginLeft() const { return margins_.left(); }
    double marginTop() const { return margins_.top(); }
    double marginRight() const { return margins_.right(); }
    double marginBottom() const { return margins_.bottom(); }
    void setMarginLeft(double twips) { margins_.setLeft(twips); }
    void setMarginTop(double twips) { margins_.setTop(twips); }
    void setMarginRight(double twips) { margins_.setRight(twips); }
    void setMarginBottom(double twips) { margins_.setBottom(twips); }

    // ---- Preview --------------------------------------------------------------
    double zoom() const { return zoom_; }
    // Percent, kept between 10 and 1000; switches to zoom mode 0.
    void setZoom(double percent);
    int zoomMode() const { return zoomMode_; }
    void setZoomMode(int mode); // 0 fixed, 3 whole page, 4 page width
    int previewPage() const { return previewPage_; }
    void setPreviewPage(int page); // kept within 1..page count
    // Pages of the document so far, a straight job's sent pages included.
    int pageCount() const { return sentPages_ + int(pages_.size()); }
    // A pointer position on the preview (twips from its top-left corner, as
    // the mouse signals give it) in twips on the shown page.
    QPointF pointerToPage(const QPointF &control) const;
    // Drawing between these goes over page `page` (1-based) on top of its
    // own operations; `clear` drops what an earlier overlay drew there. In a
    // straight job only the page being drawn can be drawn over.
    void startOverlay(int page, bool clear = true);
    void endOverlay();
    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    QCursor mouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QCursor &icon);
    // The cursor the preview shows for the current pointer.
    QCursor cursor() const;

    // ---- Pen and text state -----------------------------------------------
    FontText font() const { return font_; }
    void setFont(const FontText &font);
    QString fontName() const { return font_.name; }
    void setFontName(const QString &name);
    double fontSize() const { return font_.size; }
    void setFontSize(double points); // 0 or less is ignored
    bool fontBold() const { return font_.bold; }
    bool fontItalic() const { return font_.italic; }
    bool fontUnderline() const { return font_.underline; }
    void setFontUnderline(bool on);
    bool fontStrikethrough() const { return font_.strikethrough; }
    // Colours are colour numbers (0x00BBGGRR) as the field records hold them.
    qint64 textColor() const { return textColor_; }
    void setTextColor(qint64 colorNumber) { textColor_ = colorNumber & 0xFFFFFF; }
    void setTextColor(const QColor &color) { textColor_ = numberFromColor(color); }
    void setTextColor(Qt::GlobalColor color) { setTextColor(QColor(color)); }
    qint64 penColor() const { return penColor_; }
    void setPenColor(qint64 colorNumber) { penColor_ = colorNumber & 0xFFFFFF; }
    void setPenColor(const QColor &color) { penColor_ = numberFromColor(color); }
    void setPenColor(Qt::GlobalColor color) { setPenColor(QColor(color)); }
    int penStyle() const { return penStyle_; }
    void setPenStyle(int style) { penStyle_ = style; } // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot
    double penWidth() const { return penWidth_; }     // twips
    // "13twip", "13" (twips) or "0"; text that does not read so is ignored.
    void setPenWidth(const QString &width);
    void setPenWidth(double twips);
    int brushStyle() const { return brushStyle_; }
    void setBrushStyle(int style) { brushStyle_ = style; } // 0 solid, 1 no fill
    qint64 brushColor() const { return brushColor_; }
    void setBrushColor(qint64 colorNumber) { brushColor_ = colorNumber & 0xFFFFFF; }
    void setBrushColor(const QColor &color) { brushColor_ = numberFromColor(color); }
    void setBrushColor(Qt::GlobalColor color) { setBrushColor(QColor(color)); }
    int textAlign() const { return textAlign_; }
    void setTextAlign(int code) { textAlign_ = code; } // Align codes; others lay out top-left
    int textAngle() const { return textAngle_; }
    void setTextAngle(int tenthsOfDegree) { textAngle_ = tenthsOfDegree; }
    int printQuality() const { return printQuality_; }
    void setPrintQuality(int quality) { printQuality_ = quality; } // -4 high, -1 draft (pictures)
    // Extra space after every character of the text that follows, in screen
    // pixels of 15 twips on every device; measured widths include it.
    int textCharacterExtra() const { return characterExtra_; }
    void setTextCharacterExtra(int pixels) { characterExtra_ = pixels; }

    // ---- Drawing ------------------------------------------------------------
    // Drawing with no document open starts one.
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRectangle(double left, double top, double right, double bottom);
    // The picture stretched into the box; a null picture draws nothing.
    void drawPicture(const QImage &picture, double left, double top, double width, double height);
    // The code painted as vectors into the box (see barcode::paint, exact
    // fit); a code that cannot be encoded shows as the box in its back colour.
    void drawCode(const barcode::Code &code, double left, double top, double width, double height);
    // Draws `text` in the box with the text alignment, font, colour, angle
    // and character extra; with measureOnly it is only laid out. Either way
    // measuredTextHeight() then gives the height of the laid-out lines.
    // A drawn box moves the table position (currentY) to its bottom.
    void textBox(const QString &text, double left, double top, double width, double height, bool wordWrap = true,
                 bool measureOnly = false);
    double measuredTextHeight() const { return measuredTextHeight_; }
    // Unwrapped width of the widest line and height of all lines, in the
    // current font with the character extra; the angle plays no part.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text) const;
    // Where the next table goes: the top margin on a new page, then below
    // the last drawn text box or table.
    double currentY() const { return currentY_; }

    // ---- Tables ---------------------------------------------------------------
    void startTable();
    // Declares the table: cells take the current text alignment; a table
    // still declared is drawn first.
    void addTable(const QString &format, const QString &header, const QString &body = {});
    // Whole table, one cell, or a range of cells (row 0 the header, columns
    // from 1). Row settings apply to the rows of the range.
    void setTableCell(TableSetting setting, const QVariant &value);
    void setTableCell(TableSetting setting, int row, int col, const QVariant &value);
    void setTableCell(TableSetting setting, int row1, int col1, int row2, int col2, const QVariant &value);
    QVariant tableCell(TableSetting setting, int row = 0, int col = 0) const;
    int tableBorder() const { return tableBorder_; }
    void setTableBorder(int border) { tableBorder_ = border; } // 7 every cell, 0 none
    double tablePen() const { return tablePen_; }
    void setTablePen(double twips) { tablePen_ = std::max(0.0, twips); }
    // Draws the declared table at the left margin below what was drawn
    // before, in the current font and text colour, and moves currentY below
    // it. Nothing happens without a declared table.
    void endTable();

    // Called by the preview widget.
    void attachView(PreviewWidget *view);
    void setFittedZoom(double percent);
    void emitMouse(int kind, int button, int shift, const QPointF &control);

signals:
    void documentChanged();
    void pageChanged();
    void zoomChanged();
    void pointerChanged();
    void clicked();
    void doubleClicked();
    // Buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt;
    // positions in twips from the preview's top-left corner.
    void mouseDown(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);

private:
    std::vector<Op> &target();
    void beginPage();
    void flushTable();
    void startJob(std::unique_ptr<PageSink> sink, int fromPage, int toPage);
    void sendPage();
    bool finishJob();
    bool printKept(const PrintJob &job);
    QString printerForJob() const;
    // The print dialog when asked for (its choice is kept), then the job.
    std::optional<PrintJob> askForJob(PrintDialogRequest request, bool showDialog, QWidget *parent);
    PenDef pen() const;
    const QFont &currentFont() const;

    // document
    PageStore pages_;
    bool docOpen_ = false;
    int overlayPage_ = -1; // 0-based while an overlay is open
    double currentY_ = 0;
    double measuredTextHeight_ = 0;
    int fromPage_ = 0;
    int toPage_ = 0;
    mutable QString lastError_;

    // straight job
    std::unique_ptr<PageSink> sink_;
    int sentPages_ = 0;   // pages handed over or passed by
    int jobFrom_ = 1;     // the job's page range
    int jobTo_ = 0;       // 0: to the last
    bool jobOk_ = true;

    // device and paper (paper size in the portrait sense)
    mutable QString device_; // empty until first asked for
    int paperSize_ = 9;
    QSizeF paper_;
    int orientation_ = 0;
    QMarginsF margins_;

    // preview
    double zoom_ = 100;
    int zoomMode_ = 0;
    int previewPage_ = 1;
    int mousePointer_ = Pointer::Default;
    QCursor mouseIcon_;
    QPointer<PreviewWidget> view_;

    // state
    FontText font_;
    qint64 textColor_ = 0;
    qint64 penColor_ = 0;
    int penStyle_ = 0;
    double penWidth_ = 0;
    int brushStyle_ = 0;
    qint64 brushColor_ = 0xFFFFFF;
    int textAlign_ = Align::LeftTop;
    int textAngle_ = 0;
    int printQuality_ = -4;
    int characterExtra_ = 0;
    mutable std::optional<QFont> fontCache_;
    mutable FontText fontCacheKey_;
    mutable int fontCacheExtra_ = 0;

    // tables
    std::unique_ptr<PrintTable> table_;
    int tableBorder_ = TableBorderAll;
    double tablePen_ = 0;
};

} // namespace tw::print
