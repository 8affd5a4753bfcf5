#pragma once
#include "platform/db.h"
#include "templates/online_library.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The window of the online template library: searches the library for a
// text, lists the templates found, shows a template's background picture
// and downloads and imports a template's package into a folder.
namespace tw::templates::online {

inline const QString kWindowCaption = QStringLiteral("云端在线模板");
inline const QString kViewCell = QStringLiteral("查看");
inline const QString kDownloadCell = QStringLiteral("下载");
inline const QString kUpdateCell = QStringLiteral("更新");
inline const QString kRefreshCaption = QStringLiteral("刷  新");
inline const QString kCancelCaption = QStringLiteral("取  消");
inline const QString kBackCaption = QStringLiteral("返  回");

// Columns of the result list (0-based; the picture address is hidden).
enum Column { ColName, ColUpdated, ColLength, ColWidth, ColPicture, ColView, ColDownload, ColumnCount };

// Text colours of the download cell.
inline constexpr QRgb kDownloadColour = 0xFF0080C0; // red 0, green 128, blue 192
inline constexpr QRgb kUpdateColour = 0xFF00FF00;   // pure green
inline constexpr QRgb kClickedColour = 0xFFFF0000;  // red

class LibraryWindow : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        std::function<db::Connection()> openConnection;
        // Where downloaded templates go, how a replaced template and its
        // open windows go: the file import's options.
        ImportOptions import;
        QString server = serverAddress();
        bool utf8 = sendsUtf8();
    };
    explicit LibraryWindow(Setup setup, QWidget *parent = nullptr);
    ~LibraryWindow() override;

    QString FindText; // the search text, set before load()

    // Opens the connection, lays out the list and sends the first search.
    // False (shown) when the account set cannot be opened.
    bool load();
    // 刷  新: empties the list and searches again (unless a search runs).
    void search();
    // A click on a cell of the list.
    void cellClicked(int row, int column);
    // 取  消 / 返  回.
    void cancelClicked();

    QTableWidget *grid() const { return grid_; }
    QLabel *countLabel() const { return count_; }
    QLabel *pictureView() const { return picture_; }
    QPushButton *refreshButton() const { return refresh_; }
    QPushButton *cancelButton() const { return cancel_; }
    LibraryClient *client() const { return client_; }
    bool pictureShown() const;

protected:
    void done(int result) override;

private:
    void showReply(const SearchReply &reply);
    void showList(bool list);
    void setDownloadCell(int row, const QString &text, QRgb colour);

    Setup setup_;
    db::Connection conn_;
    LibraryClient *client_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QLabel *count_ = nullptr;
    QLabel *picture_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QPushButton *refresh_ = nullptr;
    QPushButton *cancel_ = nullptr;
    int downloadRow_ = -1;
    QString downloadWas_; // the cell's text before the click
};

} // namespace tw::templates::online
