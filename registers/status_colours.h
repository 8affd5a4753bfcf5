#pragma once
#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QTableWidget;

namespace tw::core {
class Session;
}
namespace tw::db {
class Connection;
}

// The status colours (状态属性: six named rows, the position of a row giving
// its role) and their dialog Frm票据管理_状态属性.
namespace tw::registers {

inline const QString kStatusColoursName = QStringLiteral("Frm票据管理_状态属性");

struct StatusColour {
    QString name;  // 状态名称
    QColor colour; // 状态颜色 as red + 256 × green + 65536 × blue
};

// The six defaults by position.
const std::vector<QColor> &defaultStatusColours();
qint64 storedValue(const QColor &colour);

// The rows in stored (ID) order.
std::vector<StatusColour> readStatusColours(db::Connection &c);
// Writes each colour into the row of its name (name and colour as
// parameters), in one transaction; a row without a name writes nothing.
void saveStatusColours(db::Connection &c, const std::vector<StatusColour> &rows);

class FrmStatusColours : public QDialog {
    Q_OBJECT
public:
    // The colour chooser: the colour picked from a start colour, nullopt
    // when cancelled. Tests replace it.
    using Chooser = std::function<std::optional<QColor>(const QColor &start, QWidget *parent)>;

    explicit FrmStatusColours(core::Session &session, QWidget *parent = nullptr);

    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    QTableWidget *grid() const { return grid_; }
    // The colour cell of a row (from 0).
    QColor colourAt(int row) const;

    void chooseColour(int row); // a double-click on a cell of the row
    void RestoreStatusColours(); // 恢复默认值
    void SaveStatusColours();    // 确  定
    // The grid's rows as they stand.
    std::vector<StatusColour> rows() const;

private:
    core::Session &session_;
    QTableWidget *grid_ = nullptr;
    Chooser chooser_;
};

// Registers the dialog for the main window's 设置状态属性.
void registerStatusColoursWindow(core::Session &session);

} // namespace tw::registers
