/*
 * Generates a batch of bills onto a print surface, one register row to a page. After the typed
 * input is checked and the rows are listed, a BatchRun draws one bill per step through BatchBill.
 * BatchBill reuses the same field controls for every row, so a row must be filled, calculated and
 * drawn before the next is filled. The run keeps the bill number and the paper offset between
 * steps, and runBatchInDialog drives it from a timer so that a cancel can come in between bills.
 */
#include "printing/batch_print.h"

#include "core/register_rows.h"
#include "fields/field_control.h"
#include "fields/simage.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/num_text.h"
#include "platform/paths.h"
#include "platform/print/surface.h"
#include "platform/script/engine.h"
#include "templates/field_record.h"
#include "templates/formula_preamble.h"
#include "templates/template_record.h"

#include <QIcon>
#include <QProgressDialog>
#include <QTimer>
#include <cmath>

namespace tw::printing {

using templates::FieldType;

namespace {

// A whole number as typed ("12", " 3 "); nullopt for anything else.
std::optional<int> typedWholeNumber(const QString &text)
{
    const std::optional<double> n = num::toNumber(text.trimmed());
    // The limit of 1e9 keeps the cast below within the range of int; 2.5 fails because its floor
    // is 2.
    if (!n || *n != std::floor(*n) || std::abs(*n) > 1e9)
        return std::nullopt;
    return int(*n);
}

} // namespace

std::optional<QString> checkBatchInput(const QString &firstText, const QString &lastText, const QString &errorText,
                                       int rowCount)
{
    const std::optional<int> first = typedWholeNumber(firstText);
    if (!first)
        return kMsgFirstRowNotNumber;
    const std::optional<int> last = typedWholeNumber(lastText);
    if (!last)
        return kMsgLastRowNotNumber;
    // Equal rows pass, so 3 to 3 selects a single bill.
    if (*first > *last)
        return kMsgFirstAfterLast;
    // With first not above last already established, the two outer bounds cover both rows. An
    // empty register refuses any pair.
    if (*first < 1 || *last > rowCount)
        return kMsgRowOutOfRange.arg(rowCount);
    if (!num::toNumber(errorText.trimmed()))
        return kMsgErrorNotNumber;
    return std::nullopt;
}

std::vector<int> batchRows(const BatchOptions &options, int rowCount, const std::vector<int> &selRows)
{
    std::vector<int> rows;
    switch (options.range) {
    case BatchRange::All:
        for (int r = 0; r < rowCount; ++r)
            rows.push_back(r);
        break;
    case BatchRange::Part:
        // Clamped to the register and shifted to rows counted from 0: rows 2 to 9 of a register
        // with 4 give 1, 2, 3. If nothing overlaps, the list stays empty.
        for (int r = std::max(options.firstRow, 1); r <= std::min(options.lastRow, rowCount); ++r)
            rows.push_back(r - 1);
        break;
    case BatchRange::Selected:
        // Rows outside the register are dropped; the order and any duplicates stay, so a row
        // listed twice is printed twice.
        for (int r : selRows)
            if (r >= 0 && r < rowCount)
                rows.push_back(r);
        break;
    }
    return rows;
}

// Under the default rounding mode 2 + 0.5 gives 2 and 3 + 0.5 gives 4. The result is the
// whole-number start for the following bill, so fractions are not carried along.
int nextPaperOffset(int offset, double error) { return int(std::nearbyint(offset + error)); }

QString batchProgressText(int billNo, int billCount)
{
    // Multiplied in 64 bits so that a large bill number cannot overflow, and divided with
    // truncation: bill 1 of 8 shows 12. A count of zero gives 0 instead of a division by zero.
    const qint64 percent = billCount > 0 ? qint64(billNo) * 100 / billCount : 0;
    return kBatchProgressStart + QStringLiteral(" %1%").arg(percent);
}

// ---- BatchBill -------------------------------------------------------------

BatchBill::BatchBill(Context context) : c_(std::move(context)), background_(billBackground(c_.templ))
{
    // A grid column names a column of the rows; the first field record of
    // that name (TAB order) is its field. A header that names no column of
    // the rows, or no field, is skipped.
    for (const QString &name : c_.rows.columnNames()) {
        if (!c_.rows.hasColumn(name))
            continue;
        for (int i = 0; i < int(c_.fields.size()); ++i)
            if (c_.fields[std::size_t(i)].name == name) {
                columns_.push_back({name, i});
                break;
            }
    }
    for (int i = 0; i < int(c_.fields.size()); ++i)
        if (std::optional<templates::PreambleField> f = templates::preambleField(c_.fields[std::size_t(i)])) {
            // Both vectors grow together: entry k of preamble_ is the variable of the field at
            // preambleRecords_[k]. RecalcFormulas relies on this when it passes values in and
            // reads them back by position.
            preamble_.push_back(*f);
            preambleRecords_.push_back(i);
        }
}

BatchBill::~BatchBill() = default;

void BatchBill::setPicture(fields::FieldControl *control, int row, const QString &column, const QVariant &value)
{
    // The cast also yields null for a control of another class, which is then left untouched.
    auto *image = qobject_cast<fields::SImage *>(control);
    if (!image)
        return;
    // Both picture sources are cleared, because the control still holds the previous bill's
    // picture.
    if (value.isNull()) {
        image->setImageStream(QVariant());
        // With embed() at 0 the column holds a file path; otherwise it holds the picture itself.
        image->setFilePath(QString());
    } else if (image->embed() == 0) {
        image->setFilePath(db::toText(value));
    } else {
        // The picture bytes of the row, read again from its table by ID.
        const QVariant bytes = c_.connection.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?")
                                                        .arg(db::quoteIdent(column),
                                                             db::quoteIdent(c_.rows.registerTable())),
                                                    {c_.rows.id(row)});
        image->setImageStream(bytes.isNull() ? QVariant() : QVariant(bytes.toByteArray()));
    }
    image->Refresh();
}

void BatchBill::FillFromGridRow(int row)
{
    for (const Column &column : columns_) {
        const templates::FieldRecord &record = c_.fields[std::size_t(column.field)];
        fields::FieldControl *control = c_.find ? c_.find(record.name) : nullptr;
        if (!control)
            continue;
        // A null value is written as empty text rather than skipped, or the previous bill's text
        // would be printed on this one.
        const QVariant value = c_.rows.value(row, column.name);
        if (record.type() == FieldType::Image)
            setPicture(control, row, column.name, value);
        else
            control->setValue(value.isNull() ? QString() : db::toText(value));
    }
}

void BatchBill::RecalcFormulas()
{
    // Without a formula the fields keep the values filled from the row.
    if (c_.templ.formula.isEmpty())
        return;
    // Compiled once: every further bill only sets the field values.
    if (!formula_ || formula_->formula() != c_.templ.formula)
        formula_ = std::make_unique<templates::CompiledFormula>(c_.engine, preamble_, c_.templ.formula,
                                                                templates::NumberRule::ZeroOtherwise);
    QStringList values;
    values.reserve(int(preambleRecords_.size()));
    for (int i : preambleRecords_) {
        fields::FieldControl *control = c_.find ? c_.find(c_.fields[std::size_t(i)].name) : nullptr;
        // A missing control still adds an empty string, since dropping it would shift the later
        // values onto the wrong variables.
        values << (control ? control->value() : QString());
    }
    // On failure no result is written back, and drawRow goes on to print the values as filled.
    if (!formula_->run(values)) {
        ui::warn(script::formulaErrorMessage(c_.engine.error()));
        return;
    }
    // Every field with a variable, read back in field order; the first that
    // fails to read ends the pass.
    for (size_t k = 0; k < preambleRecords_.size(); ++k) {
        const templates::FieldRecord &f = c_.fields[std::size_t(preambleRecords_[k])];
        const std::optional<script::Value> v = formula_->value(int(k));
        // Fields written earlier in this loop keep their new values when a later one fails.
        if (!v) {
            ui::warn(script::formulaErrorMessage(c_.engine.error()));
            return;
        }
        fields::FieldControl *control = c_.find ? c_.find(f.name) : nullptr;
        const QString text = v->toText();
        // Compared first, so a control that already shows the result is not set again.
        if (control && control->value() != text)
            control->setValue(text);
    }
}

void BatchBill::RunBeforePrint()
{
    const QString &code = c_.templ.script;
    // A plain, case-sensitive text search: a script that spells the name differently is neither
    // loaded nor run.
    if (code.isEmpty() || !code.contains(QLatin1String("BeforePrint"), Qt::CaseSensitive))
        return;
    // BeforePrint is run only if the code was accepted; a failure in either call leads to the one
    // warning.
    if (!c_.engine.addCode(code) || !c_.engine.run(QStringLiteral("BeforePrint")))
        ui::warn(script::codeErrorMessage(c_.engine.error()));
}

RenderResult BatchBill::DrawPrt(print::PrintSurface &surface, double printOffsetX, double printOffsetY, int paperOffset)
{
    RenderOptions options;
    options.printOffsetX = printOffsetX;
    options.printOffsetY = printOffsetY;
    options.batch = true;
    options.paperOffset = paperOffset;
    // The field views are built for each bill at this point, after the earlier stages have changed
    // the controls.
    return renderBill(surface, background_, fieldPrintViews(c_.fields, c_.find), options);
}

RenderResult BatchBill::drawRow(print::PrintSurface &surface, int row, double printOffsetX, double printOffsetY,
                                int paperOffset)
{
    // The order matters: the formula reads the filled values, BeforePrint runs on the calculated
    // ones, and drawing comes last to show the changes of all three.
    FillFromGridRow(row);
    RecalcFormulas();
    RunBeforePrint();
    return DrawPrt(surface, printOffsetX, printOffsetY, paperOffset);
}

// ---- BatchRun --------------------------------------------------------------

BatchRun::BatchRun(BatchBill &bill, print::PrintSurface &surface, std::vector<int> rows, const BatchOptions &options,
                   double printOffsetX, double printOffsetY, std::function<bool(print::PrintSurface &)> beginDocument)
    : bill_(bill), surface_(surface), rows_(std::move(rows)), options_(options), printOffsetX_(printOffsetX),
      printOffsetY_(printOffsetY), begin_(std::move(beginDocument))
{
    // startDoc reports nothing here, so the default counts as a successful start.
    if (!begin_)
        begin_ = [](print::PrintSurface &s) {
            s.startDoc();
            return true;
        };
}

bool BatchRun::step()
{
    if (done_)
        return false;
    surface_.setBrushStyle(1);
    // An empty batch counts as finished, although no document is opened and no progress is
    // reported.
    if (rows_.empty()) {
        done_ = finished_ = true;
        return false;
    }
    // Reported before drawing, so the progress names the bill about to be drawn.
    if (onProgress)
        onProgress(*this);
    // The document is opened with the first bill only. If that fails, the run is done but neither
    // finished nor cancelled.
    if (billNo_ == 1 && !begin_(surface_)) {
        done_ = true;
        return false;
    }
    offsets_.push_back(paperOffset_);
    bill_.drawRow(surface_, rows_[std::size_t(billNo_ - 1)], printOffsetX_, printOffsetY_, paperOffset_);
    // The last bill ends the document without a newPage, which would start a page with no bill on
    // it. All bills may be drawn and the run still not count as finished if endDoc fails.
    if (billNo_ == billCount()) {
        finished_ = surface_.endDoc();
        done_ = true;
        return false;
    }
    // Advanced after drawing, so the first bill lies at 0. With an error of 1.5 the first three
    // bills get 0, 2 and 4; on separate sheets the offset stays 0.
    if (options_.continuous)
        paperOffset_ = nextPaperOffset(paperOffset_, options_.paperError);
    surface_.newPage();
    ++billNo_;
    return true;
}

void BatchRun::cancel()
{
    // Makes a late or repeated cancel harmless to a run that is already over.
    if (done_)
        return;
    done_ = true;
    cancelled_ = true;
    // offsets_ gets its first entry just after the document is opened, so a cancel before the
    // first step has nothing to abort.
    if (billNo_ > 1 || !offsets_.empty())
        surface_.abortDoc();
}

// ---- the progress dialog ---------------------------------------------------------

bool runBatchInDialog(BatchRun &run, QWidget *parent)
{
    // The maximum is at least 1, because Qt shows a 0 to 0 range as a busy indicator.
    QProgressDialog dialog(kBatchProgressStart, QStringLiteral("取消"), 0, std::max(run.billCount(), 1), parent);
    dialog.setWindowTitle(kBatchProgressTitle);
    dialog.setWindowIcon(QIcon(paths::binFile(QStringLiteral("PreView.ico"))));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    // The maximum is reached when the last bill is announced, not when it is drawn. With auto
    // close or auto reset on, the dialog would react to that while the bill is still outstanding.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    run.onProgress = [&dialog](const BatchRun &r) {
        dialog.setLabelText(r.progressText());
        dialog.setValue(r.billNo());
    };
    QTimer timer;
    // A zero interval fires whenever the event loop is free, so a click on Cancel is handled
    // between two steps.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        if (!run.step()) {
            timer.stop();
            dialog.accept();
        }
    });
    // The timer is stopped first so that no further tick asks for a bill.
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        timer.stop();
        run.cancel();
    });
    timer.start();
    dialog.exec();
    // The callback refers to the local dialog, while the run belongs to the caller and outlives
    // it.
    run.onProgress = nullptr;
    // If the dialog closed with bills still outstanding, the run is cancelled so that an open
    // document is not left behind.
    if (!run.done())
        run.cancel();
    return run.finished();
}

} // namespace tw::printing
