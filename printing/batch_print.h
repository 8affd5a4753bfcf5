#pragma once
#include "printing/bill_render.h"
#include "printing/field_print_view.h"
#include "templates/formula_preamble.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tw::core {
class RegisterRowSource;
}
namespace tw::db {
class Connection;
}
namespace tw::script {
class Engine;
}
namespace tw::templates {
struct TemplateRecord;
}
namespace tw::print {
class PrintSurface;
}

// Batch printing apart from its window: one bill per chosen register row,
// filled into the window's field controls, calculated by the template
// formula and BeforePrint, and drawn one bill a page; on continuous paper
// every further bill lies lower by the accumulated paper error.
namespace tw::printing {

inline const QString kBatchProgressTitle = QStringLiteral("生成连续套打");
inline const QString kBatchProgressStart = QStringLiteral("正在生成...");
inline const QString kMsgFirstRowNotNumber = QStringLiteral("起始行须为数字！");
inline const QString kMsgLastRowNotNumber = QStringLiteral("终止行须为数字！");
inline const QString kMsgFirstAfterLast = QStringLiteral("起始行须小于终止行！");
inline const QString kMsgRowOutOfRange = QStringLiteral("行号须在1至%1之间！");
inline const QString kMsgErrorNotNumber = QStringLiteral("微调须为数字！");

enum class BatchRange { All = 0, Part = 1, Selected = 2 };

// The options of a run as the window holds them.
struct BatchOptions {
    BatchRange range = BatchRange::All;
    int firstRow = 1, lastRow = 1; // "部分", counted from 1
    bool continuous = false;       // "连续纸"
    double paperError = 0;         // mm per bill, continuous paper only
    bool pausePerPage = false;     // "每页停顿准备进纸"
};

// The row texts of "部分" and the error text, checked in this order: the
// first and the last row must be whole numbers, the first not above the
// last, both within 1..rowCount; the error a number. The message of the
// first failure, nullopt when all pass.
std::optional<QString> checkBatchInput(const QString &firstText, const QString &lastText, const QString &errorText,
                                       int rowCount);

// The register rows of a run's bills, in bill order (rows counted from 0):
// every row; rows first..last; the first row of every selection block in
// block order.
std::vector<int> batchRows(const BatchOptions &options, int rowCount, const std::vector<int> &selRows);

// The offset of the next bill: offset + error, halves to the even whole
// millimetre.
int nextPaperOffset(int offset, double error);

// "正在生成... 12%": the whole part of billNo / billCount × 100.
QString batchProgressText(int billNo, int billCount);

// The per-bill steps over the window's fields: FillFromGridRow,
// RecalcFormulas, RunBeforePrint and the batch render pass. Messages of a
// failing formula or script go through the message service; the bill is
// still completed.
class BatchBill {
public:
    struct Context {
        const templates::TemplateRecord &templ;
        const std::vector<templates::FieldRecord> &fields; // TAB order
        ControlFinder find;
        script::Engine &engine;
        const core::RegisterRowSource &rows;
        db::Connection &connection; // picture bytes are read again by ID
    };
    explicit BatchBill(Context context);
    ~BatchBill();

    void FillFromGridRow(int row);
    void RecalcFormulas();
    void RunBeforePrint();
    RenderResult DrawPrt(print::PrintSurface &surface, double printOffsetX, double printOffsetY, int paperOffset);
    // The four in order.
    RenderResult drawRow(print::PrintSurface &surface, int row, double printOffsetX, double printOffsetY,
                         int paperOffset);

    const core::RegisterRowSource &rows() const { return c_.rows; }

private:
    struct Column {
        QString name;
        int field; // index into the field records
    };
    void setPicture(fields::FieldControl *control, int row, const QString &column, const QVariant &value);

    Context c_;
    BillBackground background_;
    std::vector<Column> columns_; // register columns that name a field
    std::vector<templates::PreambleField> preamble_; // the fields with a formula variable
    std::vector<int> preambleRecords_;                // their field records
    std::unique_ptr<templates::CompiledFormula> formula_; // the template's formula, compiled
};

// One generation run: step() draws one bill, starting the document with
// the first and ending it with the last. Cancel between steps abandons
// the document (a straight job is aborted and its output removed).
class BatchRun {
public:
    // beginDocument starts the document on the surface (the preview's
    // startDoc by default; a print job opens a straight job); false when
    // it could not, which ends the run as failed.
    BatchRun(BatchBill &bill, print::PrintSurface &surface, std::vector<int> rows, const BatchOptions &options,
             double printOffsetX, double printOffsetY, std::function<bool(print::PrintSurface &)> beginDocument = {});

    // Draws the next bill; false once the run is over.
    bool step();
    void cancel();

    int billCount() const { return int(rows_.size()); }
    int billNo() const { return billNo_; }
    int paperOffset() const { return paperOffset_; }
    // The paper offset each drawn bill got, in bill order.
    const std::vector<int> &offsets() const { return offsets_; }
    QString progressText() const { return batchProgressText(billNo_, billCount()); }
    bool done() const { return done_; }
    // Every bill drawn and the document ended well.
    bool finished() const { return finished_; }
    bool cancelled() const { return cancelled_; }
    // Called before every bill with the run (progress text and position).
    std::function<void(const BatchRun &)> onProgress;

private:
    BatchBill &bill_;
    print::PrintSurface &surface_;
    std::vector<int> rows_;
    BatchOptions options_;
    double printOffsetX_, printOffsetY_;
    std::function<bool(print::PrintSurface &)> begin_;
    int billNo_ = 1;
    int paperOffset_ = 0;
    std::vector<int> offsets_;
    bool done_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
};

// Runs a run inside the progress dialog "生成连续套打" (one bill per 0 ms
// tick, Cancel honoured between bills); true when every bill was drawn.
// The print jobs run it through PrintingLink::runBatchProgress, where tests
// put a runner of their own in its place.
bool runBatchInDialog(BatchRun &run, QWidget *parent);

} // namespace tw::printing
