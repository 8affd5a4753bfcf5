#pragma once
#include "datatables/field_kind.h"
#include "platform/xls/workbook.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tw::db {
class RecordSet;
}

// The rules of the import wizard apart from its window: the target it
// writes into, the loaded workbook with its column titles and current
// sheet, the column list, matching by name and the import run with its
// report lines.
namespace tw::datatables {

inline const QString kActDataTable = QStringLiteral("资料表");
inline const QString kActRegister = QStringLiteral("票据查询");
inline const QString kActEntry = QStringLiteral("数据录入");
inline const QString kNoSource = QStringLiteral("<无>");
inline const QString kSerialTitle = QStringLiteral("序号");
inline const QString kMsgOpenFailed = QStringLiteral("打开文件失败！");

struct TargetField {
    QString name;
    FieldKind kind = FieldKind::Text;
};

// Where an import writes: the record set of the calling window. Rows are
// written to the caller's batch only; its own save reaches the database.
class ImportTarget {
public:
    virtual ~ImportTarget() = default;
    virtual std::vector<TargetField> fields() const = 0;
    virtual int rowCount() const = 0;
    virtual void deleteAll() = 0;
    // Appends a row with the target's own defaults; it becomes the row
    // that setValue writes and dropRow removes.
    virtual void addRow() = 0;
    // Throws db::DbError when the field refuses the text.
    virtual void setValue(const QString &field, const QString &text) = 0;
    virtual void dropRow() = 0;
    // Around a run (the entry window hides its grid meanwhile).
    virtual void beginRun() {}
    virtual void endRun() {}
};

// A record set as target (data-table and register windows): the rows
// deleted are those `rows` lists when given (the rows the window shows),
// else every row; a new row has its second field Null.
class RecordSetTarget : public ImportTarget {
public:
    explicit RecordSetTarget(db::RecordSet &rs, std::function<std::vector<int>()> rows = {});
    // Why a field refuses a text by the field's meaning (a number past the
    // range of its column), empty when it takes it; setValue throws the
    // reason as a db::DbError.
    using Check = std::function<QString(const QString &field, const QString &text)>;
    void setCheck(Check check) { check_ = std::move(check); }
    std::vector<TargetField> fields() const override;
    int rowCount() const override;
    void deleteAll() override;
    void addRow() override;
    void setValue(const QString &field, const QString &text) override;
    void dropRow() override;

private:
    db::RecordSet &rs_;
    std::function<std::vector<int>()> rows_;
    Check check_;
    int row_ = -1;
};

// Spreadsheet column letters: 1 -> A, 26 -> Z, 27 -> AA, 256 -> IV.
QString columnLetters(int column);

struct MappingRow {
    QString target; // 表格列名
    QString source; // 工作表列名, empty for none
};

struct ImportRange {
    int first = 1;
    int last = 0;
};

class ImportCore {
public:
    enum class Open { NoFile, Bad, Loaded };

    QString actForm;
    std::vector<MappingRow> mapping;

    // Loads every sheet, letter titles, the first sheet current.
    Open openWorkbook(const QString &path);
    bool loaded() const { return book_.has_value(); }
    // Ticked: the sheet becomes current, its row 1 becomes its titles and
    // is taken out. Unticked: the workbook is read again from the path.
    Open applyTitleRow(bool ticked, int sheet);

    int sheetCount() const { return book_ ? int(book_->sheets.size()) : 0; }
    const xls::Sheet *sheet(int index) const;
    QStringList titles(int index) const;
    int currentSheet() const { return current_; }
    // The sheet on display is the current sheet.
    void setCurrentSheet(int index);
    int lastDataRow() const;    // of the current sheet
    // "<无>" and the current sheet's titles.
    QStringList sourceItems() const;

    // The first column of the current sheet whose title is the source and
    // whose cell in the row is not empty; 0 for none.
    int sourceColumn(const QString &source, int row) const;
    // Whether column 1 of the current sheet is a line-number column: titled
    // 序号 on a sheet with a title row, or holding 1, 2, 3 … down every data
    // row of a sheet without one.
    bool firstColumnIsSerial() const;
    // Fills each mapping row's source with the equal title; for 数据录入 a
    // line-number column 1 is passed over.
    void matchColumnNames();
    // The current sheet has no title row yet, no title names a mapping
    // row, but its first row does: the row is a header, not data.
    bool firstRowNamesTargets() const;

    // Replaces or appends rows first..last of the current sheet; report
    // lines are added to `lines`; `progress` gets (value, maximum).
    void run(ImportTarget &target, ImportRange range, bool replace, QStringList &lines,
             const std::function<void(int, int)> &progress = {});

private:
    bool checksTypes() const { return actForm == kActRegister || actForm == kActEntry; }

    QString path_;
    std::optional<xls::Workbook> book_;
    std::vector<QStringList> titles_;
    std::vector<bool> titled_; // titles taken from the sheet's first row
    int current_ = 0;
};

} // namespace tw::datatables
