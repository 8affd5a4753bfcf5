#pragma once
#include "datatables/import_core.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

// The import wizard "导入数据" (Frm公共_导入): page 1 the file and its
// sheets, page 2 the range, the way and the column mapping, page 3 the
// report of the run. The caller names its kind (ActForm), hands over its
// target and lists its target columns; ResultDlg is -1 once a run ended.
namespace tw::datatables {

inline const QString kImportWindowName = QStringLiteral("Frm公共_导入");

class FrmImport : public QDialog {
    Q_OBJECT
public:
    FrmImport(const QString &actForm, ImportTarget *target, QWidget *parent = nullptr);

    QString ActForm;
    int ResultDlg = 0;

    // The caller's mapping rows, in order (表格列名; 工作表列名 empty).
    void setTargetColumns(const QStringList &names);

    // ---- what the user does ------------------------------------------------------
    void pickFile();                       // the "..." button
    void setFilePath(const QString &path); // typing into the path box
    void setTitleRow(bool ticked);         // 第一行包含列标题
    void showSheet(int index);             // a sheet tab
    void next();                           // 下一步
    void back();                           // 上一步
    void matchColumns();                   // 匹配列名
    void chooseAll(bool all);              // 全部 / 部分
    void chooseReplace(bool replace);      // 覆盖导入 / 追加导入
    void setRange(int first, int last);
    // Chooses a source in the mapping grid (row from 0), then moves on as
    // the user does, so that a chosen "<无>" empties.
    void chooseSource(int row, const QString &text);

    // ---- what it shows ----------------------------------------------------------
    int page() const;                    // 1..3
    bool nextEnabled() const;
    QString nextCaption() const;
    bool backVisible() const;
    bool matchVisible() const;
    QStringList sheetTitles(int sheet) const;
    int sheetCount() const;
    int currentSheet() const { return core_.currentSheet(); }
    QStringList sourceItems() const { return core_.sourceItems(); }
    QStringList sources() const;          // 工作表列名 of the mapping rows
    std::pair<int, int> range() const;
    int rangeMaximum() const;
    bool partEnabled() const;
    QStringList reportLines() const;

private:
    void OpenWorkbook();
    void BuildColumnMap();
    void fillSheetView();
    void placeSheetView(int page);
    void RunImportStep();
    void runImport();
    void mappingCellMoved(int row, int column, int previousRow, int previousColumn);

    ImportCore core_;
    ImportTarget *target_;
    QStackedWidget *pages_ = nullptr;
    QLineEdit *path_ = nullptr;
    QToolButton *browse_ = nullptr;
    QCheckBox *titleRow_ = nullptr;
    QLabel *sheetsNote_ = nullptr;
    QTabWidget *sheets_ = nullptr;
    QVBoxLayout *sheetPlace1_ = nullptr;
    QVBoxLayout *sheetPlace2_ = nullptr;
    QRadioButton *all_ = nullptr;
    QRadioButton *part_ = nullptr;
    QGroupBox *partBox_ = nullptr;
    QSpinBox *first_ = nullptr;
    QSpinBox *last_ = nullptr;
    QRadioButton *replace_ = nullptr;
    QRadioButton *append_ = nullptr;
    QTableWidget *mapping_ = nullptr;
    QListWidget *report_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *match_ = nullptr;
    QPushButton *back_ = nullptr;
    QPushButton *next_ = nullptr;
    QPushButton *cancel_ = nullptr;
    bool reloading_ = false;
};

} // namespace tw::datatables
