#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// A property sheet: titled categories of property rows, a caption column and
// a value column split at a movable fraction, and a description pane below.
// The sheet knows nothing of what it shows: its owner adds categories and
// items, listens to the signals and writes values back.
namespace tw::propgrid {

// How an item shows and edits its value.
enum class ItemKind {
    Text = 0,      // text
    Number = 1,    // whole number
    Colour = 3,    // colour number (0x00BBGGRR)
    Font = 4,      // a font text
    Decimal = 5,   // number with fraction
    Picture = 7,   // a picture (QPixmap or image file bytes), shown, not typed
    Option = 8,    // the data of the chosen option
    MultiLine = 11 // text of several lines; Ctrl+Enter commits
};

// Edit flags of an item.
inline constexpr int kEditDefault = -1; // the kind's own editor
inline constexpr int kEditCheck = 0;    // no typing: the row shows its in-place button
inline constexpr int kEditCode = 3;     // text changed only through the button beside it
inline constexpr int kEditList = 5;     // typed text or a picked option caption

// The id a code item's own button reports.
inline constexpr int kCodeButtonId = 0;
// An option item's list button: reported as pressed each time the item's
// list is opened, before it shows, so the owner can fill the options; on a
// picture item, when its value is clicked, so the owner can pick a picture.
inline constexpr int kListButtonId = 2;

struct Option {
    QString caption;
    QVariant data;
};

struct InplaceButton {
    int id = 1;
    bool hyperlink = false;
    bool showAlways = false;
    int alignment = 0;
    int width = 0;      // pixels
    int iconIndex = -1; // image of the sheet's image list; -1 none
};

class PropertySheet;
class PropertyCategory;

class PropertyItem {
public:
    ItemKind kind() const { return kind_; }
    PropertyCategory *category() const { return category_; }

    QString caption;
    QVariant value;
    QString description;
    int height = 20;
    // Greyed and not editable; the row keeps its place.
    bool readOnly = false;
    int editFlags = kEditDefault;
    // An editable list item keeps a typed value that is no option.
    bool acceptsOtherValues = false;
    std::vector<Option> options;
    // Spin bounds of a number or decimal item.
    std::optional<double> upper, lower;
    std::vector<InplaceButton> buttons;
    int editorStyle = 0; // colour items

    InplaceButton *button(int id);
    InplaceButton &addButton(int id);
    void removeOption(int position); // 1-based
    // The option whose data equals the value; nullptr when none.
    const Option *chosenOption() const;
    // The text the value column shows.
    QString displayText() const;

private:
    friend class PropertyCategory;
    ItemKind kind_ = ItemKind::Text;
    PropertyCategory *category_ = nullptr;
};

class PropertyCategory {
public:
    QString caption;
    bool expanded = true;

    int itemCount() const { return int(items_.size()); }
    // Items by position, counted from 1; nullptr outside.
    PropertyItem *item(int position) const;
    PropertyItem *addItem(ItemKind kind, const QString &caption, const QVariant &value);
    // Inserts after the first `before` items (3: the new item is the fourth).
    PropertyItem *insertItem(int before, ItemKind kind, const QString &caption, const QVariant &value);
    void removeItem(int position);
    const std::vector<std::unique_ptr<PropertyItem>> &items() const { return items_; }

private:
    std::vector<std::unique_ptr<PropertyItem>> items_;
};

class PropertySheet : public QWidget {
    Q_OBJECT
public:
    explicit PropertySheet(QWidget *parent = nullptr);
    ~PropertySheet() override;

    // Content. Changes show after refresh() (the operations below call it).
    void clear();
    PropertyCategory *addCategory(const QString &caption);
    int categoryCount() const { return int(categories_.size()); }
    PropertyCategory *category(int position) const; // 1-based
    const std::vector<std::unique_ptr<PropertyCategory>> &categories() const { return categories_; }
    // Shows the model as it stands now (rows, values, read-only states).
    void refresh();

    // Image list of the in-place buttons' icons.
    void setImage(int id, const QPixmap &pixmap);
    QPixmap image(int id) const;
    // Loads a strip of square images (height × height each) under ids
    // first, first + 1, …; the transparent colour becomes see-through. False
    // when the file cannot be read.
    bool loadImages(const QString &path, int firstId, const QColor &transparent);

    // How colour numbers are drawn and how a chosen colour is stored; by
    // default 0x00BBGGRR. The owner sets the field colours' own rules.
    void setColourRules(std::function<QColor(qint64)> toColour, std::function<qint64(const QColor &)> fromColour);
    QColor colour(qint64 number) const { return toColour_(number); }

    double splitterPosition() const { return splitter_; }
    int descriptionHeight() const;

    PropertyItem *selectedItem() const { return selected_; }
    void select(PropertyItem *item);

    // Test drive, as a user would act.
    // Edits an item's value: typed text (numbers are brought within their
    // bounds), an option's caption, a font text or a colour number.
    // False, with no signal, when the item is read-only, a check or code
    // item, or the text names no option of an option item.
    bool userEdit(PropertyItem *item, const QVariant &input);
    // Presses an in-place button (or a code item's button).
    bool pressButton(PropertyItem *item, int id);
    // A key pressed while the sheet has the focus.
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Opens the value editor of an item; the editor widget, or nullptr.
    QWidget *openEditor(PropertyItem *item);
    QWidget *editor() const { return editor_; }
    // Commits the open editor (Enter, or Ctrl+Enter in a multi-line editor).
    // Leaving a typing editor commits it too: the focus going to a widget
    // outside it, or a press outside it. Escape closes it without a change.
    void commitEditor();

signals:
    void valueChanged(tw::propgrid::PropertyItem *item);
    void buttonPressed(tw::propgrid::PropertyItem *item, int id);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void commit(PropertyItem *item, const QVariant &input);
    void closeEditor();
    // The open editor takes typing (a text, a list that can be typed or
    // picked): leaving it commits it.
    bool committedOnLeaving() const;
    bool withinEditor(const QObject *o) const;
    void leaveEditor();
    // What the application filter does while a typing editor is open: a
    // press outside it commits it, Escape inside it cancels it.
    bool watchEditor(QObject *watched, QEvent *event);
    QTreeWidgetItem *rowOf(const PropertyItem *item) const;
    PropertyItem *itemOf(QTreeWidgetItem *row) const;
    void showDescription();
    void placeButtons();
    void fitColumns();

    std::vector<std::unique_ptr<PropertyCategory>> categories_;
    QTreeWidget *tree_ = nullptr;
    QLabel *description_ = nullptr;
    std::vector<QPixmap> images_;
    std::function<QColor(qint64)> toColour_;
    std::function<qint64(const QColor &)> fromColour_;
    double splitter_ = 0.5;
    int captionWidth_ = 0; // the widest caption of the rows shown
    PropertyItem *selected_ = nullptr;
    PropertyItem *editing_ = nullptr;
    QWidget *editor_ = nullptr;
    class EventWatcher;
    EventWatcher *leaving_ = nullptr;
};

} // namespace tw::propgrid
