/*
 * Walks the live widget tree and writes what is on screen as lines of JSON, served over a local
 * socket. A client's "dump" line makes the listener call dumpVisibleUi(), which sends each
 * top-level widget through collect(). That recurses parent first, and Dump appends a widget's own
 * line, then the lines of its items, sections, tabs, actions or parts, to one byte array. Those
 * lines repeat the widget's id, so a reader can join them to their widget. Rectangles are written
 * in screen coordinates, those of view items and header sections clipped to the viewport first.
 */
#include "platform/ui_probe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace tw::ui {

namespace {

// Counts cells written, not rows, so a dump that reaches the limit can end in the middle of a row.
constexpr int kMaxItemsPerView = 2000;
constexpr int kMaxColumns = 80;
constexpr int kMaxParts = 300;

// The object's address in hexadecimal: it identifies a widget only while that widget lives. Null
// gives "0", which is what a widget without a parent reports as its parent.
QString idOf(const void *p) { return QString::number(quintptr(p), 16); }

void putRect(QJsonObject &o, const QRect &r)
{
    o[QStringLiteral("x")] = r.x();
    o[QStringLiteral("y")] = r.y();
    o[QStringLiteral("w")] = r.width();
    o[QStringLiteral("h")] = r.height();
}

class Dump {
public:
    QByteArray bytes;

    // Compact JSON escapes line breaks inside strings, so the newline added here is the only one
    // and a reader can split the dump on it.
    void line(const QJsonObject &o)
    {
        bytes += QJsonDocument(o).toJson(QJsonDocument::Compact);
        bytes += '\n';
    }

    QJsonObject base(const QString &kind, QWidget *w)
    {
        QJsonObject o;
        o[QStringLiteral("kind")] = kind;
        o[QStringLiteral("widget")] = idOf(w);
        o[QStringLiteral("win")] = w->window()->windowTitle();
        o[QStringLiteral("winid")] = idOf(w->window());
        return o;
    }

    void widget(QWidget *w)
    {
        QJsonObject o = base(QStringLiteral("widget"), w);
        o[QStringLiteral("cls")] = QString::fromLatin1(w->metaObject()->className());
        o[QStringLiteral("name")] = w->objectName();
        o[QStringLiteral("parent")] = idOf(w->parentWidget());
        // Stacking among its siblings: the higher is drawn over the lower.
        if (QWidget *parent = w->parentWidget())
            o[QStringLiteral("z")] = int(parent->children().indexOf(w));
        o[QStringLiteral("text")] = textOf(w);
        o[QStringLiteral("enabled")] = w->isEnabled();
        o[QStringLiteral("focus")] = w->hasFocus();
        if (w->isWindow()) {
            o[QStringLiteral("window")] = true;
            o[QStringLiteral("active")] = w->isActiveWindow();
            o[QStringLiteral("modal")] = w->isModal();
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
            o[QStringLiteral("checked")] = b->isChecked();
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
            const QString name = a->text(QAccessible::Name);
            if (!name.isEmpty())
                o[QStringLiteral("acc")] = name;
        }
        // A widget's own position is relative to its parent, so its corner (0, 0) is mapped to the
        // screen instead.
        putRect(o, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        line(o);

        // QHeaderView is itself a QAbstractItemView, so it has to be tested first; otherwise
        // headers would be walked as item views.
        if (auto *header = qobject_cast<QHeaderView *>(w))
            headerSections(header);
        else if (auto *view = qobject_cast<QAbstractItemView *>(w))
            viewItems(view);
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            tabItems(tabs);
        else if (auto *menu = qobject_cast<QMenu *>(w))
            menuActions(w, menu->actions(), [menu](QAction *a) { return menu->actionGeometry(a); });
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            menuActions(w, bar->actions(), [bar](QAction *a) { return bar->actionGeometry(a); });
        else
            accessibleParts(w);
    }

private:
    // A password box lists its text masked, never as typed.
    static QString shownText(const QLineEdit &e)
    {
        // NoEcho gives an empty text, so not even the length shows; the other masking modes give
        // one star a character, "abc" as "***".
        switch (e.echoMode()) {
        case QLineEdit::Normal: return e.text();
        case QLineEdit::NoEcho: return {};
        default: return QString(e.text().size(), QLatin1Char('*'));
        }
    }

    static QString textOf(QWidget *w)
    {
        // A window answers with its title whatever its class, so this test stands before those by
        // class.
        if (w->isWindow())
            return w->windowTitle();
        // Texts are passed on as set, mnemonic marks included: a button set to "&Save" is listed
        // as "&Save".
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            return b->text();
        if (auto *l = qobject_cast<QLabel *>(w))
            return l->text();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return shownText(*e);
        if (auto *c = qobject_cast<QComboBox *>(w))
            return c->currentText();
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            return s->text();
        // The cut keeps one long document from swelling the dump; a reader can't take 4000
        // characters for the whole text.
        if (auto *t = qobject_cast<QTextEdit *>(w))
            return t->toPlainText().left(4000);
        if (auto *t = qobject_cast<QPlainTextEdit *>(w))
            return t->toPlainText().left(4000);
        if (auto *g = qobject_cast<QGroupBox *>(w))
            return g->title();
        if (auto *p = qobject_cast<QProgressBar *>(w))
            return QString::number(p->value());
        // An MDI sub-window inside its area is no window to Qt, so its title comes from here and
        // not from the first test.
        return w->windowTitle();
    }

    // Expects a rectangle in viewport coordinates, already clipped by the caller; here it is only
    // moved to the screen.
    void item(QAbstractItemView *view, const QModelIndex &index, const QRect &inViewport)
    {
        QJsonObject o = base(QStringLiteral("item"), view);
        o[QStringLiteral("row")] = index.row();
        o[QStringLiteral("col")] = index.column();
        o[QStringLiteral("text")] = index.data(Qt::DisplayRole).toString();
        const QVariant check = index.data(Qt::CheckStateRole);
        // Written only where the model supplies a check state. A partly checked item reads as
        // false.
        if (check.isValid())
            o[QStringLiteral("checked")] = check.toInt() == Qt::Checked;
        o[QStringLiteral("current")] = view->currentIndex() == index;
        o[QStringLiteral("selected")] = view->selectionModel() && view->selectionModel()->isSelected(index);
        QModelIndex parent = index.parent();
        // Number of ancestors: 0 for a top-level row, 2 for a child of a child.
        o[QStringLiteral("depth")] = [&] {
            int d = 0;
            for (QModelIndex p = parent; p.isValid(); p = p.parent())
                ++d;
            return d;
        }();
        putRect(o, QRect(view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size()));
        line(o);
    }

    void viewItems(QAbstractItemView *view)
    {
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        const QRect area = view->viewport()->rect();
        int emitted = 0;
        // Writes the visible cells of one row; only the row number and parent of the index passed
        // in matter.
        auto emitRow = [&](const QModelIndex &first) {
            const int columns = std::min(model->columnCount(first.parent()), kMaxColumns);
            for (int c = 0; c < columns && emitted < kMaxItemsPerView; ++c) {
                const QModelIndex index = model->index(first.row(), c, first.parent());
                const QRect r = view->visualRect(index);
                // Hidden cells have an empty rectangle and scrolled-out ones miss the viewport.
                // The rest are clipped, so that the middle of the listed rectangle can be clicked:
                // in a viewport 100 wide, a cell at 80 of width 50 is listed as 20 wide.
                if (r.isEmpty() || !r.intersects(area))
                    continue;
                item(view, index, r.intersected(area));
                ++emitted;
            }
        };
        if (auto *tree = qobject_cast<QTreeView *>(view)) {
            // Starts at the row drawn at the top and steps down through the rows as displayed, so
            // collapsed branches are not entered. An empty tree gives an invalid index and no
            // lines.
            for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid() && emitted < kMaxItemsPerView;
                 i = tree->indexBelow(i)) {
                // indexBelow() goes on past the bottom of the viewport, so the walk has to end
                // itself.
                if (tree->visualRect(i).top() > area.bottom())
                    break;
                emitRow(model->index(i.row(), 0, i.parent()));
            }
            return;
        }
        int first = 0;
        int last = model->rowCount() - 1;
        if (auto *table = qobject_cast<QTableView *>(view)) {
            // A table can name its first and last rows on screen, which spares walking a long
            // model. rowAt() gives -1 where no row lies: at the top that becomes 0, at the bottom
            // the model's last row stays the end. Other views try row after row and let emitRow
            // drop what is out of sight.
            first = std::max(0, table->rowAt(0));
            const int bottom = table->rowAt(area.height() - 1);
            if (bottom >= 0)
                last = bottom;
        }
        for (int r = first; r <= last && emitted < kMaxItemsPerView; ++r)
            emitRow(model->index(r, 0));
    }

    void headerSections(QHeaderView *header)
    {
        QAbstractItemModel *model = header->model();
        if (!model)
            return;
        const int count = std::min(header->count(), kMaxColumns);
        for (int i = 0; i < count; ++i) {
            if (header->isSectionHidden(i))
                continue;
            // i is the logical section, the same number as "col" in the item lines, even when the
            // user has moved columns; the position already allows for moving and scrolling.
            const int pos = header->sectionViewportPosition(i);
            const int size = header->sectionSize(i);
            QRect r = header->orientation() == Qt::Horizontal ? QRect(pos, 0, size, header->height())
                                                               : QRect(0, pos, header->width(), size);
            // A section scrolled partly out keeps its visible part: at -30 with size 100 it
            // becomes 0 with size 70.
            r = r.intersected(header->viewport()->rect());
            if (r.isEmpty())
                continue;
            QJsonObject o = base(QStringLiteral("header"), header);
            o[QStringLiteral("section")] = i;
            o[QStringLiteral("text")] = model->headerData(i, header->orientation()).toString();
            putRect(o, QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size()));
            line(o);
        }
    }

    void tabItems(QTabBar *tabs)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            QJsonObject o = base(QStringLiteral("tab"), tabs);
            o[QStringLiteral("index")] = i;
            o[QStringLiteral("text")] = tabs->tabText(i);
            o[QStringLiteral("current")] = tabs->currentIndex() == i;
            o[QStringLiteral("enabled")] = tabs->isTabEnabled(i);
            const QRect r = tabs->tabRect(i);
            putRect(o, QRect(tabs->mapToGlobal(r.topLeft()), r.size()));
            line(o);
        }
    }

    // QMenu and QMenuBar have no common base with actionGeometry(), so the caller passes it in;
    // the rectangle it returns must be in w's coordinates.
    template <typename Geometry>
    void menuActions(QWidget *w, const QList<QAction *> &actions, Geometry geometry)
    {
        for (QAction *a : actions) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QRect r = geometry(a);
            // An action given no space cannot be clicked, so it is not listed.
            if (r.isEmpty())
                continue;
            QJsonObject o = base(QStringLiteral("action"), w);
            o[QStringLiteral("text")] = a->text();
            o[QStringLiteral("enabled")] = a->isEnabled();
            if (a->isCheckable())
                o[QStringLiteral("checked")] = a->isChecked();
            o[QStringLiteral("submenu")] = a->menu() != nullptr;
            putRect(o, QRect(w->mapToGlobal(r.topLeft()), r.size()));
            line(o);
        }
    }

    // Parts a painted widget tells of through its accessible interface
    // (the template tiles, say): children that are no widgets of their own.
    void accessibleParts(QWidget *w)
    {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (!a)
            return;
        const int count = std::min(a->childCount(), kMaxParts);
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *child = a->child(i);
            // A child with an object behind it is left out: child widgets get their own lines
            // through collect().
            if (!child || child->object())
                continue;
            QJsonObject o = base(QStringLiteral("part"), w);
            o[QStringLiteral("index")] = i;
            o[QStringLiteral("text")] = child->text(QAccessible::Name);
            o[QStringLiteral("selected")] = bool(child->state().selected);
            // Accessible rectangles are in screen coordinates already, so unlike the others this
            // one is not mapped.
            putRect(o, child->rect());
            line(o);
        }
    }
};

// A work window under the one on top of a tabbed work area is not seen.
bool coveredInWorkArea(QWidget *w)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(w);
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area || area->viewMode() != QMdiArea::TabbedView)
        return false;
    // Qt keeps child widgets in stacking order, topmost last, so the first visible sub-window from
    // the end is the one on top. With A, B and a hidden C, B is on top and only A counts as
    // covered.
    const QObjectList siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.size() - 1; i >= 0; --i)
        if (auto *other = qobject_cast<QMdiSubWindow *>(siblings[i]); other && other->isVisible())
            return other != w;
    return false;
}

// Leaving a widget out leaves out all below it. Children that are windows, such as dialogs, are
// passed over because topLevelWidgets() lists them too and they would appear twice.
void collect(Dump &dump, QWidget *w)
{
    if (!w->isVisible() || coveredInWorkArea(w))
        return;
    dump.widget(w);
    for (QObject *child : w->children())
        if (auto *cw = qobject_cast<QWidget *>(child); cw && !cw->isWindow())
            collect(dump, cw);
}

} // namespace

// Reads live widgets, so it must run on the GUI thread.
QByteArray dumpVisibleUi()
{
    Dump dump;
    for (QWidget *top : QApplication::topLevelWidgets())
        collect(dump, top);
    return dump.bytes;
}

namespace {

// The socket's path for the signal handler (which may not allocate).
char g_socketPath[4096];

// Ended by a signal: the socket file goes too, then the signal ends the
// program as it would have.
void removeSocketAndEnd(int sig)
{
    ::unlink(g_socketPath);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

void startUiProbe(QObject *owner)
{
    const QString path = qEnvironmentVariable("TW_UI_PROBE");
    if (path.isEmpty())
        return;
    auto *server = new QLocalServer(owner);
    // Only the user running the program may connect. The option takes effect in listen(), so it
    // has to be set before.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a run that ended without cleaning up would make listen() fail.
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qWarning("ui probe: cannot listen at %s", qPrintable(path));
        return;
    }
    const QByteArray socketPath = QFile::encodeName(server->fullServerName());
    // The strict comparison leaves room for the closing zero, which the + 1 copies: 4095 bytes
    // fit, 4096 do not. A longer path gets no handlers, and the signals keep their previous
    // effect. The path is copied before the handlers are installed, so they never see it
    // unfinished.
    if (socketPath.size() < qsizetype(sizeof g_socketPath)) {
        std::memcpy(g_socketPath, socketPath.constData(), size_t(socketPath.size()) + 1);
        struct sigaction action {};
        action.sa_handler = removeSocketAndEnd;
        sigemptyset(&action.sa_mask);
        for (int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &action, nullptr);
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        // One signal may stand for several waiting connections, so all are taken.
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                // A command may arrive in pieces; until its newline is there the bytes stay
                // buffered for the next readyRead.
                if (!socket->canReadLine())
                    return;
                const QByteArray command = socket->readLine().trimmed();
                if (command == "dump")
                    socket->write(dumpVisibleUi());
                // One command a connection: the close tells the client that the dump is complete,
                // and Qt sends what is still buffered first. An unknown command gets an empty
                // answer.
                socket->disconnectFromServer();
            });
        }
    });
}

} // namespace tw::ui
