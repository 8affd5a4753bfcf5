/*
 * Shows categories of named, typed values as a two-column tree with a description label below, and
 * lets the user edit the values in their cells. The categories own the items and the tree rows
 * hold only plain pointers to them, so changes to the model appear once refresh() has rebuilt the
 * rows. A click on a value runs openEditor(), which puts a widget suited to the item's kind into
 * the cell. Typed input then goes through commitEditor(), userEdit() for checking and commit() for
 * conversion, which stores the value and emits valueChanged. editor_ and editing_ describe the one
 * open editor and are set and cleared together.
 */
#include "platform/property_grid/property_sheet.h"

#include "platform/font_text.h"
#include "platform/num_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tw::propgrid {

namespace {

constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kDescriptionHeight = 60;
// Room beside a caption's text in its cell (pixels).
constexpr int kCaptionPadding = 12;

// A plain check box picture for a missing image: 0 unticked, 1 ticked.
QPixmap fallbackCheck(int index)
{
    QPixmap p(13, 13);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(0x1c, 0x51, 0xa0));
    g.setBrush(Qt::white);
    // An outline drawn with a one-pixel pen covers one pixel more than the size given, so 12 by 12
    // fills the 13 by 13 picture exactly.
    g.drawRect(0, 0, 12, 12);
    if (index > 0) {
        g.setPen(QPen(QColor(0x21, 0xa1, 0x21), 2));
        g.drawLine(3, 6, 5, 9);
        g.drawLine(5, 9, 10, 3);
    }
    return p;
}

QColor fromColourNumber(qint64 bgr)
{
    // Red sits in the lowest byte and blue in the third: 0xA0511C gives red 0x1C, green 0x51, blue
    // 0xA0. Higher bits are ignored and the colour is opaque.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

qint64 toColourNumber(const QColor &c)
{
    // The inverse of fromColourNumber() for numbers up to 0xFFFFFF; the alpha of the colour is
    // dropped.
    return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

} // namespace

// The application's events seen while a typing editor is open.
class PropertySheet::EventWatcher : public QObject {
public:
    // The filter's result is Qt's: true swallows the event, false lets it go on. Being an object
    // of its own, the watcher can be put on the whole application and taken off again without
    // touching the filters the sheet itself has on the tree and the multi-line editor.
    EventWatcher(std::function<bool(QObject *, QEvent *)> filter, QObject *parent)
        : QObject(parent), filter_(std::move(filter))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override { return filter_(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> filter_;
};

// ---- items and categories ----

InplaceButton *PropertyItem::button(int id)
{
    for (InplaceButton &b : buttons)
        if (b.id == id)
            return &b;
    return nullptr;
}

InplaceButton &PropertyItem::addButton(int id)
{
    buttons.push_back(InplaceButton{id});
    return buttons.back();
}

void PropertyItem::removeOption(int position)
{
    // Positions count from 1, so option 1 is at index 0; a position out of range changes nothing.
    if (position >= 1 && position <= int(options.size()))
        options.erase(options.begin() + (position - 1));
}

const Option *PropertyItem::chosenOption() const
{
    // The text comparison lets a value stored as the string "2" match an option whose data is the
    // number 2. The first match wins, and the result points into `options`.
    for (const Option &o : options)
        if (o.data == value || o.data.toString() == value.toString())
            return &o;
    return nullptr;
}

QString PropertyItem::displayText() const
{
    switch (kind_) {
    case ItemKind::Option:
        // With kEditList the value is the text itself. Otherwise it is the data of an option,
        // whose caption is shown; a value that matches no option is shown raw.
        if (editFlags != kEditList) {
            const Option *o = chosenOption();
            return o ? o->caption : value.toString();
        }
        return value.toString();
    case ItemKind::Font: {
        // The face, the size and every style the font has.
        const FontText f = FontText::parse(value.toString());
        QStringList parts{f.name, num::numberToText(f.size)};
        const std::pair<bool, const char *> styles[] = {
            {f.bold, "粗体"}, {f.italic, "斜体"}, {f.underline, "下划线"}, {f.strikethrough, "删除线"}};
        for (const auto &[on, caption] : styles)
            if (on)
                parts << QString::fromUtf8(caption);
        return parts.join(QStringLiteral(", "));
    }
    case ItemKind::Decimal:
        // A string can also be converted to double as far as QVariant is concerned, so strings are
        // excluded by type and shown just as they are stored.
        if (value.canConvert<double>() && value.typeId() != QMetaType::QString)
            return num::numberToText(value.toDouble());
        return value.toString();
    case ItemKind::Picture:
        return QString();
    case ItemKind::MultiLine:
        // The cell has room for one line: "a\nb" shows as "a". The editor and the tooltip get the
        // full value.
        return value.toString().section(QLatin1Char('\n'), 0, 0);
    default:
        return value.toString();
    }
}

PropertyItem *PropertyCategory::item(int position) const
{
    // Positions count from 1 here and in removeItem(), while `before` in insertItem() is the
    // number of items that stay in front.
    if (position < 1 || position > itemCount())
        return nullptr;
    return items_[size_t(position - 1)].get();
}

PropertyItem *PropertyCategory::addItem(ItemKind kind, const QString &caption, const QVariant &value)
{
    return insertItem(itemCount(), kind, caption, value);
}

PropertyItem *PropertyCategory::insertItem(int before, ItemKind kind, const QString &caption, const QVariant &value)
{
    auto item = std::make_unique<PropertyItem>();
    item->kind_ = kind;
    item->category_ = this;
    item->caption = caption;
    item->value = value;
    // Out-of-range places go to the nearest end. With three items, 0 inserts first and 3 or more
    // appends; 1 makes the new item number 2.
    before = std::clamp(before, 0, itemCount());
    // The category owns the item through a unique_ptr, so this address stays good while other
    // items come and go, until the item itself is removed.
    PropertyItem *raw = item.get();
    items_.insert(items_.begin() + before, std::move(item));
    return raw;
}

void PropertyCategory::removeItem(int position)
{
    if (position >= 1 && position <= itemCount())
        items_.erase(items_.begin() + (position - 1));
}

// ---- the sheet ----

PropertySheet::PropertySheet(QWidget *parent)
    : QWidget(parent), toColour_(fromColourNumber), fromColour_(toColourNumber)
{
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(2);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setIndentation(12);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own cell editing is off; openEditor() places its widgets in the cells instead.
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Two filters are needed: key presses arrive at the tree itself, resizes of the visible area
    // at its viewport.
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    tree_->header()->setStretchLastSection(true);
    description_ = new QLabel(this);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    description_->setFixedHeight(kDescriptionHeight);
    description_->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tree_, 1);
    layout->addWidget(description_);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *row, QTreeWidgetItem *) {
        // Moving to another row drops the open editor without committing. After a mouse press
        // nothing typed is lost, because the application filter sees the press before the tree
        // does and has committed by then.
        PropertyItem *item = itemOf(row);
        if (item != editing_)
            closeEditor();
        selected_ = item;
        showDescription();
    });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *row, int column) {
        if (column == 1)
            if (PropertyItem *item = itemOf(row))
                openEditor(item);
    });
    leaving_ = new EventWatcher([this](QObject *o, QEvent *e) { return watchEditor(o, e); }, this);
    // Leaving a cell commits what was typed, as Enter does: the keyboard
    // going elsewhere, or a press outside the cell on a widget that takes no
    // focus (the designer's canvas).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // `now` is null when no widget of the application has the focus, for example after
        // switching to another program; the editor then stays open with its text.
        if (now && editor_ && !withinEditor(now))
            leaveEditor();
    });
}

PropertySheet::~PropertySheet() = default;

void PropertySheet::setColourRules(std::function<QColor(qint64)> toColour,
                                   std::function<qint64(const QColor &)> fromColour)
{
    toColour_ = std::move(toColour);
    fromColour_ = std::move(fromColour);
}

void PropertySheet::clear()
{
    // The order matters: closing the editor still reads the edited item, so it must come before
    // the items are destroyed. selected_ is reset so that refresh() has nothing to look for.
    closeEditor();
    selected_ = nullptr;
    categories_.clear();
    refresh();
}

PropertyCategory *PropertySheet::addCategory(const QString &caption)
{
    // The returned pointer stays valid when more categories are added, since only the unique_ptr
    // moves. The tree shows the category after the next refresh().
    categories_.push_back(std::make_unique<PropertyCategory>());
    categories_.back()->caption = caption;
    return categories_.back().get();
}

PropertyCategory *PropertySheet::category(int position) const
{
    if (position < 1 || position > categoryCount())
        return nullptr;
    return categories_[size_t(position - 1)].get();
}

void PropertySheet::refresh()
{
    closeEditor();
    // The old selection is only compared by address with the items that exist now, so an item
    // removed in the meantime is simply not found and the selection ends up empty.
    PropertyItem *keep = selected_;
    // Deleting and adding rows would otherwise run the currentItemChanged handler in the middle of
    // the rebuild. The price is that selected_ and the description must be set by hand at the end.
    const QSignalBlocker block(tree_);
    tree_->clear();
    selected_ = nullptr;
    const QFontMetrics metrics(tree_->font());
    // The widest caption is measured anew on each rebuild for fitColumns(), which must therefore
    // run after this loop.
    captionWidth_ = 0;
    for (const auto &cat : categories_)
        for (const auto &item : cat->items())
            captionWidth_ = std::max(captionWidth_, metrics.horizontalAdvance(item->caption));
    QTreeWidgetItem *current = nullptr;
    for (const auto &cat : categories_) {
        auto *top = new QTreeWidgetItem(tree_, QStringList{cat->caption});
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        top->setFirstColumnSpanned(true);
        // Enabled but not selectable: a category can be expanded and collapsed without being a
        // choice.
        top->setFlags(Qt::ItemIsEnabled);
        for (const auto &item : cat->items()) {
            auto *row = new QTreeWidgetItem(top, QStringList{item->caption, item->displayText()});
            // The row carries the address of its item as an integer; itemOf() turns it back.
            // Category rows get no such data, which is how the two are told apart.
            row->setData(0, kItemRole, QVariant::fromValue(quintptr(item.get())));
            row->setSizeHint(0, QSize(0, item->height));
            row->setToolTip(1, item->value.toString());
            // A read-only item's row is left disabled. userEdit(), pressButton() and openEditor()
            // refuse such an item on their own as well.
            Qt::ItemFlags flags = Qt::ItemIsSelectable;
            if (!item->readOnly)
                flags |= Qt::ItemIsEnabled;
            row->setFlags(flags);
            if (item->kind() == ItemKind::Colour)
                row->setIcon(1, [&] {
                    QPixmap swatch(12, 12);
                    swatch.fill(colour(item->value.toLongLong()));
                    QPainter frame(&swatch);
                    frame.setPen(Qt::gray);
                    frame.drawRect(0, 0, 11, 11);
                    // Painting has to end before the pixmap is handed to the icon, because a
                    // pixmap should not be copied while a painter is active on it.
                    frame.end();
                    return QIcon(swatch);
                }());
            if (item->kind() == ItemKind::Picture) {
                // The value may be a ready pixmap or the bytes of an encoded image. Any other
                // type, or bytes that cannot be decoded, leaves the row without an icon.
                QPixmap picture;
                if (item->value.typeId() == QMetaType::QPixmap)
                    picture = item->value.value<QPixmap>();
                else if (item->value.typeId() == QMetaType::QByteArray)
                    picture.loadFromData(item->value.toByteArray());
                if (!picture.isNull())
                    row->setIcon(1, QIcon(picture));
            }
            if (item.get() == keep)
                current = row;
        }
        top->setExpanded(cat->expanded);
    }
    fitColumns();
    // Needs the finished rows, as it finds each item's row with rowOf().
    placeButtons();
    // With the tree's signals blocked, making the row current does not update selected_, so it is
    // restored here.
    if (current) {
        tree_->setCurrentItem(current);
        selected_ = keep;
    }
    showDescription();
}

void PropertySheet::placeButtons()
{
    for (const auto &cat : categories_)
        for (const auto &item : cat->items()) {
            // Only the button with id 1 can stand in the cell permanently, and only if it asks for
            // showAlways.
            const InplaceButton *b = item->button(1);
            if (!b || !b->showAlways)
                continue;
            QTreeWidgetItem *row = rowOf(item.get());
            auto *button = new QToolButton;
            button->setAutoRaise(b->hyperlink);
            button->setIcon(QIcon(image(b->iconIndex)));
            button->setFixedWidth(std::max(1, b->width));
            button->setEnabled(!item->readOnly);
            button->setStyleSheet(QStringLiteral("QToolButton { text-align: left; border: none; }"));
            // The click handler keeps the item's address. The tree owns the holder and destroys it
            // with the row, so each refresh() makes new buttons for the items of that moment.
            PropertyItem *raw = item.get();
            connect(button, &QToolButton::clicked, this, [this, raw] { pressButton(raw, 1); });
            auto *holder = new QWidget;
            auto *lay = new QHBoxLayout(holder);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->addWidget(button);
            lay->addStretch();
            tree_->setItemWidget(row, 1, holder);
        }
}

void PropertySheet::setImage(int id, const QPixmap &pixmap)
{
    if (id < 0)
        return;
    // Ids are indexes, so a gap is filled with null pixmaps: setting id 3 first makes four
    // entries, and image() answers 0 to 2 with its fallback.
    if (int(images_.size()) <= id)
        images_.resize(size_t(id) + 1);
    images_[size_t(id)] = pixmap;
}

QPixmap PropertySheet::image(int id) const
{
    // A negative id means no picture. Any other id without an image gets the drawn check box,
    // unticked for 0 and ticked for the rest.
    if (id >= 0 && id < int(images_.size()) && !images_[size_t(id)].isNull())
        return images_[size_t(id)];
    return id < 0 ? QPixmap() : fallbackCheck(id);
}

bool PropertySheet::loadImages(const QString &path, int firstId, const QColor &transparent)
{
    QImage strip(path);
    if (strip.isNull() || strip.height() <= 0)
        return false;
    // The strip is cut into squares as high as itself: 64 by 16 gives four images, and 40 by 16
    // gives two with the last 8 pixels left out. A strip narrower than its height still counts as
    // one.
    const int side = strip.height();
    const int count = std::max(1, strip.width() / side);
    for (int i = 0; i < count; ++i) {
        QPixmap p = QPixmap::fromImage(strip.copy(i * side, 0, side, side));
        // Pixels of exactly this colour become see-through; an invalid colour leaves the images as
        // loaded.
        if (transparent.isValid())
            p.setMask(p.createMaskFromColor(transparent, Qt::MaskInColor));
        setImage(firstId + i, p);
    }
    return true;
}

void PropertySheet::fitColumns()
{
    const int width = tree_->viewport()->width();
    // The captions stay whole: the caption column is at least as wide as
    // the widest caption (with the row's indent), unless that would leave
    // the values less than a third.
    const int widest = captionWidth_ + 2 * tree_->indentation() + kCaptionPadding;
    // Example: in a viewport of 300 with a splitter_ of 0.4 the share is 120. A caption 130 wide
    // needs 130 + 24 + 12 = 166 and gets it; one 250 wide needs 286 but is held to 200. A larger
    // splitter_ share wins over both.
    tree_->setColumnWidth(0, std::max(int(width * splitter_), std::min(widest, width * 2 / 3)));
}

int PropertySheet::descriptionHeight() const
{
    return kDescriptionHeight;
}

void PropertySheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void PropertySheet::select(PropertyItem *item)
{
    // An item without a row leaves the selection as it is. The fields are also set here because
    // the tree emits no change when the row is already the current one.
    if (QTreeWidgetItem *row = rowOf(item)) {
        tree_->setCurrentItem(row);
        selected_ = item;
        showDescription();
    }
}

void PropertySheet::showDescription()
{
    if (!selected_) {
        description_->clear();
        return;
    }
    // The label shows rich text, so both texts are escaped to keep a "<" visible. Passing them to
    // one arg() call keeps a "%2" inside the caption from being replaced by the description.
    description_->setText(QStringLiteral("<b>%1</b><br>%2")
                              .arg(selected_->caption.trimmed().toHtmlEscaped(),
                                   selected_->description.toHtmlEscaped()));
}

QTreeWidgetItem *PropertySheet::rowOf(const PropertyItem *item) const
{
    if (!item)
        return nullptr;
    // Searches the two levels of the tree and compares addresses without reading the item. An item
    // added since the last refresh() has no row yet and gives null.
    for (int c = 0; c < tree_->topLevelItemCount(); ++c) {
        QTreeWidgetItem *top = tree_->topLevelItem(c);
        for (int i = 0; i < top->childCount(); ++i)
            if (itemOf(top->child(i)) == item)
                return top->child(i);
    }
    return nullptr;
}

PropertyItem *PropertySheet::itemOf(QTreeWidgetItem *row) const
{
    if (!row)
        return nullptr;
    // A row without the data, such as a category, yields 0 and thus a null pointer.
    return reinterpret_cast<PropertyItem *>(row->data(0, kItemRole).value<quintptr>());
}

// ---- editing ----

bool PropertySheet::userEdit(PropertyItem *item, const QVariant &input)
{
    // Checks input before commit() converts it. False means refused with the value untouched; true
    // means it was passed on, even if the stored value turns out the same. Code items and pictures
    // change by other ways than typing.
    if (!item || item->readOnly || item->editFlags == kEditCheck || item->editFlags == kEditCode
        || item->kind() == ItemKind::Picture)
        return false;
    // A closed list accepts only the exact caption of one of its options, while kEditList takes
    // any text.
    if (item->kind() == ItemKind::Option && item->editFlags != kEditList) {
        const auto it = std::find_if(item->options.begin(), item->options.end(),
                                     [&](const Option &o) { return o.caption == input.toString(); });
        if (it == item->options.end())
            return false;
    }
    // Only text needs this check; input that is already a number goes straight through.
    if ((item->kind() == ItemKind::Number || item->kind() == ItemKind::Decimal) && input.typeId() == QMetaType::QString
        && !num::isNumeric(input.toString()))
        return false;
    commit(item, input);
    return true;
}

void PropertySheet::commit(PropertyItem *item, const QVariant &input)
{
    // Converts the input to the form the item's kind stores. It does not check permissions itself:
    // typed input comes by way of userEdit(), the font and colour dialogs call it directly.
    QVariant v = input;
    switch (item->kind()) {
    case ItemKind::Option:
        if (item->editFlags == kEditList) {
            v = input.toString();
        } else {
            // The caption is what the user sees, the option's data is what gets stored. If
            // captions repeat, the last one's data is taken.
            for (const Option &o : item->options)
                if (o.caption == input.toString())
                    v = o.data;
        }
        break;
    case ItemKind::Number:
    case ItemKind::Decimal: {
        const std::optional<double> n =
            input.typeId() == QMetaType::QString ? num::toNumber(input.toString()) : std::optional<double>(input.toDouble());
        if (!n)
            return;
        double d = *n;
        // Out-of-range numbers are pulled to the limit rather than refused: with limits 0 and 100,
        // "250" becomes 100 and "-5" becomes 0. The lower limit is applied last, so it wins if the
        // two contradict each other.
        if (item->upper && d > *item->upper)
            d = *item->upper;
        if (item->lower && d < *item->lower)
            d = *item->lower;
        if (item->kind() == ItemKind::Number)
            v = qint64(num::roundHalfEven(d));
        else
            v = d;
        break;
    }
    case ItemKind::Colour:
        // A colour from the dialog is turned into a number by the current colour rule; other input
        // is taken as the number itself.
        v = input.typeId() == QMetaType::QColor ? fromColour_(input.value<QColor>()) : input.toLongLong();
        break;
    default:
        v = input.toString();
        break;
    }
    if (v == item->value)
        return; // nothing changed: no notification
    // The value and the cell are brought up to date before the signal, so a handler reads the new
    // state.
    item->value = v;
    if (QTreeWidgetItem *row = rowOf(item))
        row->setText(1, item->displayText());
    emit valueChanged(item); // the handler may rebuild the sheet: item is not touched afterwards
}

bool PropertySheet::pressButton(PropertyItem *item, int id)
{
    if (!item || item->readOnly)
        return false;
    // The code button needs no entry in `buttons`: the item's kEditCode is enough. Any other id
    // must have been added to the item.
    const bool codeButton = id == kCodeButtonId && item->editFlags == kEditCode;
    if (!codeButton && !item->button(id))
        return false;
    emit buttonPressed(item, id);
    return true;
}

void PropertySheet::pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    emit keyDown(key, modifiers);
}

QWidget *PropertySheet::openEditor(PropertyItem *item)
{
    if (!item || item->readOnly || item->editFlags == kEditCheck)
        return nullptr;
    // Sent before the editor is built, so options filled in by the handler are already in the list
    // below.
    if (item->button(kListButtonId))
        emit buttonPressed(item, kListButtonId); // the owner fills the list (or picks a picture) now
    if (item->kind() == ItemKind::Picture)
        return nullptr;
    closeEditor();
    // Looked up only after the signal above, since a handler that refreshes the sheet replaces the
    // rows. Without a row the editor is still made and returned, but not placed in the tree.
    QTreeWidgetItem *row = rowOf(item);
    editing_ = item;
    QWidget *editor = nullptr;
    if (item->kind() == ItemKind::Option || item->editFlags == kEditList) {
        auto *box = new QComboBox;
        // Only an editable list has a line edit, and so an Enter to react to. `activated` comes
        // from the user's choice alone, so presetting the text here commits nothing.
        box->setEditable(item->editFlags == kEditList);
        for (const Option &o : item->options)
            box->addItem(o.caption);
        if (box->isEditable()) {
            box->setEditText(item->value.toString());
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, &PropertySheet::commitEditor);
            connect(box, &QComboBox::activated, this, &PropertySheet::commitEditor);
        } else {
            if (const Option *o = item->chosenOption())
                box->setCurrentText(o->caption);
            connect(box, &QComboBox::activated, this, &PropertySheet::commitEditor);
        }
        editor = box;
    } else if (item->kind() == ItemKind::MultiLine) {
        auto *text = new QPlainTextEdit(item->value.toString());
        // Enter must start a new line here, so the sheet's eventFilter() watches for Ctrl+Enter to
        // commit.
        text->installEventFilter(this);
        editor = text;
    } else if (item->kind() == ItemKind::Font || item->kind() == ItemKind::Colour) {
        // The cell holds just a button; the dialog's result goes directly to commit(), and a
        // cancelled dialog changes nothing.
        auto *pick = new QToolButton;
        pick->setText(QStringLiteral("…"));
        connect(pick, &QToolButton::clicked, this, [this, item] {
            if (item->kind() == ItemKind::Font) {
                bool ok = false;
                const FontText was = FontText::parse(item->value.toString());
                const QFont f = QFontDialog::getFont(&ok, was.toQFont(), this);
                if (ok)
                    commit(item, FontText::fromQFont(f, was.name).toString());
            } else {
                const QColor c = QColorDialog::getColor(colour(item->value.toLongLong()), this);
                if (c.isValid())
                    commit(item, c);
            }
        });
        editor = pick;
    } else {
        auto *line = new QLineEdit(item->displayText());
        connect(line, &QLineEdit::returnPressed, this, &PropertySheet::commitEditor);
        if (item->editFlags == kEditCode) {
            line->setReadOnly(true); // edited through its button only
            auto *holder = new QWidget;
            auto *lay = new QHBoxLayout(holder);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->addWidget(line, 1);
            auto *dots = new QToolButton;
            dots->setText(QStringLiteral("…"));
            // What the button chose shows in the open cell at once.
            connect(dots, &QToolButton::clicked, this, [this, item, shown = QPointer<QLineEdit>(line)] {
                // The handler may close the editor or rebuild the sheet. The QPointer turns null
                // if the line is gone, and the item is read only while it is still the one being
                // edited.
                pressButton(item, kCodeButtonId);
                if (shown && editing_ == item && editor_)
                    shown->setText(item->displayText());
            });
            lay->addWidget(dots);
            editor = holder;
        } else {
            editor = line;
        }
    }
    // Must be set before committedOnLeaving() is asked, which looks at editor_, and before the
    // focus moves, so that the focus handler recognises the new widget as the editor.
    editor_ = editor;
    if (row)
        tree_->setItemWidget(row, 1, editor);
    // The filter sees every event of the application, so it is installed only while there is typed
    // input to commit; closeEditor() removes it.
    if (committedOnLeaving())
        qApp->installEventFilter(leaving_);
    editor->setFocus();
    return editor;
}

bool PropertySheet::committedOnLeaving() const
{
    // Picker buttons and the read-only code cell give false, since they hold no typed text. With
    // no editor open the casts give null and the answer is false too.
    if (auto *line = qobject_cast<QLineEdit *>(editor_))
        return !line->isReadOnly();
    return qobject_cast<QPlainTextEdit *>(editor_) || qobject_cast<QComboBox *>(editor_);
}

bool PropertySheet::withinEditor(const QObject *o) const
{
    // Across windows too: an editor's own pop-up (a list's drop-down) is
    // still the editor.
    for (; o; o = o->parent())
        if (o == editor_)
            return true;
    return false;
}

void PropertySheet::leaveEditor()
{
    if (editor_ && committedOnLeaving())
        commitEditor();
}

bool PropertySheet::watchEditor(QObject *watched, QEvent *event)
{
    if (!editor_)
        return false;
    // Qt delivers a press to the native window object first, which is not a widget and not inside
    // the editor. Without the isWidgetType() test a click within the editor itself would commit
    // and close it.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !withinEditor(watched)) {
        leaveEditor(); // the press goes on to whatever it was meant for
        return false;
    }
    if (event->type() == QEvent::KeyPress && withinEditor(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape alone cancels: the cell shows its stored value again. An
        // open drop-down closes first, by its own Escape.
        const auto *box = qobject_cast<QComboBox *>(editor_);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier
            && !(box && box->view() && box->view()->isVisible())) {
            closeEditor();
            // Swallowed, so that the same Escape does not also close a dialog around the sheet.
            return true;
        }
    }
    return false;
}

void PropertySheet::commitEditor()
{
    if (!editing_ || !editor_)
        return;
    // Kept in a local because closeEditor() clears editing_ before the input is used.
    PropertyItem *item = editing_;
    // findChild() looks only below editor_: it finds the line inside a holder, while a bare line
    // edit is caught by the second cast. A picker button has no text to read, so nothing happens.
    QVariant input;
    if (auto *box = qobject_cast<QComboBox *>(editor_))
        input = box->currentText();
    else if (auto *text = qobject_cast<QPlainTextEdit *>(editor_))
        input = text->toPlainText();
    else if (auto *line = editor_->findChild<QLineEdit *>(); line || qobject_cast<QLineEdit *>(editor_))
        input = (line ? line : qobject_cast<QLineEdit *>(editor_))->text();
    else
        return;
    // Text is read first, then the editor is closed, then the value is stored: a valueChanged
    // handler may rebuild the sheet and must not find an editor still open. Refused input is
    // dropped and the rows are rebuilt from the stored values.
    closeEditor();
    if (!userEdit(item, input))
        refresh();
}

void PropertySheet::closeEditor()
{
    if (!editor_)
        return;
    // Closes without committing. The members are cleared before the widget is removed, because
    // removal can move the focus and so call the focus handler, which must find no editor and not
    // commit a second time.
    QWidget *editor = editor_;
    PropertyItem *item = editing_;
    editor_ = nullptr;
    editing_ = nullptr;
    qApp->removeEventFilter(leaving_);
    if (QTreeWidgetItem *row = rowOf(item)) {
        tree_->removeItemWidget(row, 1);
        row->setText(1, item->displayText());
        // A multi-line editor made its row tall: the rows are laid out
        // again, and the in-place buttons below move back with them.
        tree_->doItemsLayout();
    } else {
        // No row holds the editor, so it is freed here, and later rather than at once because this
        // can run inside one of the editor's own signals.
        editor->deleteLater();
    }
}

bool PropertySheet::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport can change width without the sheet being resized, for instance when a scroll
    // bar appears.
    if (watched == tree_->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == tree_) {
            // Keys are reported through keyDown and still passed on, so the tree's own navigation
            // keeps working.
            pressKey(key->key(), key->modifiers());
            return false;
        }
        if (editor_ && watched == editor_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ControlModifier)) {
            commitEditor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tw::propgrid
