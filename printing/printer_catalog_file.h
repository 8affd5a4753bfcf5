#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The printer catalogue beside the program ("内置打印机参数.mdb"): known
// calibration margins of printer models. It is read when it is a Jet file
// (a Jet catalogue) or an SQLite file holding the table
// 内置打印机参数; a missing file, a file of another kind, one that cannot
// be read or one without the table counts as no catalogue.
namespace tw::printing {

inline const QString kCatalogFileName = QStringLiteral("内置打印机参数.mdb");

struct CatalogModel {
    qint64 id = 0;        // > 0
    QString name;         // 打印机名称
    double top = 0;       // 物理顶边距, mm
    double left = 0;      // 物理左边距, mm
    QByteArray picture;   // 打印机图片
    QString baffle;       // 档板位置
};

class PrinterCatalogFile {
public:
    using Models = std::vector<CatalogModel>;

    // The catalogue at a path (default: beside the program); nullopt when
    // there is none to read.
    static std::optional<PrinterCatalogFile> open(const QString &path = {});

    // Every model, ordered by name.
    const std::vector<CatalogModel> &models() const { return models_; }
    std::optional<CatalogModel> model(qint64 id) const;

private:
    std::vector<CatalogModel> models_;
};

} // namespace tw::printing
