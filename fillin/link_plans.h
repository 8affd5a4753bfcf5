#pragma once
#include "platform/db.h"
#include "templates/template_record.h"
#include "templates/template_store.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace tw::core {
class Session;
}

// Link plans (table 关联方案): how a bill of a source template fills a new
// bill of a linked template, as pairs of fields held by their keys
// (模板明细ID), so a renamed field keeps its pairs. This module owns the
// table; Frm票据打印_关联方案 edits the plans of one source template.
namespace tw::fillin {

// One row of 关联方案: one field pair of one plan.
struct LinkEntry {
    QString source;          // 原票据
    QString linked;          // 关联票据
    qint64 sourceFieldId = 0; // 原票据控件ID
    qint64 targetFieldId = 0; // 关联目的控件ID
};

// A pair of a plan with its fields looked up now; names and types are
// empty when the field record is gone.
struct PlanPair {
    qint64 sourceId = 0;
    QString sourceName, sourceType;
    qint64 targetId = 0;
    QString targetName, targetType, targetTable; // targetTable: its 关联表名
};

// The linked templates of a source: each 关联票据 once, in the order read.
QStringList linkedTemplates(db::Connection &c, const QString &source);
// The pairs of the plan (source, linked).
std::vector<PlanPair> planPairs(db::Connection &c, const QString &source, const QString &linked);
// The field names a plan can pair: every field but lines, rectangles and
// buttons, ascending.
QStringList pairableFields(db::Connection &c, const QString &templateName);
// Stores the entries, after deleting the plan's stored rows when `replace`,
// in one transaction.
void storePlan(db::Connection &c, const QString &source, const QString &linked, const std::vector<LinkEntry> &entries,
               bool replace);
void deletePlan(db::Connection &c, const QString &source, const QString &linked);

inline const QString kLinkPlansName = QStringLiteral("Frm票据打印_关联方案");
inline const QString kLinkPlansPrefix = QStringLiteral("关联方案 - ");
inline const QString kMsgLinkTypeMismatch = QStringLiteral("关联控件类型不匹配！");
// What a grid cell shows for a pair whose field record is gone.
inline const QString kGoneField = QStringLiteral("<控件已删除>");
// "票据\"<name>\"已设置关联控件，是否覆盖？"
QString overwritePlanQuestion(const QString &linked);
// "确定删除关联方案\"<name>\"吗？"
QString deletePlanQuestion(const QString &linked);

class LinkPlansDialog : public QDialog {
    Q_OBJECT
public:
    // The plans of the source template, captioned "关联方案 - " + its name.
    LinkPlansDialog(core::Session &session, const templates::TemplateName &sourceTemplate, QWidget *parent = nullptr);
    ~LinkPlansDialog() override;

    // Outlive a showing: the result the opener reads, and the flag of an
    // edit of the pairs that 创建关系 has not stored.
    static bool &DialogResult();
    static bool &changed();

    QLabel *LblOld = nullptr;
    QComboBox *CmbNew = nullptr;
    QListWidget *ListBox1 = nullptr;
    QTableWidget *VSFlexGrid1 = nullptr;
    QPushButton *BtnAddRow = nullptr;
    QPushButton *BtnDelRow = nullptr;
    QPushButton *BtnNew = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    QString source() const { return source_; }
    // The text of a grid cell: the chosen name, empty when none.
    QString cellText(int row, int column) const;
    // Chooses a name in a cell as the user would (an edit of the pairs).
    void chooseCell(int row, int column, const QString &name);

    void CreateLinkRelation();
    void DeleteLinkRelation();

private:
    void activate();
    void chooseLinked();
    void selectInList(const QString &name);
    void listClicked();
    void clearGrid();
    // The grid := the stored pairs of (source, linked).
    void showStoredPairs(const QString &linked);
    // `stored`: a pair read from the plan, whose empty name means its field
    // is gone; otherwise a new, empty row.
    QComboBox *addRow(const QString &sourceName, const QString &targetName, bool stored);
    void fillCell(QComboBox *cell, const QStringList &choices, const QString &name, bool stored);
    void addRowClicked();
    void delRowClicked();
    void okClicked();
    void cancelClicked();

    core::Session &session_;
    db::Connection conn_;
    QString source_;
    QStringList sourceChoices_;
    QStringList targetChoices_;
    bool syncing_ = false;
};

// Shows the dialog for a template, modally; its DialogResult afterwards.
bool runLinkPlans(core::Session &session, const QString &templateName, QWidget *owner);

} // namespace tw::fillin
