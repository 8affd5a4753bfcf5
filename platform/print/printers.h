#pragma once
#include "platform/print/print_document.h"

#include <QList>
#include <QMarginsF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// Installed printers and what the program needs to know of them, behind one
// interface: the real one (Qt PrintSupport, so CUPS printers work) and a fake
// whose printers write PDF files, so printing is testable without a printer.
namespace tw::print {

inline constexpr int UserPaperSize = 256; // paper size code of a size of its own

// A paper form: sizes in thousandths of a millimetre. A form's paper size
// code is its 1-based position in a printer's form list; the predefined
// forms come first, in the order of the common paper size numbers (9 is A4).
struct PaperForm {
    QString name;
    QSize size;
    bool predefined = false;

    // Whole twips: a predefined form as the driver gives it (1440 to the
    // inch, A4 11906 × 16838), a form of the user's by paperTwips.
    QSizeF twips() const;
    // "A4 - 210 mm X 297 mm"
    QString listText() const;
};

// A length of a paper form of the user's, in thousandths of a millimetre, as
// whole twips, 567 to the centimetre: (microns × 567 + 0.5) / 10000 to the
// nearest whole number.
double paperTwips(int microns);

const QList<PaperForm> &predefinedPaperForms();

// Paper size code of the predefined form of this size (within half a
// millimetre), or UserPaperSize.
int paperSizeCodeFor(const QSizeF &portraitTwips);

struct PrintJob {
    QString printer;
    int fromPage = 1;
    int toPage = 1;
    int copies = 1;
    QString title;
};

// What the print dialog starts with and what the user chose.
struct PrintDialogRequest {
    QString printer;
    int fromPage = 1;
    int toPage = 1;
    int maxPage = 1;
    int copies = 1;
};

// Page set-up as the page-setup dialog shows and returns it; twips.
struct PageSetup {
    QString printer;
    int paperSize = 9;
    QSizeF paper;        // as oriented
    int orientation = 0; // 0 portrait, 1 landscape
    QMarginsF margins;
};

// The system page-setup dialog over a printer: the printer's page laid
// out from a setup (margins in millimetres, as the dialog shows them), and
// the setup read back from what the dialog shows when it is confirmed:
// its orientation buttons and its margin boxes in the unit they show,
// rounded to the twip, the paper from the printer. Reading the dialog's
// own boxes keeps a confirmation without change from moving anything.
void layOutPageSetup(QPrinter &printer, const PageSetup &setup);
void readPageSetupDialog(const QWidget &dialog, const QPrinter &printer, PageSetup &setup);

enum class FormChange { Done, NameExists, Predefined, NotFound, NotWritable };

class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;

    virtual QStringList printerNames() const = 0;
    // Empty when no printer is installed.
    virtual QString defaultPrinter() const = 0;
    // The printer's unprintable border for that paper (twips, as oriented):
    // where the drawing origin lies on the sheet.
    virtual QMarginsF physicalMargins(const QString &printer, const QSizeF &paper, int orientation) const = 0;
    // Prints pages fromPage..toPage of the document; false when it could not.
    virtual bool print(const PrintPages &pages, const PrintJob &job) = 0;
    // Paper size code of the printer's default paper (9, A4, unless the
    // printer says otherwise).
    virtual int defaultPaperSize(const QString &printer) const;
    // The paper names the printer's driver offers ("A4", "A3", …); by
    // default the predefined forms' names.
    virtual QStringList driverPaperNames(const QString &printer) const;
    // Whether the printer's driver takes a page of this size (portrait
    // twips): a size of its own, or one of its sizes within half a
    // millimetre. A driver that takes neither prints on its own paper
    // instead. By default every size is taken.
    virtual bool takesPaperSize(const QString &printer, const QSizeF &portraitTwips) const;
    // A job whose pages are printed as they are handed over (the job's page
    // range is the caller's to apply); null when the printer cannot be used.
    // By default the pages are gathered and printed at the end.
    virtual std::unique_ptr<PageSink> openJob(const PrintJob &job);
    // The print dialog; false when cancelled.
    virtual bool printDialog(PrintDialogRequest &request, QWidget *parent) = 0;
    // The page-setup dialog; false when cancelled.
    virtual bool pageSetupDialog(PageSetup &setup, QWidget *parent) = 0;

    // The forms every printer offers: the predefined ones, then the user's.
    QList<PaperForm> paperForms(const QString &printer = {}) const;
    FormChange addPaperForm(const QString &name, const QSize &size);
    FormChange deletePaperForm(const QString &name);

    bool hasPrinter(const QString &name) const { return printerNames().contains(name); }

protected:
    virtual QList<PaperForm> loadUserForms() const;
    // False when the forms could not be stored.
    virtual bool saveUserForms(const QList<PaperForm> &forms);

private:
    QList<PaperForm> userForms_;
};

// The printers of the system.
class SystemPrinters : public PrinterCatalog {
public:
    QStringList printerNames() const override;
    QString defaultPrinter() const override;
    QMarginsF physicalMargins(const QString &printer, const QSizeF &paper, int orientation) const override;
    int defaultPaperSize(const QString &printer) const override;
    QStringList driverPaperNames(const QString &printer) const override;
    bool takesPaperSize(const QString &printer, const QSizeF &portraitTwips) const override;
    bool print(const PrintPages &pages, const PrintJob &job) override;
    std::unique_ptr<PageSink> openJob(const PrintJob &job) override;
    bool printDialog(PrintDialogRequest &request, QWidget *parent) override;
    bool pageSetupDialog(PageSetup &setup, QWidget *parent) override;

protected:
    // User paper forms live in the program settings.
    QList<PaperForm> loadUserForms() const override;
    bool saveUserForms(const QList<PaperForm> &forms) override;
};

// Paints pages firstPage..lastPage on a printer set up by the caller, each
// at its own paper size and orientation, from the printable origin.
bool printPages(QPrinter &printer, const PrintPages &pages, int firstPage, int lastPage);

// Fake printers for tests: each print job becomes a PDF file in a folder,
// drawn at the printer's physical margins as paper would show it; the
// dialogs answer as scripted.
class PdfPrinters : public PrinterCatalog {
public:
    struct Printer {
        QString name;
        QMarginsF margins; // physical margins in twips
    };
    struct Job {
        PrintJob job;
        QString path;
    };

    explicit PdfPrinters(const QString &outputDir, QList<Printer> printers = {{QStringLiteral("PDF"), {}}},
                         const QString &defaultPrinter = {});

    QStringList printerNames() const override;
    QString defaultPrinter() const override;
    QMarginsF physicalMargins(const QString &printer, const QSizeF &paper, int orientation) const override;
    bool print(const PrintPages &pages, const PrintJob &job) override;
    std::unique_ptr<PageSink> openJob(const PrintJob &job) override;
    bool printDialog(PrintDialogRequest &request, QWidget *parent) override;
    bool pageSetupDialog(PageSetup &setup, QWidget *parent) override;

    const QList<Job> &jobs() const { return jobs_; }
    int printDialogCount() const { return printDialogs_; }
    int pageSetupCount() const { return pageSetups_; }

    // Dialog script: accept or cancel; a non-zero range or a printer name
    // replaces what the dialog was opened with.
    bool acceptPrintDialog = true;
    QString dialogPrinter;
    int dialogFromPage = 0;
    int dialogToPage = 0;
    int dialogCopies = 0;
    bool acceptPageSetup = true;
    std::optional<PageSetup> pageSetupAnswer;
    // The default paper of every printer, and whether storing the user's
    // forms succeeds.
    int defaultPaper = 9;
    bool formsWritable = true;

    int defaultPaperSize(const QString &printer) const override;
    // The paper names of every printer's driver (unset: the predefined forms').
    std::optional<QStringList> driverPapers;
    QStringList driverPaperNames(const QString &printer) const override;
    // Printers whose driver takes only the predefined forms' sizes (a PDF
    // file is always written at the page's own size: this only answers
    // takesPaperSize).
    QStringList withoutCustomSizes;
    bool takesPaperSize(const QString &printer, const QSizeF &portraitTwips) const override;

protected:
    bool saveUserForms(const QList<PaperForm> &forms) override;

private:
    QString dir_;
    QList<Printer> printers_;
    QString default_;
    QList<Job> jobs_;
    int printDialogs_ = 0;
    int pageSetups_ = 0;
};

// The catalogue in use (never null): the system's unless one was set.
PrinterCatalog &printers();
// Passing nullptr restores the system catalogue. The caller keeps ownership.
void setPrinters(PrinterCatalog *catalog);

// Sets a catalogue for the lifetime of the object (tests).
class ScopedPrinters {
public:
    explicit ScopedPrinters(PrinterCatalog *catalog) : previous_(&printers()) { setPrinters(catalog); }
    ~ScopedPrinters() { setPrinters(previous_); }
    ScopedPrinters(const ScopedPrinters &) = delete;
    ScopedPrinters &operator=(const ScopedPrinters &) = delete;

private:
    PrinterCatalog *previous_;
};

} // namespace tw::print
