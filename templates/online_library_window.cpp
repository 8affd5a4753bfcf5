/*
 * Runs a modal dialog that lists templates found in an online library, previews a template's
 * picture and imports a downloaded package. The constructor wires the client's signals, so
 * requests leave through client_ and their results come back later as signals that fill the grid,
 * the picture label or a download cell. load() has to come before use, because it opens the
 * connection that showReply() and the import work with and then sends the first search. A
 * download's outcome finds its cell through downloadRow_ and downloadWas_, which cellClicked()
 * sets before the request goes out.
 */
#include "templates/online_library_window.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "templates/template_record.h"

#include <QCursor>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tw::templates::online {

namespace {
// At 96 dpi a pixel is 15 twips, so 600 / 15 = 40.
constexpr int kRowHeightPixels = 40; // 600 twips
// Counted from the moment the search is sent, not from its reply, so the bar just flashes.
constexpr int kProgressHideMs = 100;
} // namespace

// setup is moved into setup_ first, so the body has to read setup_; the parameter is left
// moved-from.
LibraryWindow::LibraryWindow(Setup setup, QWidget *parent) : QDialog(parent), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("Frm票据打印_在线模板"));
    setWindowTitle(kWindowCaption);
    setModal(true);

    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(QStringLiteral("fpSpread1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("票据模板名称"), QStringLiteral("更新日期"),
                                      QStringLiteral("长(mm)"), QStringLiteral("宽(mm)"), QString(),
                                      QStringLiteral("背景图片"), QStringLiteral("下载")});
    // Hidden but still filled: cellClicked() reads the row's address back from this column, so the
    // grid is the sole store of it here.
    grid_->setColumnHidden(ColPicture, true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeightPixels);
    grid_->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    // Without mouse tracking Qt emits cellEntered just while a button is held, and the hand would
    // not appear on plain hovering.
    grid_->setMouseTracking(true);
    // The view and download cells show a hand: the cursor beside the
    // program when there is one, else the system's.
    const QString handFile = paths::binFile(QStringLiteral("hand.cur"));
    const QPixmap hand = QFile::exists(handFile) ? QPixmap(handFile) : QPixmap();
    // A cursor file that exists but cannot be decoded also gives a null pixmap, and so falls back
    // to the system's hand. The hot spot is the top left corner.
    const QCursor handCursor = hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 0, 0);
    connect(grid_, &QTableWidget::cellEntered, this, [this, handCursor](int, int column) {
        if (column == ColView || column == ColDownload)
            grid_->viewport()->setCursor(handCursor);
        else
            grid_->viewport()->unsetCursor();
    });
    connect(grid_, &QTableWidget::cellClicked, this, &LibraryWindow::cellClicked);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("WebBrowser1"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setWordWrap(true);
    picture_->hide();

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    // An equal minimum and maximum of 0 turns the bar into a busy indicator without a percentage.
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(200);
    progress_->hide(); // busy only while a search is being sent
    count_ = new QLabel(kCountPrefix, this);
    count_->setObjectName(QStringLiteral("Label1"));
    refresh_ = new QPushButton(kRefreshCaption, this);
    refresh_->setObjectName(QStringLiteral("BtnOK"));
    // Buttons in a QDialog are auto-default unless told otherwise; this keeps Enter from pressing
    // one by accident.
    refresh_->setAutoDefault(false);
    cancel_ = new QPushButton(kCancelCaption, this);
    cancel_->setObjectName(QStringLiteral("BtnCancel"));
    cancel_->setAutoDefault(false);
    connect(refresh_, &QPushButton::clicked, this, &LibraryWindow::search);
    connect(cancel_, &QPushButton::clicked, this, &LibraryWindow::cancelClicked);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(count_);
    bottom->addWidget(progress_);
    bottom->addStretch();
    bottom->addWidget(refresh_);
    bottom->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    // Grid and picture have the same stretch, but showList() shows one at a time, and the visible
    // one takes all the room above the buttons.
    layout->addWidget(grid_, 1);
    layout->addWidget(picture_, 1);
    layout->addLayout(bottom);
    resize(720, 480);

    client_ = new LibraryClient(setup_.server, this);
    connect(client_, &LibraryClient::searchFinished, this, &LibraryWindow::showReply);
    connect(client_, &LibraryClient::searchFailed, this, [this](const QString &why, bool refused) {
        // A reply given up (too slow, too large) says so; a network failure
        // is the network error.
        ui::msgBox(refused ? why : kMsgNetworkError, ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, this);
    });
    connect(client_, &LibraryClient::downloadProgress, this, [this](const QString &text) {
        setDownloadCell(downloadRow_, text, kClickedColour);
    });
    connect(client_, &LibraryClient::downloadFailed, this, [this](const QString &why, bool refused) {
        // The cell stays red with the text it had before the click and the
        // user is told why nothing was imported: the client's refusal, or
        // the network's error (an address not found, a server's 404).
        setDownloadCell(downloadRow_, downloadWas_, kClickedColour);
        ui::warn(refused ? why : kMsgDownloadFailed + why, this);
    });
    connect(client_, &LibraryClient::packageReady, this, [this](const QString &path) {
        // An empty optional puts back the text from before the click; a value replaces it. The
        // cell stays red both ways.
        const std::optional<QString> cell =
            importDownloadedPackage(conn_, path, setup_.import, this);
        setDownloadCell(downloadRow_, cell.value_or(downloadWas_), kClickedColour);
    });
    connect(client_, &LibraryClient::pictureReady, this, [this](const QByteArray &data) {
        QPixmap pixmap;
        pixmap.loadFromData(data);
        // Pictures are scaled down but not up: 1400x700 in a 700x400 label becomes 700x350, while
        // 300x200 keeps its size. Data that does not decode gives a null pixmap, which skips the
        // scaling and leaves the label blank.
        if (!pixmap.isNull() && (pixmap.width() > picture_->width() || pixmap.height() > picture_->height()))
            pixmap = pixmap.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture_->setPixmap(pixmap);
    });
    connect(client_, &LibraryClient::pictureFailed, this, [this](const QString &why) { picture_->setText(why); });
}

LibraryWindow::~LibraryWindow() = default;

bool LibraryWindow::load()
{
    try {
        conn_ = setup_.openConnection();
    } catch (const db::DbError &e) {
        // Returning here means no search is sent without a connection.
        ui::error(e, this);
        return false;
    }
    search();
    return true;
}

void LibraryWindow::search()
{
    // showReply() appends below the existing rows, so they are removed first. This happens even
    // when a search is already running; its reply then fills the emptied list.
    grid_->setRowCount(0);
    if (client_->searching())
        return;
    // The first search runs while the window loads, before it shows: its
    // messages stand over the window's owner then.
    QWidget *owner = isVisible() || !parentWidget() ? this : parentWidget();
    if (setup_.server.isEmpty()) {
        ui::warn(kMsgNoServer, owner);
        return;
    }
    // False means the request did not start. Failures after that arrive through searchFailed
    // instead.
    if (!client_->search(FindText, setup_.utf8)) {
        ui::msgBox(kMsgNetworkError, ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, owner);
        return;
    }
    progress_->show();
    // With progress_ as the context object, the timer does nothing if the bar is destroyed first.
    QTimer::singleShot(kProgressHideMs, progress_, &QWidget::hide);
}

void LibraryWindow::showReply(const SearchReply &reply)
{
    if (reply.notFound) {
        ui::msgBox(notFoundMessage(FindText), ui::Buttons::OK, ui::Icon::None, ui::kAppTitle, this);
        return;
    }
    for (const FoundTemplate &t : reply.rows) {
        const int row = grid_->rowCount();
        grid_->insertRow(row);
        // The order must follow Column from ColName to ColView, since the index is the column
        // number. ColDownload is left out because setDownloadCell() creates that cell with its
        // colour.
        const QString cells[] = {t.name, t.updated, t.length, t.width, t.picture, kViewCell};
        for (int col = 0; col < ColDownload; ++col)
            grid_->setItem(row, col, new QTableWidgetItem(cells[col]));
        bool exists = false;
        try {
            // Asked once per row, so a failed lookup affects just that row's caption, and the rest
            // are still listed.
            exists = templateExists(conn_, t.name);
        } catch (const db::DbError &) {
            // Unknown: offered as a download; the import asks before replacing.
        }
        setDownloadCell(row, exists ? kUpdateCell : kDownloadCell, exists ? kUpdateColour : kDownloadColour);
    }
    count_->setText(kCountPrefix + QString::number(grid_->rowCount()));
}

void LibraryWindow::setDownloadCell(int row, const QString &text, QRgb colour)
{
    // Ignores a row that is no longer there, for example when the list was emptied while a
    // download was running, and the initial downloadRow_ of -1.
    if (row < 0 || row >= grid_->rowCount())
        return;
    QTableWidgetItem *item = grid_->item(row, ColDownload);
    if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(row, ColDownload, item);
    }
    item->setText(text);
    item->setForeground(QColor(colour));
}

void LibraryWindow::cellClicked(int row, int column)
{
    if (row < 0 || row >= grid_->rowCount())
        return;
    const QTableWidgetItem *address = grid_->item(row, ColPicture);
    const QString picture = address ? address->text() : QString();
    if (column == ColView) {
        showList(false);
        // Clears the previous picture, which would otherwise stay in view until the new one
        // arrives.
        picture_->clear();
        client_->fetchPicture(picture);
    } else if (column == ColDownload) {
        if (client_->downloading())
            return; // one download at a time
        // Row and old text are stored before download() is called, because the progress, failure
        // and import handlers all use them. The check above keeps a second click from overwriting
        // them during a transfer.
        downloadRow_ = row;
        downloadWas_ = grid_->item(row, ColDownload) ? grid_->item(row, ColDownload)->text() : QString();
        grid_->setCurrentCell(row, column);
        setDownloadCell(row, downloadWas_, kClickedColour);
        // False leaves the cell red with its old text.
        if (!client_->download(picture)) // an address that is not followed: red, and why
            ui::warn(badPackageAddressMessage(packageAddress(picture)), this);
    }
}

// Tests the explicit hide flag rather than isVisible(), which would be false for both views as
// long as the window itself is not shown.
bool LibraryWindow::pictureShown() const { return !picture_->isHidden(); }

// Switches between the two views. The cancel button stays visible in both and changes its caption,
// matching what cancelClicked() does in each.
void LibraryWindow::showList(bool list)
{
    grid_->setVisible(list);
    refresh_->setVisible(list);
    count_->setVisible(list);
    picture_->setVisible(!list);
    cancel_->setText(list ? kCancelCaption : kBackCaption);
}

void LibraryWindow::cancelClicked()
{
    if (pictureShown())
        showList(true);
    else
        done(QDialog::Rejected);
}

// Escape and the window's close button also end here, through QDialog's reject(), so transfers are
// stopped whichever way the dialog closes.
void LibraryWindow::done(int result)
{
    // Closing ends every transfer; a package half fetched is thrown away.
    client_->abortAll();
    QDialog::done(result);
}

} // namespace tw::templates::online
