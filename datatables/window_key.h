#pragma once
#include <QString>

// The key under which a grid keeps its sort order and filter schemes: the
// kind of window (资料表, 票据查询, 票据管理, 批量套打, …) and the data table
// or template it shows; a cashier view has a kind alone. Openers hand it
// over typed; it is never read back out of a caption.
namespace tw::datatables {

inline const QString kDataTableKind = QStringLiteral("资料表");

struct WindowKey {
    QString kind;
    QString name;

    bool isDataTable() const { return kind == kDataTableKind; }
    // The stored form (过滤方案.所属窗体): "kind - name", the kind alone
    // without a name.
    QString text() const { return name.isEmpty() ? kind : kind + QStringLiteral(" - ") + name; }
    friend bool operator==(const WindowKey &, const WindowKey &) = default;
};

} // namespace tw::datatables
