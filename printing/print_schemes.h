#pragma once
#include "platform/db.h"

#include <QMarginsF>
#include <QString>
#include <optional>
#include <vector>

// The print schemes of an account set (打印方案表): per installed printer the
// measured calibration margins, the surface's page margins, the default
// flag and the continuous-paper error. At most one row per printer name
// (matched exactly, letter case included) and at most one default row.
namespace tw::printing {

inline const QString kSchemeTable = QStringLiteral("打印方案表");

struct PrintScheme {
    qint64 id = 0;
    QString printer;      // 打印机名称
    bool isDefault = false;
    double top = 10;      // 顶边距, mm from the paper's top edge to the calibration line
    double left = 10;     // 左边距, mm
    bool sideways = false;
    QMarginsF pageMargins{567, 567, 567, 567}; // 左 上 右 下, twips
    double paperError = 0; // 连续纸误差, mm

    // The correction added to every field position (mm): portrait
    // (10 − left, 10 − top), landscape (top − 10, left − 10).
    double offsetX(bool landscape) const { return landscape ? top - 10 : 10 - left; }
    double offsetY(bool landscape) const { return landscape ? left - 10 : 10 - top; }
};

enum class SchemeSave { Inserted, Updated };

class PrintSchemes {
public:
    explicit PrintSchemes(db::Connection &connection) : c_(connection) {}

    int count();
    // Every row in table order.
    std::vector<PrintScheme> all();
    std::optional<PrintScheme> find(const QString &printer);
    std::optional<PrintScheme> defaultScheme();

    // The calibration of a printer: a printer without a row gets a new one
    // that becomes the only default (page margins 567, error 0); a known
    // printer has only its 顶边距 and 左边距 changed. One transaction.
    SchemeSave saveCalibration(const QString &printer, double top, double left);
    // Makes the printer's row the only default; false (nothing changed)
    // when it has no row. One transaction.
    bool setDefault(const QString &printer);
    // Deletes the printer's rows; the number deleted. No other row becomes
    // the default.
    int remove(const QString &printer);
    // The surface's page margins of the printer's scheme (twips); false
    // when it has no row.
    bool setPageMargins(const QString &printer, const QMarginsF &twips);
    // The printer's continuous-paper error (mm); false when it has no row.
    bool setPaperError(const QString &printer, double mm);

private:
    db::Connection &c_;
};

} // namespace tw::printing
