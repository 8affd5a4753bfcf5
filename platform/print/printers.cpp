/*
 * Keeps paper sizes, answers what a printer can do and sends laid-out pages to a printer or a PDF.
 * printers() gives the catalogue in use: one set by setPrinters(), else the system's own printers.
 * A job is a PageSink got from openJob(): pages go in one by one with addPage(), then finish()
 * closes the job and tells whether it went well, or abort() drops it. Whole documents take the
 * same road through printRange(). Form sizes are held in microns, pages and margins in twips; Qt's
 * points are converted at 20 twips each.
 */
#include "platform/print/printers.h"

#include "platform/num_text.h"
#include "platform/settings.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <functional>

namespace tw::print {

namespace {
// The driver's own sizes come in tenths of a millimetre, as 1440 twips to
// the inch.
constexpr double kTwipsPerMicron = 1440.0 / 25400.0;

// Rounded, not cut: a product such as 3.875 * 25400 = 98425 could otherwise lose a micron to
// floating point.
QSize inches(double w, double h) { return QSize(int(std::lround(w * 25400)), int(std::lround(h * 25400))); }
QSize mm(int w, int h) { return QSize(w * 1000, h * 1000); }
} // namespace

double paperTwips(int microns)
{
    // 567 twips go to 10000 microns here, a slightly coarser rate than 1440 to the inch: 210000
    // microns give 11907 twips, where the exact rate gives 11906.
    return double(std::llround((double(microns) * 567 + 0.5) / 10000));
}

QSizeF PaperForm::twips() const
{
    // The two kinds of form round differently on purpose of the flag alone, so the same size can
    // differ by a twip or two: 297000 microns are 16838 twips when predefined and 16840 when not.
    if (predefined)
        return QSizeF(std::round(size.width() * kTwipsPerMicron), std::round(size.height() * kTwipsPerMicron));
    return QSizeF(paperTwips(size.width()), paperTwips(size.height()));
}

QString PaperForm::listText() const
{
    // The micron sizes are shown in millimetres, so 210000 by 297000 is written with the numbers
    // 210 and 297.
    return name + QStringLiteral(" - ") + num::numberToText(size.width() / 1000.0) + QStringLiteral(" mm X ") +
           num::numberToText(size.height() / 1000.0) + QStringLiteral(" mm");
}

const QList<PaperForm> &predefinedPaperForms()
{
    // Position n holds the paper of the common paper size number n.
    static const QList<PaperForm> forms = [] {
        // The order is the data: paperSizeCodeFor() returns index + 1 as the paper size number, so
        // A4, the ninth entry, is 9. An entry put in or taken out in the middle would renumber
        // those after it.
        const std::pair<const char *, QSize> list[] = {
            {"Letter", inches(8.5, 11)},
            {"Letter Small", inches(8.5, 11)},
            {"Tabloid", inches(11, 17)},
            {"Ledger", inches(17, 11)},
            {"Legal", inches(8.5, 14)},
            {"Statement", inches(5.5, 8.5)},
            {"Executive", inches(7.25, 10.5)},
            {"A3", mm(297, 420)},
            {"A4", mm(210, 297)},
            {"A4 Small", mm(210, 297)},
            {"A5", mm(148, 210)},
            {"B4 (JIS)", mm(257, 364)},
            {"B5 (JIS)", mm(182, 257)},
            {"Folio", inches(8.5, 13)},
            {"Quarto", mm(215, 275)},
            {"10x14", inches(10, 14)},
            {"11x17", inches(11, 17)},
            {"Note", inches(8.5, 11)},
            {"Envelope #9", inches(3.875, 8.875)},
            {"Envelope #10", inches(4.125, 9.5)},
            {"Envelope #11", inches(4.5, 10.375)},
            {"Envelope #12", inches(4.75, 11)},
            {"Envelope #14", inches(5, 11.5)},
            {"C size sheet", inches(17, 22)},
            {"D size sheet", inches(22, 34)},
            {"E size sheet", inches(34, 44)},
            {"Envelope DL", mm(110, 220)},
            {"Envelope C5", mm(162, 229)},
            {"Envelope C3", mm(324, 458)},
            {"Envelope C4", mm(229, 324)},
            {"Envelope C6", mm(114, 162)},
            {"Envelope C65", mm(114, 229)},
            {"Envelope B4", mm(250, 353)},
            {"Envelope B5", mm(176, 250)},
            {"Envelope B6", mm(176, 125)},
            {"Envelope", mm(110, 230)},
            {"Envelope Monarch", inches(3.875, 7.5)},
            {"6 3/4 Envelope", inches(3.625, 6.5)},
            {"US Std Fanfold", inches(14.875, 11)},
            {"German Std Fanfold", inches(8.5, 12)},
            {"German Legal Fanfold", inches(8.5, 13)},
        };
        QList<PaperForm> out;
        for (const auto &[name, size] : list)
            out.append(PaperForm{QString::fromUtf8(name), size, true});
        return out;
    }();
    // Built once, on the first call; the reference stays valid for the rest of the run.
    return forms;
}

// Compares width with width and height with height, without turning the paper: 11 x 17 inches is
// Tabloid (3), 17 x 11 is Ledger (4). Callers with a landscape page have to turn it first.
int paperSizeCodeFor(const QSizeF &portraitTwips)
{
    // Half a millimetre, about 28 twips. It absorbs sizes rounded to whole points: A4 as 595 x 842
    // points is 11900 x 16840 twips, against 11906 x 16838 in the table.
    const double tolerance = 0.5 * 1440 / 25.4;
    const QList<PaperForm> &forms = predefinedPaperForms();
    for (int i = 0; i < forms.size(); ++i) {
        const QSizeF t = forms[i].twips();
        if (std::abs(t.width() - portraitTwips.width()) <= tolerance &&
            std::abs(t.height() - portraitTwips.height()) <= tolerance)
            return i + 1;
    }
    return UserPaperSize;
}

// ---- PrinterCatalog -------------------------------------------------------

QList<PaperForm> PrinterCatalog::paperForms(const QString &) const
{
    return predefinedPaperForms() + loadUserForms();
}

// Names are unique over predefined and user forms together, whatever their case: "a4" is refused
// with NameExists. The new form is added to a local copy of the list, which counts only once
// saveUserForms() has taken it.
FormChange PrinterCatalog::addPaperForm(const QString &name, const QSize &size)
{
    for (const PaperForm &f : predefinedPaperForms())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return FormChange::NameExists;
    QList<PaperForm> forms = loadUserForms();
    for (const PaperForm &f : forms)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return FormChange::NameExists;
    forms.append(PaperForm{name, size, false});
    return saveUserForms(forms) ? FormChange::Done : FormChange::NotWritable;
}

// Predefined names are turned away before the user's forms are looked at, so the caller can tell a
// form that may not be deleted from one that does not exist.
FormChange PrinterCatalog::deletePaperForm(const QString &name)
{
    for (const PaperForm &f : predefinedPaperForms())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return FormChange::Predefined;
    QList<PaperForm> forms = loadUserForms();
    for (int i = 0; i < forms.size(); ++i) {
        if (forms[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            forms.removeAt(i);
            // Leaving right after the removal keeps the loop from going on with shifted indexes;
            // one match is enough, as addPaperForm() admits no second form of the same name.
            return saveUserForms(forms) ? FormChange::Done : FormChange::NotWritable;
        }
    }
    return FormChange::NotFound;
}

// The base catalogue keeps user forms in memory only, so they last as long as the object.
QList<PaperForm> PrinterCatalog::loadUserForms() const { return userForms_; }
bool PrinterCatalog::saveUserForms(const QList<PaperForm> &forms)
{
    userForms_ = forms;
    return true;
}
// 9 is A4 in the numbering of predefinedPaperForms().
int PrinterCatalog::defaultPaperSize(const QString &) const { return 9; }

QStringList PrinterCatalog::driverPaperNames(const QString &) const
{
    QStringList names;
    for (const PaperForm &f : predefinedPaperForms())
        names << f.name;
    return names;
}

bool PrinterCatalog::takesPaperSize(const QString &, const QSizeF &) const { return true; }

namespace {
// Two portrait sizes within half a millimetre of each other, either way round.
bool sameSize(const QSizeF &a, const QSizeF &b)
{
    const double tolerance = 0.5 * 56.7;
    auto near = [&](const QSizeF &x, const QSizeF &y) {
        return std::abs(x.width() - y.width()) <= tolerance && std::abs(x.height() - y.height()) <= tolerance;
    };
    // Turning one of the two is enough: 11906 x 16838 matches 16838 x 11906 through the transposed
    // b, and turning both would compare the same pairs again.
    return near(a, b) || near(a, b.transposed());
}
} // namespace

// ---- SystemPrinters -------------------------------------------------------

namespace {
const QString kFormsKey = QStringLiteral("Printing/UserPaperForms");

// Takes the paper in twips as it lies, already wide for landscape (orientation 1), and returns a
// layout without margins.
QPageLayout layoutFor(const QSizeF &paper, int orientation)
{
    // The paper size in the portrait sense, turned by the orientation.
    QSizeF portrait = paper;
    // QPageLayout turns the page itself for Landscape, so it must be given the upright size: 16838
    // x 11906 twips become 11906 x 16838, that is 595.3 x 841.9 points. Left as it was, the page
    // would be turned twice.
    if (orientation == 1)
        portrait.transpose();
    // The fuzzy match lets a size that is off by a rounding still be recognised as a standard
    // paper instead of a custom one.
    const QPageSize size(QSizeF(portrait.width() / 20.0, portrait.height() / 20.0), QPageSize::Point, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}
} // namespace

QList<PaperForm> SystemPrinters::loadUserForms() const
{
    QList<PaperForm> out;
    const QStringList items = settings::value(kFormsKey).toStringList();
    for (const QString &item : items) {
        // name|width|height; the name itself may hold "|", the sizes never.
        const int hBar = item.lastIndexOf(QLatin1Char('|'));
        // The bar before the sizes is sought from the right, so "A|B|100000|200000" gives the name
        // "A|B". The test of hBar matters because a start of -1 would make lastIndexOf() begin
        // again at the end of the text.
        const int wBar = hBar > 0 ? item.lastIndexOf(QLatin1Char('|'), hBar - 1) : -1;
        // Passes over items with fewer than two bars and those with an empty name.
        if (wBar <= 0)
            continue;
        bool okW = false, okH = false;
        const int w = item.mid(wBar + 1, hBar - wBar - 1).toInt(&okW), h = item.mid(hBar + 1).toInt(&okH);
        // A damaged entry is dropped on its own; the other forms still load.
        if (okW && okH && w > 0 && h > 0)
            out.append(PaperForm{item.left(wBar), QSize(w, h), false});
    }
    return out;
}

bool SystemPrinters::saveUserForms(const QList<PaperForm> &forms)
{
    QStringList items;
    // arg() works on the literal before the name is joined on, so a "%1" inside a name stays as
    // typed.
    for (const PaperForm &f : forms)
        items << f.name + QStringLiteral("|%1|%2").arg(f.size.width()).arg(f.size.height());
    return settings::setValue(kFormsKey, items);
}

// Falls back to A4 (9) in three cases: the printer is unknown, it reports no valid default, or its
// default matches no predefined paper. The caller therefore never gets UserPaperSize from here.
int SystemPrinters::defaultPaperSize(const QString &printer) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return 9;
    const QPageSize size = info.defaultPageSize();
    if (!size.isValid())
        return 9;
    const QSizeF pt = size.size(QPageSize::Point);
    const int code = paperSizeCodeFor(QSizeF(pt.width() * 20, pt.height() * 20));
    return code == UserPaperSize ? 9 : code;
}

QStringList SystemPrinters::driverPaperNames(const QString &printer) const
{
    QStringList names;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return names;
    for (const QPageSize &size : info.supportedPageSizes())
        names << size.name();
    return names;
}

// Says no only when the printer is known, lists its sizes, takes no custom ones and none of the
// listed sizes fits. Where knowledge is lacking the answer is yes.
bool SystemPrinters::takesPaperSize(const QString &printer, const QSizeF &portraitTwips) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return true; // nothing known of it: the job itself will say
    // A driver that lists no sizes takes the page as it comes.
    const QList<QPageSize> sizes = info.supportedPageSizes();
    if (info.supportsCustomPageSizes() || sizes.isEmpty())
        return true;
    for (const QPageSize &size : sizes) {
        const QSizeF pt = size.size(QPageSize::Point);
        // sameSize() accepts either way round, so a driver that lists a paper lying on its side
        // still matches.
        if (sameSize(QSizeF(pt.width() * 20, pt.height() * 20), portraitTwips))
            return true;
    }
    return false;
}

QStringList SystemPrinters::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinters::defaultPrinter() const
{
    return QPrinterInfo::defaultPrinterName();
}

// The minimum margins depend on paper and orientation, so a temporary printer is given the layout
// and then asked what it made of it. An unknown printer gives zero margins.
QMarginsF SystemPrinters::physicalMargins(const QString &printer, const QSizeF &paper, int orientation) const
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return {};
    QPrinter qp(info, QPrinter::HighResolution);
    qp.setPageLayout(layoutFor(paper, orientation));
    QPageLayout layout = qp.pageLayout();
    // The unit has to be points before the margins are read, since they come in the layout's
    // current unit; times 20 they are twips, so 18 points are 360.
    layout.setUnits(QPageLayout::Point);
    const QMarginsF m = layout.minimumMargins();
    return QMarginsF(m.left() * 20, m.top() * 20, m.right() * 20, m.bottom() * 20);
}

namespace {

// Pages painted on a printer as they come, each at its own paper size and
// orientation, from the printable origin.
class PrinterSink : public PageSink {
public:
    // The printer is borrowed and must outlive the sink. Without full page mode, the painter's
    // origin is the corner of the printable area rather than of the sheet.
    explicit PrinterSink(QPrinter &printer) : printer_(printer)
    {
        printer_.setFullPage(false);
        keepPageBuffersInHeap();
    }
    // The printer itself does not move when its pointer does, so the reference taken from *own
    // stays valid after own_ takes over.
    explicit PrinterSink(std::unique_ptr<QPrinter> own) : PrinterSink(*own) { own_ = std::move(own); }

    bool addPage(const PrintPage &page) override
    {
        // One failure ends the job for good: later pages are refused without touching the printer.
        if (failed_)
            return false;
        // The layout is set before begin() or newPage(), because it applies to the page that these
        // start; set afterwards it would miss this page.
        printer_.setPageLayout(layoutFor(page.size, page.orientation));
        printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point); // held at the printer's minimum
        // Painting begins with the first page, so a sink that gets no page starts no print job.
        if (!painter_.isActive()) {
            failed_ = !painter_.begin(&printer_);
        } else if (!printer_.newPage()) {
            painter_.end();
            failed_ = true;
        }
        if (failed_) {
            error_ = refusal();
            return false;
        }
        // The painter keeps its transform from page to page. Without the reset the scales would
        // multiply: at 600 dots per inch the first page has 0.4167, the second would have 0.1736.
        painter_.resetTransform();
        // Dots per twip, so that paintPage() can draw in twips: 1440 twips times 600 / 1440 are
        // 600 dots, one inch.
        const double scale = printer_.resolution() / 1440.0;
        painter_.scale(scale, scale);
        paintPage(painter_, page);
        return true;
    }

    bool finish() override
    {
        // The order counts: end() runs only on a job still in good order, and the printer's state
        // is asked after it, when the job has been closed. A sink without pages has no active
        // painter and so reports failure.
        const bool ok = !failed_ && painter_.isActive() && painter_.end()
                        && printer_.printerState() != QPrinter::Error;
        if (!ok && error_.isEmpty())
            error_ = refusal();
        return ok;
    }

    void abort() override
    {
        failed_ = true;
        // Cancelled before the painter is ended, because end() on a running job would complete it.
        printer_.abort();
        if (painter_.isActive())
            painter_.end();
    }

    QString error() const override { return error_; }

private:
    QString refusal() const
    {
        return QStringLiteral("打印机“%1”没有接受打印作业。").arg(printer_.printerName());
    }

    // Declared before painter_ so that it is destroyed after it: a painter still active at that
    // point needs its printer. Empty when the printer is borrowed.
    std::unique_ptr<QPrinter> own_;
    QPrinter &printer_;
    QPainter painter_;
    bool failed_ = false;
    QString error_;
};

// Gathers the pages and prints them all at the end, for catalogues that
// print whole documents only.
class GatheringSink : public PageSink {
public:
    // The catalogue is held by reference and must live until finish().
    GatheringSink(PrinterCatalog &catalog, const PrintJob &job) : catalog_(catalog), job_(job) {}
    bool addPage(const PrintPage &page) override
    {
        pages_.push_back(page);
        return true;
    }
    bool finish() override
    {
        if (pages_.empty())
            return false;
        // The range is rewritten to cover what was gathered, since print() counts within pages_: a
        // job for pages 3 to 5 that received three pages is printed as 1 to 3.
        job_.fromPage = 1;
        job_.toPage = int(pages_.size());
        return catalog_.print(pages_, job_);
    }
    void abort() override { pages_.clear(); }

private:
    PrinterCatalog &catalog_;
    PrintJob job_;
    PrintPages pages_;
};

// Another sink's pages, with something to do once it finished well.
class FinishingSink : public PageSink {
public:
    FinishingSink(std::unique_ptr<PageSink> inner, std::function<void()> done)
        : inner_(std::move(inner)), done_(std::move(done)) {}
    bool addPage(const PrintPage &page) override { return inner_->addPage(page); }
    bool finish() override
    {
        if (!inner_->finish())
            return false;
        // Runs after the inner sink has finished well, so a failed or aborted job leaves no trace
        // in what done_ keeps.
        done_();
        return true;
    }
    void abort() override { inner_->abort(); }
    QString error() const override { return inner_->error(); }

private:
    std::unique_ptr<PageSink> inner_;
    std::function<void()> done_;
};

// Pages count from 1 and the range is cut to the document: 2 to 10 of three pages prints 2 and 3.
// An empty range, such as 5 to 6 of three pages, returns false before the sink is touched.
bool printRange(PageSink &sink, const PrintPages &pages, int firstPage, int lastPage)
{
    const int first = std::max(firstPage, 1);
    const int last = std::min(lastPage, int(pages.size()));
    if (first > last)
        return false;
    for (int i = first; i <= last; ++i)
        if (!sink.addPage(pages[std::size_t(i - 1)]))
            return false;
    return sink.finish();
}

} // namespace

// Suits a catalogue whose print() does its work directly. One whose print() calls openJob(), as
// SystemPrinters and PdfPrinters do, must override this as well, or finish() and print() would
// call each other without end.
std::unique_ptr<PageSink> PrinterCatalog::openJob(const PrintJob &job)
{
    if (!hasPrinter(job.printer))
        return nullptr;
    return std::make_unique<GatheringSink>(*this, job);
}

bool printPages(QPrinter &printer, const PrintPages &pages, int firstPage, int lastPage)
{
    PrinterSink sink(printer);
    return printRange(sink, pages, firstPage, lastPage);
}

// Returns null for an unknown printer. The sink owns the printer it paints on, so the job depends
// on nothing local to this call.
std::unique_ptr<PageSink> SystemPrinters::openJob(const PrintJob &job)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(job.printer);
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setDocName(job.title);
    // A copy count of 0 or less is taken as one copy.
    printer->setCopyCount(std::max(job.copies, 1));
    return std::make_unique<PrinterSink>(std::move(printer));
}

bool SystemPrinters::print(const PrintPages &pages, const PrintJob &job)
{
    const std::unique_ptr<PageSink> sink = openJob(job);
    return sink && printRange(*sink, pages, job.fromPage, job.toPage);
}

bool SystemPrinters::printDialog(PrintDialogRequest &request, QWidget *parent)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(request.printer);
    // A printer that is no longer known is replaced by the default one, so the dialog still opens;
    // the name actually chosen is written back below.
    QPrinter printer(info.isNull() ? QPrinterInfo::defaultPrinter() : info, QPrinter::HighResolution);
    printer.setFromTo(request.fromPage, request.toPage);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setCopyCount(std::max(request.copies, 1));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(request.maxPage, 1));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // The request is changed only after the dialog was accepted.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.printer = printer.printerName();
    // Any choice other than a page range, or a range without a first page, becomes the whole
    // document, 1 to maxPage.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        request.fromPage = printer.fromPage();
        request.toPage = printer.toPage();
    } else {
        request.fromPage = 1;
        request.toPage = request.maxPage;
    }
    request.copies = printer.copyCount();
    return true;
}

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;

// Points in one unit of a page layout.
double pointsPer(QPageLayout::Unit unit)
{
    switch (unit) {
    case QPageLayout::Millimeter: return 72.0 / 25.4;
    case QPageLayout::Point: return 1.0;
    case QPageLayout::Inch: return 72.0;
    case QPageLayout::Pica: return 12.0;
    case QPageLayout::Didot: return 1.065826771;
    case QPageLayout::Cicero: return 12.789921252;
    }
    // Reached for a number that is no unit, which the cast from int in readPageSetupDialog() can
    // produce; it is then read as points.
    return 1.0;
}

} // namespace

// Prepares the printer from which the page setup dialog takes its starting values.
// readPageSetupDialog() is the way back.
void layOutPageSetup(QPrinter &printer, const PageSetup &setup)
{
    QPageLayout layout = layoutFor(setup.paper, setup.orientation);
    // In full page mode margins are not held to the printer's minimum, so narrow ones reach the
    // dialog as they were set.
    layout.setMode(QPageLayout::FullPageMode);
    // Millimetres, as the dialog shows them: points would be rounded whole
    // on their way to the dialog's boxes.
    layout.setUnits(QPageLayout::Millimeter);
    // Must follow setUnits(), as the numbers are read in the layout's unit: 1134 twips become
    // about 20 mm.
    layout.setMargins(QMarginsF(setup.margins.left() / kTwipsPerMm, setup.margins.top() / kTwipsPerMm,
                                setup.margins.right() / kTwipsPerMm, setup.margins.bottom() / kTwipsPerMm));
    printer.setPageLayout(layout);
    printer.setPageOrientation(setup.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Fills the setup from the printer first, then overrides it with what the dialog's widgets show.
// The widgets are looked up by object name; where one is not found, as in a native dialog, the
// printer's value stands.
void readPageSetupDialog(const QWidget &dialog, const QPrinter &printer, PageSetup &setup)
{
    QPageLayout chosen = printer.pageLayout();
    chosen.setUnits(QPageLayout::Point);
    setup.printer = printer.printerName();
    setup.orientation = chosen.orientation() == QPageLayout::Landscape ? 1 : 0;
    const QMarginsF m = chosen.margins();
    setup.margins = QMarginsF(m.left() * 20, m.top() * 20, m.right() * 20, m.bottom() * 20);
    // What the dialog shows wins over what the printer took of it.
    const auto *landscape = dialog.findChild<QRadioButton *>(QStringLiteral("landscape"));
    const auto *portraitButton = dialog.findChild<QRadioButton *>(QStringLiteral("portrait"));
    const auto *reverse = dialog.findChild<QRadioButton *>(QStringLiteral("reverseLandscape"));
    // Reverse landscape counts as landscape, since the setup knows just two orientations.
    if (landscape && portraitButton)
        setup.orientation = landscape->isChecked() || (reverse && reverse->isChecked()) ? 1 : 0;
    const auto *units = dialog.findChild<QComboBox *>(QStringLiteral("unitCombo"));
    const QVariant unit = units ? units->currentData() : QVariant();
    if (unit.isValid()) {
        // The combo box may hold its unit as the enum itself or as a plain number; both are read.
        const QPageLayout::Unit u = unit.metaType() == QMetaType::fromType<QPageLayout::Unit>()
                                        ? unit.value<QPageLayout::Unit>()
                                        : QPageLayout::Unit(unit.toInt());
        const double twipsPerUnit = pointsPer(u) * 20;
        const auto shown = [&](const char *name, double fallback) {
            const auto *box = dialog.findChild<QDoubleSpinBox *>(QString::fromLatin1(name));
            // Rounded to whole twips: 20 mm at 56.69 twips each are 1133.86, so 1134.
            return box ? std::round(box->value() * twipsPerUnit) : fallback;
        };
        setup.margins = QMarginsF(shown("leftMargin", setup.margins.left()), shown("topMargin", setup.margins.top()),
                                  shown("rightMargin", setup.margins.right()),
                                  shown("bottomMargin", setup.margins.bottom()));
    }
    // A page size is independent of the orientation, so this is the upright paper. It is turned
    // for setup.paper, where layoutFor() expects it as it lies, but goes unturned to
    // paperSizeCodeFor(): landscape A4 is stored as 16840 x 11900 and still gets code 9.
    const QSizeF portrait = chosen.pageSize().size(QPageSize::Point) * 20;
    setup.paper = setup.orientation == 1 ? portrait.transposed() : portrait;
    setup.paperSize = paperSizeCodeFor(portrait);
}

bool SystemPrinters::pageSetupDialog(PageSetup &setup, QWidget *parent)
{
    QPrinterInfo info = QPrinterInfo::printerInfo(setup.printer);
    if (info.isNull())
        info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false; // the dialog needs a printer
    QPrinter printer(info, QPrinter::HighResolution);
    // Done before the dialog is made, so that it opens with these values. A cancelled dialog
    // leaves the setup as it was.
    layOutPageSetup(printer, setup);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    readPageSetupDialog(dialog, printer, setup);
    return true;
}

// ---- PdfPrinters ----------------------------------------------------------

PdfPrinters::PdfPrinters(const QString &outputDir, QList<Printer> printers, const QString &defaultPrinter)
    : dir_(outputDir), printers_(std::move(printers)), default_(defaultPrinter)
{
    // Without a named default the first printer takes its place; with no printers at all it stays
    // empty.
    if (default_.isEmpty() && !printers_.isEmpty())
        default_ = printers_.first().name;
}

QStringList PdfPrinters::printerNames() const
{
    QStringList names;
    for (const Printer &p : printers_)
        names << p.name;
    return names;
}

QString PdfPrinters::defaultPrinter() const { return default_; }

QStringList PdfPrinters::driverPaperNames(const QString &printer) const
{
    return driverPapers ? *driverPapers : PrinterCatalog::driverPaperNames(printer);
}

bool PdfPrinters::takesPaperSize(const QString &printer, const QSizeF &portraitTwips) const
{
    if (!withoutCustomSizes.contains(printer))
        return true;
    // A printer listed in withoutCustomSizes takes the predefined papers, either way round, and
    // refuses other sizes.
    for (const PaperForm &f : predefinedPaperForms())
        if (sameSize(f.twips(), portraitTwips))
            return true;
    return false;
}

// Each printer has fixed margins here, whatever the paper and orientation; openJob() relies on
// this when it passes an empty size.
QMarginsF PdfPrinters::physicalMargins(const QString &printer, const QSizeF &, int) const
{
    for (const Printer &p : printers_)
        if (p.name == printer)
            return p.margins;
    return {};
}

std::unique_ptr<PageSink> PdfPrinters::openJob(const PrintJob &job)
{
    if (!hasPrinter(job.printer))
        return nullptr;
    QString safe = job.printer;
    // Anything but letters and digits becomes "_", so that a name with a slash cannot point into
    // another folder: the second job on "Office 2/B" is written to "2-Office_2_B.pdf".
    for (QChar &c : safe)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    // The number comes from the jobs finished so far, so it moves on only when a job ends well; an
    // aborted job's number is used again.
    const QString path = QDir(dir_).filePath(QStringLiteral("%1-%2.pdf").arg(jobs_.size() + 1).arg(safe));
    const QMarginsF m = physicalMargins(job.printer, {}, 0);
    // The job is entered in jobs_ once its file is finished. The callback holds this catalogue's
    // pointer, so the catalogue must outlive the sink, while job and path are copies.
    return std::make_unique<FinishingSink>(pdfSink(path, QPointF(m.left(), m.top()), job.title),
                                           [this, job, path] { jobs_.append(Job{job, path}); });
}

bool PdfPrinters::print(const PrintPages &pages, const PrintJob &job)
{
    // as writePdf: a last page of 0 is the document's last
    const std::unique_ptr<PageSink> sink = openJob(job);
    // Replaced before printRange() sees it, which would take a last page of 0 for an empty range
    // and print nothing.
    return sink && printRange(*sink, pages, job.fromPage, job.toPage <= 0 ? int(pages.size()) : job.toPage);
}

// Answers from preset fields without showing a window. The call is counted even when it is
// refused, and a field that is empty or 0 leaves the request's own value in place.
bool PdfPrinters::printDialog(PrintDialogRequest &request, QWidget *)
{
    ++printDialogs_;
    if (!acceptPrintDialog)
        return false;
    if (!dialogPrinter.isEmpty())
        request.printer = dialogPrinter;
    if (dialogFromPage > 0)
        request.fromPage = dialogFromPage;
    if (dialogToPage > 0)
        request.toPage = dialogToPage;
    if (dialogCopies > 0)
        request.copies = dialogCopies;
    return true;
}

int PdfPrinters::defaultPaperSize(const QString &) const { return defaultPaper; }

bool PdfPrinters::saveUserForms(const QList<PaperForm> &forms)
{
    // When writing is switched off the stored list is not touched, and addPaperForm() and
    // deletePaperForm() report NotWritable.
    return formsWritable && PrinterCatalog::saveUserForms(forms);
}

bool PdfPrinters::pageSetupDialog(PageSetup &setup, QWidget *)
{
    ++pageSetups_;
    if (!acceptPageSetup)
        return false;
    // Without a preset answer the setup is accepted unchanged.
    if (pageSetupAnswer)
        setup = *pageSetupAnswer;
    return true;
}

// ---- the catalogue in use ---------------------------------------------------

namespace {
// Not owned: whoever sets a catalogue keeps it alive while it is in use, and sets null to return
// to the system's printers.
PrinterCatalog *g_catalog = nullptr;
SystemPrinters &systemPrinters()
{
    // Created on first need, so a run that sets its own catalogue beforehand does not build it.
    static SystemPrinters system;
    return system;
}
} // namespace

PrinterCatalog &printers()
{
    return g_catalog ? *g_catalog : systemPrinters();
}

void setPrinters(PrinterCatalog *catalog)
{
    g_catalog = catalog;
}

} // namespace tw::print
