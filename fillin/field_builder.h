#pragma once
#include "templates/field_controls.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace tw::db {
class Connection;
class RecordSet;
} // namespace tw::db
namespace tw::fields {
class ControlItems;
}

// AddCtl: the field records of a template become the live controls of a
// bill on its page, one control per record, named after the field.
namespace tw::fillin {

inline const QString kLimitWarning = QStringLiteral("模板只允许一个控件设置限额！");
inline const QString kNoLimit = QStringLiteral("<无>");

// 金额 -> 金额_Name, and back.

// The places of an amount, 十亿 (0) … 分 (11).
const QStringList &amountPlaces();
// The limit box's entries for an amount field of highest place max and
// lowest place min: "<无>", then every place from max to min.
QStringList limitEntries(int max, int min);

// How the fields are built. The fill-in window uses everything; the batch
// window builds without the event router, the limit box, the amount
// fields' ZeroStyle and the stacking pass.
struct BuildOptions {
    bool router = true;
    bool limitBox = true;
    bool moneyZeroStyle = true;
    bool stacking = true;

    static BuildOptions fillIn() { return {}; }
    static BuildOptions batch() { return {false, false, false, false}; }
};

// The toolbar's limit box as the build sees it.
class LimitBox {
public:
    virtual ~LimitBox() = default;
    // True once a field has taken the box.
    virtual bool isShown() const = 0;
    // Shows the label and the box with these entries, the first selected.
    virtual void show(const QStringList &entries) = 0;
};

class FieldBuilder {
public:
    FieldBuilder(QWidget *page, BuildOptions options, fields::ControlItems *router = nullptr,
                 LimitBox *limitBox = nullptr);

    // Builds every record, from the last to the first, then stacks them
    // from the first to the last. A record whose type is none of the
    // twelve captions gets no control. Returns the controls made, in the
    // order of making.
    std::vector<QWidget *> build(const db::RecordSet &records);

    // The field whose amount control took the limit box; empty when none.
    QString limitField() const { return limitField_; }

private:
    QWidget *buildOne(const db::RecordSet &records, int row);
    void takeLimitBox(QWidget *control, const QString &fieldName);
    void stack(const db::RecordSet &records);
    void orderTabs();

    QWidget *page_;
    BuildOptions options_;
    fields::ControlItems *router_;
    LimitBox *limitBox_;
    QString limitField_;
    struct TabEntry {
        int index;
        QPointer<QWidget> control;
    };
    std::vector<TabEntry> tabs_;
};

} // namespace tw::fillin
