/*
 * Joins a text editor, a button and a drop-down list into one field and keeps text, value and list
 * position in step. The editor is built on first need; until then the text waits in a string and
 * passes through the same change handling. A pick from the list and the loss of focus both commit
 * through setValue(), which writes the text first and the stored value last. Opening the list lays
 * it out, places it and starts a watcher for presses outside. The marks focused_, focusInside_ and
 * picking_ decide which focus moves count as entering or leaving and whether a change of text may
 * open the list.
 */
#include "fields/scombobox.h"

#include "fields/dropdown_button.h"
#include "fields/dropdown_list.h"
#include "fields/dropdown_list_layout.h"
#include "fields/editor_fit.h"
#include "fields/field_color.h"
#include "fields/field_edit.h"
#include "fields/field_input.h"
#include "fields/outside_press.h"
#include "fields/popup_placement.h"
#include "fields/text_fit.h"
#include "platform/paths.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTreeWidget>
#include <utility>

namespace tw::fields {

namespace {

// The default that persistedKeys() gives the entry for ButtonBackColor. The layout pass of an
// enabled field sets the button to the field's BackColor.
constexpr quint32 kButtonBackDefault = 0xFFFFFEu;

} // namespace

SComboBox::SComboBox(QWidget *parent) : FieldControl(parent)
{
    // The button's resting look comes back before the host hears of the
    // cursor leaving (hover end, outside press): connected first.
    connect(this, &FieldControl::MouseLeave, this, [this](int, int) { PicMoveUp(); });

    button_ = new DropDownButton(this);
    button_->setImage(builtInArrowIcon());
    routePointerEvents(button_);

    list_ = new DropDownListWindow(this);
    list_->hide();
    list_->onMove = [this](double y) { listHover(y); };
    list_->onPress = [this](double y, Qt::MouseButton b) { listPress(y, b); };
    list_->onTreeClick = [this](QTreeWidgetItem *node) { treeClick(node); };
    // Moving the bar redraws at once with hoverRow_, so code that moves it has to set hoverRow_
    // first.
    connect(list_->scrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        scroll_ = v;
        drawList(hoverRow_);
    });
    // Taking hold of the slider hands the keyboard to the focus holder, so the arrow keys go on
    // scrolling the list.
    connect(list_->scrollBar(), &QScrollBar::sliderPressed, this, [this] { giveHolderFocus(); });

    leaveWatcher_ = new OutsidePressWatcher(this);
    connect(leaveWatcher_, &OutsidePressWatcher::pressedOutside, this, &SComboBox::closeOnOutsidePress);

    // There is no editor yet; this fills the colours that makeEditor() hands over.
    applyEditorColors(backColor());
}

FieldTextEdit *SComboBox::makeEditor()
{
    if (text1_)
        return text1_;
    // Built on the first need (entry mode, a caller asking for it): a field
    // in layout mode never shows it. What was set before is handed over;
    // the text was handled when it was kept.
    text1_ = new FieldTextEdit(this);
    text1_->hide();
    text1_->accept = [this](const QString &t, int s, int e, const QString &ins, bool) {
        // The length after the selection from s to e is replaced by ins: 10 characters with 4
        // selected and 3 inserted give 9. A MaxLength of 0 or less sets no limit, and a changed
        // limit counts from the next input on.
        return maxLength_ <= 0 || t.size() - std::abs(e - s) + ins.size() <= maxLength_;
    };
    text1_->installEventFilter(this);
    // The pointer handlers compare their surface with text1_, so the viewport's events are
    // reported under the editor.
    routePointerEvents(text1_->viewport(), text1_);
    text1_->setEnabled(fieldEnabled());
    text1_->setReadOnly(readOnly());
    if (fieldFontSet_)
        text1_->setFont(font());
    text1_->setAlignment(horizontalAlignment(alignHorizontal_));
    // A field not shown yet places it in its first layout pass.
    if (isVisible() && width() >= 4 && height() >= 4)
        text1_->setGeometry(editorArea());
    // Placed before the editor is put first in the focus chain after the field.
    setFocusProxy(text1_);
    text1_->setColors(editorBack_, editorFore_);
    if (!keptText_.isEmpty()) {
        text1_->setPlainText(std::exchange(keptText_, QString()));
        fitEditorText(text1_, designFontSize_, textStyle_, alignVertical_);
        text1_->setToolTip(text1_->toPlainText());
    }
    // Connected only after the kept text is in: connecting earlier would run the change handling,
    // and raise TextChanged, a second time for the same text.
    connect(text1_, &QPlainTextEdit::textChanged, this, &SComboBox::textChangeHandling);

    // The focus holder lies left of the field, out of sight; it takes the
    // keyboard focus while the pointer is over the open list so that the
    // arrow keys scroll it. It follows the editor in the focus chain, so
    // that Tab from it leaves the field.
    focusHolder_ = new QWidget(this);
    focusHolder_->setObjectName(QStringLiteral("FocusHolder"));
    focusHolder_->setFocusPolicy(Qt::NoFocus);
    focusHolder_->setGeometry(-200, 0, 81, 20);
    focusHolder_->installEventFilter(this);
    if (isVisible())
        focusHolder_->show(); // as it would have been, made with the field
    return text1_;
}

// The room left of the button, inside the border. The lower bound of 0 keeps a field narrower than
// its button from giving a negative size.
QRect SComboBox::editorArea() const
{
    const int inset = 2 * borderStyle();
    return QRect(inset, inset, std::max(0, width() - DropDownButton::kWidth - 2 * inset),
                 std::max(0, height() - 2 * inset));
}

// Together with the layout pass this sees to it that an editor exists in Status 1, where later
// code uses text1_ without a check.
void SComboBox::statusChanged()
{
    if (status() == 1)
        makeEditor();
}

FieldTextEdit *SComboBox::editor()
{
    return makeEditor();
}

// Decides where the text lives: in the editor once it exists, in keptText_ before that. Other
// methods read the text through here and need not know which.
QString SComboBox::editorText() const
{
    return text1_ ? text1_->toPlainText() : editorPlainText(keptText_);
}

SComboBox::~SComboBox()
{
    // The test handed to the watcher captures this field and reads its list, so the watcher stops
    // before they are destroyed.
    leaveWatcher_->stop();
}

bool SComboBox::inputAllowed() const
{
    return status() == 1 && fieldEnabled() && !readOnly();
}

// ---- value and text ----------------------------------------------------------

void SComboBox::writeEditorText(const QString &text)
{
    // Writing the same text again would reset the editor's cursor and undo history and run the
    // change handling for nothing.
    if (editorText() == text)
        return;
    if (text1_) {
        // The change handling follows from the editor's textChanged signal; the other branch has
        // no signal and calls it directly.
        text1_->setPlainText(text);
    } else {
        // No editor yet: the text is kept for it, handled as the editor's
        // change of text would be.
        keptText_ = text;
        textChangeHandling();
    }
}

void SComboBox::setValue(const QString &value)
{
    if (readingDesign()) {
        FieldControl::setValue(value);
        return;
    }
    writeEditorText(value);
    // Called outright because writeEditorText() does nothing for an equal text; the fit and
    // TextChanged are due even then. The value is stored last, so a TextChanged handler still
    // reads the old one.
    textChangeHandling();
    FieldControl::setValue(value);
}

QString SComboBox::text() const
{
    return editorText();
}

void SComboBox::setText(const QString &text)
{
    writeEditorText(text);
    notifyChanged("Text");
}

void SComboBox::setFieldEnabled(bool enabled)
{
    if (text1_)
        text1_->setEnabled(enabled);
    FieldControl::setFieldEnabled(enabled);
}

void SComboBox::setReadOnly(bool readOnly)
{
    if (text1_)
        text1_->setReadOnly(readOnly);
    FieldControl::setReadOnly(readOnly);
}

void SComboBox::setFieldFont(const QFont &font)
{
    setFont(font);
    fieldFontSet_ = true;
    if (text1_)
        text1_->setFont(font);
    double points = font.pointSizeF();
    // A font set in pixels has no point size. It is converted at the field's resolution: 16 pixels
    // at 96 dpi make 12 points.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / logicalDpiY();
    designFontSize_ = designFontSizeOf(points);
    notifyChanged("Font");
}

// Only the background varies, between BackColor and FocusColor; the text colour is read from
// ForeColor at each call.
void SComboBox::applyEditorColors(quint32 back)
{
    // Kept for an editor built later: the colours it would have been given.
    editorBack_ = toQColor(back);
    editorFore_ = toQColor(foreColor());
    if (text1_)
        text1_->setColors(editorBack_, editorFore_);
}

// The common path for a change of text, typed or written. It fits the text to the editor, opens
// the list under AutoFilter, copies the text to the base class and raises TextChanged. It does not
// touch Value, which is written by setValue().
void SComboBox::textChangeHandling()
{
    if (readingDesign())
        return;
    if (text1_) {
        fitEditorText(text1_, designFontSize_, textStyle_, alignVertical_);
        text1_->viewport()->update();
    }
    const QString t = editorText();
    // DataStyle 1 filters even when the button has a picture, DataStyle 0 only without one, and
    // other styles do not filter.
    const bool sourceFilters = dataStyle_ == 1 || (dataStyle_ == 0 && !hasDropDownPic());
    // Opens the list only for input in an entered field: focused_ rules out writes from outside,
    // picking_ the text of a pick. An emptied text does not open a closed list but lays out an
    // open one anew.
    if (autoFilter_ && focused_ && !picking_ && (!t.isEmpty() || listShown()) && sourceFilters)
        OpenCombo();
    // The base version, since the field's own setText() would go back to the editor.
    FieldControl::setText(t);
    if (text1_)
        text1_->setToolTip(t);
    emit TextChanged();
}

QString SComboBox::selText() const
{
    if (!text1_)
        return QString();
    // Qt marks paragraph ends in a selection with U+2029; callers get line feeds.
    return text1_->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
}

// Replaces the selection, or inserts at the cursor when nothing is selected. It builds the editor
// if there is none, so text1_ can be used below.
void SComboBox::setSelText(const QString &text)
{
    QTextCursor c = makeEditor()->textCursor();
    c.insertText(text);
    text1_->setTextCursor(c);
    notifyChanged("SelText");
}

void SComboBox::setMaxLength(int length) { store(maxLength_, length, "MaxLength"); }

// ---- item list ---------------------------------------------------------------

void SComboBox::AddItem(const QString &ComboStr, int ID, const QString &ParentStr)
{
    // Changes the items only. An open list shows the new row when it is next drawn, and its height
    // and scroll range follow at the next OpenCombo().
    items_.add(ComboStr, ID, ParentStr);
}

void SComboBox::Clear()
{
    items_.clear();
    // The list is emptied on screen too, but listIndex_ and highlightItem_ keep their numbers and
    // may name rows that are gone; check them with validIndex() before use.
    list_->showRows({}, itemHeight_, -1);
    list_->scrollBar()->setValue(0);
    // Set by hand as well, because the bar sends no signal when it already stands at 0.
    scroll_ = 0;
}

bool SComboBox::RemoveItem(int Index)
{
    return items_.remove(Index);
}

int SComboBox::FindItem(int IndexStart, const QString &ItemString, bool Exact) const
{
    return items_.find(IndexStart, ItemString, Exact);
}

void SComboBox::ReSort()
{
    // Only a list that comes from ItemData under DataStyle 1 is sorted again; rows added one by
    // one under another style keep their order.
    if (itemData_.isEmpty() || dataStyle_ != 1)
        return;
    items_.reSort(sortMode_);
}

QString SComboBox::List(int Index) const
{
    return items_.text(Index);
}

bool SComboBox::setList(int Index, const QString &text)
{
    if (!items_.setText(Index, text))
        return false;
    notifyChanged("List");
    return true;
}

// Selects a row and writes its text as the value. An index out of range returns false and changes
// nothing; -1 clears the index but leaves text and value as they are.
bool SComboBox::setListIndex(int index)
{
    // The items are not loaded while a design is read, so the index is kept without a range check
    // and without writing a value.
    if (readingDesign()) {
        listIndex_ = index;
        return true;
    }
    if (index != -1 && !items_.validIndex(index))
        return false;
    listIndex_ = index;
    notifyChanged("ListIndex");
    if (index != -1) {
        // The mark keeps the new text from opening the list; it is lifted
        // again afterwards so that typing filters as before.
        const bool wasPicking = picking_;
        // The earlier mark is put back rather than cleared, because pickItem() calls with it
        // already up and needs it until its list is hidden.
        picking_ = true;
        setValue(items_.text(index));
        picking_ = wasPicking;
    }
    return true;
}

// Rebuilds the items from ItemData, dropping those added by AddItem(). DataStyle must already be
// 1, since setDataStyle() only stores and does not load; with empty ItemData the present items
// stay.
void SComboBox::loadItemData()
{
    if (dataStyle_ != 1 || itemData_.isEmpty())
        return;
    Clear();
    items_.loadLines(itemData_, sortMode_);
}

// ---- list source -------------------------------------------------------------

void SComboBox::setDataStyle(int style) { store(dataStyle_, style, "DataStyle"); }

void SComboBox::setViewStyle(int style) { store(viewStyle_, style, "ViewStyle"); }

void SComboBox::setSortMode(int mode)
{
    sortMode_ = mode;
    notifyChanged("SortMode");
    // A new order is reached by loading the lines again, not by sorting the present items.
    if (!readingDesign())
        loadItemData();
}

void SComboBox::setItemData(const QString &data)
{
    itemData_ = data;
    notifyChanged("ItemData");
    if (!readingDesign())
        loadItemData();
}

void SComboBox::setTableName(const QString &name) { store(tableName_, name, "TableName"); }

void SComboBox::setFieldName(const QString &name) { store(fieldName_, name, "FieldName"); }

void SComboBox::setRootName(const QString &name) { store(rootName_, name, "RootName"); }

void SComboBox::setGroup(const QString &group) { store(group_, group, "Group"); }

void SComboBox::setMatch(bool on) { store(match_, on, "Match"); }

void SComboBox::setListField(int value) { store(listField_, value, "ListField"); }

void SComboBox::setIdClick(const QString &id) { store(idClick_, id, "ID_Click"); }

// ---- editing and display -----------------------------------------------------

void SComboBox::setTextStyle(int style) { store(textStyle_, style, "TextStyle"); }

void SComboBox::setAlignHorizontal(int align)
{
    // Cut to 16 bits, so 65537 is kept as 1.
    alignHorizontal_ = qint16(align);
    if (text1_)
        text1_->setAlignment(horizontalAlignment(alignHorizontal_));
    notifyChanged("AlignHorizontal");
}

void SComboBox::setAlignVertical(int align) { store(alignVertical_, align, "AlignVertical"); }

void SComboBox::setDropDownStyle(int style) { store(dropDownStyle_, style, "DropDownStyle"); }

void SComboBox::setDropDownType(int type) { store(dropDownType_, type, "DropDownType"); }

void SComboBox::setAutoFilter(bool on) { store(autoFilter_, on, "AutoFilter"); }

void SComboBox::setItemHeight(int pixels) { store(itemHeight_, pixels, "ItemHeight"); }

void SComboBox::setMaxDropDownItems(int rows) { store(maxDropDownItems_, rows, "MaxDropDownItems"); }

// Style 1 hides the text cursor and shows an arrow pointer, as on a pure pick list. Run when the
// editor gets the focus, so the editor exists, and a changed DropDownStyle shows at the next
// focus.
void SComboBox::applyDropDownStyle()
{
    if (dropDownStyle_ == 1) {
        text1_->setCursorWidth(0);
        text1_->viewport()->setCursor(Qt::ArrowCursor);
    } else {
        text1_->setCursorWidth(1);
        text1_->viewport()->setCursor(Qt::IBeamCursor);
    }
}

// ---- button ------------------------------------------------------------------

QPixmap SComboBox::iconFilePicture() const
{
    QPixmap pm;
    if (!pm.load(tw::paths::binFile(QStringLiteral("DropDown.Ico"))))
        return {};
    return pm;
}

// An icon file that is missing or cannot be read gives a null picture and falls through to the
// built-in arrow, so the button has an image either way.
void SComboBox::showArrowOrIconFile(bool iconFile)
{
    if (iconFile) {
        const QPixmap pm = iconFilePicture();
        if (!pm.isNull()) {
            button_->setImage(pm);
            buttonImageSource_ = ButtonImage::IconFile;
            return;
        }
    }
    button_->setImage(builtInArrowIcon());
    buttonImageSource_ = ButtonImage::Arrow;
}

// A picture changes more than the look: with one, a press on the button raises DropDownPicClick
// instead of opening the list.
void SComboBox::setDropDownPic(const QPixmap &picture)
{
    dropDownPic_ = picture;
    if (picture.isNull()) {
        // A design without a picture shows the arrow (the icon file is not
        // read); a picture cleared by a host shows the icon file.
        showArrowOrIconFile(!readingDesign());
    } else {
        button_->setImage(picture);
        buttonImageSource_ = ButtonImage::Custom;
    }
    notifyChanged("DropDownPic");
}

bool SComboBox::setDropDownPicData(const QByteArray &bytes)
{
    QPixmap pm;
    // Bytes that give no picture leave the present one in place.
    if (bytes.isEmpty() || !pm.loadFromData(bytes))
        return false;
    setDropDownPic(pm);
    return true;
}

quint32 SComboBox::buttonBackColor() const
{
    return button_->backColor();
}

void SComboBox::setButtonBackColor(quint32 color)
{
    button_->setBackColor(color);
}

QVariant SComboBox::dropDownPicStored() const
{
    return hasDropDownPic() ? QVariant::fromValue(dropDownPic_) : QVariant();
}

void SComboBox::setDropDownPicStored(const QVariant &picture)
{
    QPixmap pm;
    // Accepts a pixmap, an image or the bytes of an image file. Other types, and bytes that do not
    // decode, leave pm null, which clears the picture, unlike setDropDownPicData().
    switch (picture.typeId()) {
    case QMetaType::QPixmap:
        pm = picture.value<QPixmap>();
        break;
    case QMetaType::QImage:
        pm = QPixmap::fromImage(picture.value<QImage>());
        break;
    case QMetaType::QByteArray:
        pm.loadFromData(picture.toByteArray());
        break;
    default:
        break;
    }
    setDropDownPic(pm);
}

void SComboBox::PicMove()
{
    // While the button is pressed, moving the pointer must not turn the pressed look back into the
    // hover look.
    if (status() != 1 || buttonPressed_)
        return;
    button_->setLook(DropDownButton::Look::Hover);
}

void SComboBox::PicDown()
{
    if (status() != 1)
        return;
    button_->setLook(DropDownButton::Look::Pressed);
    if (hoverRingAllowed())
        setOuterRing(toQColor(kRingHover));
    buttonPressed_ = true;
}

// Releasing the mouse button does not lead here: the pressed look and buttonPressed_ last until
// MouseLeave.
void SComboBox::PicMoveUp()
{
    if (status() != 1)
        return;
    button_->setLook(DropDownButton::Look::Rest);
    if (hoverRingAllowed())
        setOuterRing(toQColor(kRingRest));
    buttonPressed_ = false;
}

bool SComboBox::hoverRingAllowed() const
{
    // A FocusColor other than white shows the focus by the editor's background, and the ring then
    // stays as it is.
    return borderStyle() == 1 && focusColor() == kWhite;
}

// ---- stored design -----------------------------------------------------------

QList<PersistedKey> SComboBox::persistedKeys() const
{
    auto color = [](quint32 c) { return QVariant::fromValue<quint32>(c); };
    // A key alone does not identify an entry: BackColor stands twice, the second time for the
    // property ButtonBackColor, and Text stands twice as well.
    const QList<PersistedKey> own = {
        {QStringLiteral("BackColor"), color(kWhite)},
        {QStringLiteral("BorderColor"), color(kDefaultBorderColor)},
        {QStringLiteral("BorderStyle"), 1},
        {QStringLiteral("Font"), QVariant()},
        {QStringLiteral("ForeColor"), color(kSysButtonText)},
        {QStringLiteral("Text"), QString()},
        {QStringLiteral("Value"), QString()},
        {QStringLiteral("AlignHorizontal"), 0},
        {QStringLiteral("AlignVertical"), 2},
        {QStringLiteral("Locked"), false},
        {QStringLiteral("ReadOnly"), false},
        {QStringLiteral("Required"), false},
        {QStringLiteral("BackColor"), color(kButtonBackDefault), QByteArrayLiteral("ButtonBackColor")},
        {QStringLiteral("SelText"), QString()},
        {QStringLiteral("Text"), QString()},
        {QStringLiteral("TextStyle"), 0},
        {QStringLiteral("DropDownStyle"), 0},
        {QStringLiteral("DropDownType"), 0},
        {QStringLiteral("TableName"), QString()},
        {QStringLiteral("FieldName"), QString()},
        {QStringLiteral("AutoFilter"), true},
        {QStringLiteral("Status"), 0},
        {QStringLiteral("ItemHeight"), 18},
        {QStringLiteral("MaxDropDownItems"), 8},
        {QStringLiteral("ListField"), 0},
        {QStringLiteral("ListIndex"), 0},
        {QStringLiteral("Enabled"), true},
        {QStringLiteral("DataStyle"), 0},
        {QStringLiteral("ViewStyle"), 0},
        {QStringLiteral("SortMode"), 0},
        {QStringLiteral("ItemData"), QStringLiteral("0"), QByteArrayLiteral("itemData")},
        {QStringLiteral("Match"), false},
        {QStringLiteral("Group"), QString()},
        {QStringLiteral("DropDownPic"), QVariant(), QByteArrayLiteral("DropDownPicStored")},
        {QStringLiteral("RootName"), QString()},
        {QStringLiteral("ID_Click"), QStringLiteral("-1")},
        {QStringLiteral("FocusColor"), color(kWhite)},
    };
    return designKeys(own, 0.0, {{QStringLiteral("MaxLength"), 0}});
}

// ---- layout ------------------------------------------------------------------

void SComboBox::layoutPass()
{
    // Raised on every pass, also for a field too small to be laid out.
    emit Resize();
    if (width() < 4 || height() < 4)
        return;
    const int inset = 2 * borderStyle();
    // With BorderStyle 1 a field 120 pixels wide has the button's right edge at 118, just inside
    // the border.
    button_->setGeometry(width() - DropDownButton::kWidth - inset, inset, DropDownButton::kWidth,
                         std::max(0, height() - 2 * inset));
    if (status() == 1)
        makeEditor();
    if (text1_)
        text1_->setGeometry(editorArea());
    const bool enabled = fieldEnabled();
    if (enabled) {
        drawFrameRings(true, focusColor() == kWhite);
        // Keeps the focus colour through a new layout. focused_ alone is not enough, because it
        // stays set while the focus holder has the keyboard and the editor shows BackColor.
        applyEditorColors(focused_ && text1_ && text1_->hasFocus() ? focusColor() : backColor());
        button_->setBackColor(backColor());
        button_->setEnabled(true);
    } else {
        drawFrameRings(false);
        button_->setEnabled(false);
    }
    if (status() != 1) {
        if (text1_)
            text1_->hide();
        update();
        return;
    }
    // Status is 1 from here on, so makeEditor() has run above.
    text1_->show();
    // The fit depends on the editor's size, which may just have changed.
    textChangeHandling();
    update();
}

void SComboBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(backColor()));
    paintFrame(painter);
}

void SComboBox::hideEvent(QHideEvent *event)
{
    // The list belongs to the field: it goes when the field goes.
    list_->hide();
    leaveWatcher_->stop();
    FieldControl::hideEvent(event);
}

// ---- focus -------------------------------------------------------------------

bool SComboBox::focusInField(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

// Entering by keyboard looks to the host like a pointer move and a left press at (1, 1), followed
// by CtlGotFocus. The surface is the field itself, not the button, so the press does not open the
// list.
void SComboBox::fieldFocusEntry()
{
    if (!inputAllowed())
        return;
    pointerMoved(input::VbLeft, 0, 1, 1, this);
    pointerPressed(input::VbLeft, 0, 1, 1, this);
    emit CtlGotFocus();
}

void SComboBox::editorGotFocus()
{
    if (!fieldEnabled() || status() == 0 || readOnly())
        return;
    applyEditorColors(focusColor());
    applyDropDownStyle();
    if (dropDownStyle_ != 1) {
        // On entry the editor starts from the stored value. On the way back from the focus holder
        // text and value are already equal, since losing the focus committed the text.
        writeEditorText(value());
        QTextCursor c = text1_->textCursor();
        c.movePosition(QTextCursor::End);
        text1_->setTextCursor(c);
    }
    // Set last, so that the text written above does not open the list under AutoFilter.
    focused_ = true;
}

// Commits typed text as soon as the editor loses the keyboard, even to the focus holder. Change
// comes after the value is stored and only when the text differs from it.
void SComboBox::editorLostFocus()
{
    applyEditorColors(backColor());
    const QString t = editorText();
    if (t != value()) {
        setValue(t);
        emit Change();
    }
}

void SComboBox::fieldLostFocus()
{
    if (!inputAllowed())
        return;
    // Cleared before the value is written, so that the write cannot open the list of a field being
    // left.
    focused_ = false;
    setValue(editorText());
    emit CtlLostFocus();
}

void SComboBox::focusLeaving(QWidget *from)
{
    Q_UNUSED(from);
    if (!focusInside_)
        return;
    // Qt already names the new focus widget when FocusOut arrives, so a move between the editor
    // and the focus holder is recognised here and does not count as leaving.
    if (focusInField(QApplication::focusWidget()))
        return;
    // Cleared before the handlers run, so a focus change they cause does not report the leaving
    // twice.
    focusInside_ = false;
    fieldLostFocus();
}

bool SComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == text1_) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            auto *fe = static_cast<QFocusEvent *>(event);
            // When the window becomes active again the user never left the field: only the colour
            // is restored, and no entry events are raised.
            if (isWindowFocusChange(fe) && focusInside_) {
                if (focused_)
                    applyEditorColors(focusColor());
                break;
            }
            // Taken before the mark is set. CtlGotFocus is raised once per entry, while
            // editorGotFocus() also runs on each return from the focus holder.
            const bool entering = !focusInside_;
            focusInside_ = true;
            if (entering)
                fieldFocusEntry();
            editorGotFocus();
            break;
        }
        case QEvent::FocusOut: {
            auto *fe = static_cast<QFocusEvent *>(event);
            if (isWindowFocusChange(fe))
                break;
            editorLostFocus();
            focusLeaving(text1_);
            break;
        }
        case QEvent::KeyPress:
            // The list comes first: a key it uses, such as Return on an open list, reaches neither
            // the editor nor editorKeyPress().
            if (listKey(static_cast<QKeyEvent *>(event)))
                return true;
            if (editorKeyPress(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::KeyRelease: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (!typingReplacement_) {
                int code = vbKeyCode(ke);
                int shift = input::vbShift(ke->modifiers());
                emit KeyUp(code, shift);
            }
            break;
        }
        default:
            break;
        }
    } else if (watched == focusHolder_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Marks the field as entered but raises no entry events; giveHolderFocus() passes
            // through the editor first for those.
            focusInside_ = true;
            break;
        case QEvent::FocusOut:
            if (!isWindowFocusChange(static_cast<QFocusEvent *>(event)))
                focusLeaving(focusHolder_);
            break;
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(event);
            if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
                break; // Tab still moves on to the next field
            // Under the pointer the arrows scroll the list; the other list
            // keys act as in the editor.
            const bool arrow = (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)
                && !(ke->modifiers() & Qt::AltModifier);
            // Plain arrows go straight to scrolling, other keys only when the list has no use for
            // them. The key counts as handled either way.
            if (arrow || !listKey(ke))
                holderKeyPress(ke);
            return true;
        }
        default:
            break;
        }
    }
    return FieldControl::eventFilter(watched, event);
}

// ---- keys --------------------------------------------------------------------

bool SComboBox::editorKeyPress(QKeyEvent *event)
{
    // The replacement sent below comes back through the event filter. It must reach the editor
    // without raising KeyDown and KeyPress again.
    if (typingReplacement_)
        return false;
    int code = vbKeyCode(event);
    int shift = input::vbShift(event->modifiers());
    emit KeyDown(code, shift);
    const int typed = vbKeyAscii(event);
    // A key without a character, such as an arrow, raises KeyDown only and is left to the editor.
    if (typed == 0)
        return false;
    int ascii = typed;
    emit KeyPress(ascii);
    // A KeyPress handler can change ascii. Unchanged, the editor gets the original key; 0 swallows
    // it; another value is typed in its place, so turning 97 into 65 enters "A" instead of "a".
    if (ascii == typed)
        return false;
    if (ascii != 0) {
        // The host typed another character in place of this one.
        int key = Qt::Key_unknown;
        if (ascii == 8)
            key = Qt::Key_Backspace;
        else if (ascii == 13)
            key = Qt::Key_Return;
        QKeyEvent replaced(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ascii)));
        typingReplacement_ = true;
        QApplication::sendEvent(text1_, &replaced);
        typingReplacement_ = false;
    }
    return true;
}

void SComboBox::holderKeyPress(QKeyEvent *event)
{
    // Without an open list that scrolls the key does nothing, and KeyDown is not raised either.
    if (!list_->scrollBar()->isVisible() || !list_->isVisible())
        return;
    int code = vbKeyCode(event);
    int shift = input::vbShift(event->modifiers());
    setScrollPosition(scrolledByKey(scroll_, scrollMax_, code));
    drawList(hoverRow_);
    emit KeyDown(code, shift);
}

// Handles the keys that open, close and move in the list and returns true when it used the key. A
// closed list reacts only to F4 and Alt with an arrow; an open tree only to these and Escape,
// leaving other keys to the editor.
bool SComboBox::listKey(QKeyEvent *event)
{
    if (!inputAllowed())
        return false;
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool toggle = key == Qt::Key_F4 || (alt && (key == Qt::Key_Down || key == Qt::Key_Up));
    if (!listShown()) {
        // A field whose button shows a picture has no list of its own.
        if (!toggle || hasDropDownPic())
            return false;
        int code = vbKeyCode(event);
        int shift = input::vbShift(event->modifiers());
        emit KeyDown(code, shift);
        OpenCombo();
        return true;
    }
    const auto close = [this] {
        list_->hide();
        leaveWatcher_->stop();
    };
    if (toggle || key == Qt::Key_Escape) {
        close();
        return true;
    }
    if (list_->treeMode())
        return false;
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        moveHighlight(key == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Nothing may be highlighted, or the row may have been removed since; Return then just
        // closes the list.
        if (items_.validIndex(highlightItem_))
            pickItem(highlightItem_);
        else
            close();
        return true;
    default:
        return false;
    }
}

// Moves the highlight by one row, stopping at both ends. Without a highlight, down starts at the
// first row and up at the last. highlightItem_ counts in the whole list, hoverRow_ in the visible
// part.
void SComboBox::moveHighlight(int step)
{
    const int count = items_.count();
    if (count < 1)
        return;
    const int item = std::clamp(highlightItem_ < 0 ? (step > 0 ? 0 : count - 1) : highlightItem_ + step, 0, count - 1);
    const int rows = std::min(count, maxDropDownItems_);
    int scroll = scroll_;
    // Scrolls just far enough to show the row: with 8 visible rows and scroll 0, moving to item 8
    // gives scroll 1 and visible row 7.
    if (item < scroll)
        scroll = item;
    else if (item >= scroll + rows)
        scroll = item - rows + 1;
    highlightItem_ = item;
    hoverRow_ = item - scroll;
    // The bar's signal redraws with hoverRow_, hence the assignment above. The drawing that
    // follows is for a step that leaves the bar where it is.
    setScrollPosition(scroll);
    drawList(hoverRow_);
}

// ---- pointer -----------------------------------------------------------------

void SComboBox::pointerPressed(int button, int shift, float x, float y, QWidget *surface)
{
    if (surface == button_) {
        // With a picture the host handles the press: no list opens and MouseDown is not raised.
        if (hasDropDownPic()) {
            emit DropDownPicClick();
            return;
        }
        if (inputAllowed()) {
            PicDown();
            OpenCombo();
        }
    }
    emit MouseDown(button, shift, x, y);
}

void SComboBox::pointerMoved(int button, int shift, float x, float y, QWidget *surface)
{
    if (surface == button_ && status() == 1 && hasDropDownPic()) {
        setCursor(QCursor(builtInHandPointer(), kHandHotX, kHandHotY));
        return;
    }
    if (surface == text1_ && focused_ && !text1_->hasFocus() && text1_->isVisible())
        text1_->setFocus(Qt::MouseFocusReason); // back from the focus holder
    emit MouseMove(button, shift, x, y);
    if (inputAllowed()) {
        startHover();
        PicMove();
    }
}

void SComboBox::pointerReleased(int button, int shift, float x, float y, QWidget *surface)
{
    emit MouseUp(button, shift, x, y);
    // With DropDownStyle 1 the whole text area acts like the button. The list opens on release,
    // after MouseUp.
    if (surface == text1_ && button == input::VbLeft && dropDownStyle_ == 1 && inputAllowed())
        OpenCombo();
}

void SComboBox::pointerDoubleClicked(int, int, float, float, QWidget *surface)
{
    // Double clicks on the editor or the button raise nothing.
    if (surface == this)
        emit DblClick();
}

// ---- list window -------------------------------------------------------------

QRect SComboBox::fieldScreenRect() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

bool SComboBox::listShown() const
{
    return list_->isVisible();
}

int SComboBox::scrollPosition() const
{
    return scroll_;
}

void SComboBox::setScrollPosition(int position)
{
    position = std::clamp(position, 0, std::max(scrollMax_, 0));
    list_->scrollBar()->setValue(position); // repaints with the hover row
    // Set by hand too, because the bar sends no signal when its value does not change.
    scroll_ = position;
}

// Lays out, places and shows the list, also when it is already open, as each typed character does
// under AutoFilter. It sets the scroll position, highlight and direction that the key and pointer
// handlers go on from.
void SComboBox::OpenCombo()
{
    // Raised first, so that rows a handler adds or removes are counted below.
    emit DropDownOpen();

    const QRect field = fieldScreenRect();
    const int count = items_.count();
    QSize size;
    if (viewStyle_ == 1) {
        list_->setTreeMode(true);
        // The tree has a fixed height whatever it holds: 8 rows of 18 pixels and 4 more make 148.
        size = QSize(field.width(), maxDropDownItems_ * itemHeight_ + 4);
        list_->resize(size);
        list_->layoutParts();
        list_->showTree(groupByParent(items_.items()), items_.items());
    } else {
        list_->setTreeMode(false);
        const FlatListLayout l = layoutFlatList(count, maxDropDownItems_, itemHeight_, listIndex_, scroll_);
        size = QSize(field.width(), l.height);
        list_->resize(size);
        list_->layoutParts();
        QScrollBar *bar = list_->scrollBar();
        scrollMax_ = l.scrollMax;
        {
            // Unblocked, the bar would redraw the list while scroll_ and the highlight still
            // belong to the former layout.
            const QSignalBlocker block(bar);
            bar->setRange(0, l.scrollMax);
            bar->setValue(l.scroll);
        }
        scroll_ = l.scroll;
        bar->setVisible(l.scrollBar);
        // The layout counts the highlight from the first visible row: scroll 3 and highlight 2
        // mean item 5. A negative highlight means none.
        highlightItem_ = l.highlight >= 0 ? l.scroll + l.highlight : -1;
        hoverRow_ = std::max(l.highlight, 0);
        drawList(l.highlight);
    }

    const PopupPlacement place = placePopup(field, size, popupScreenAt(field.center()));
    list_->move(place.rect.topLeft());
    forWard_ = place.above ? 1 : 0;
    // An empty list is not shown, and its height of 0 is what the outside test below then sees.
    if (count < 1) {
        list_->hide();
        openFormHeight_ = 0;
    } else {
        openFormHeight_ = size.height();
        list_->show();
    }
    if (viewStyle_ != 1)
        PicMove();

    startHover();
    // The test runs later and reads the members as they are then, so it follows a list that was
    // laid out again or hidden in the meantime.
    leaveWatcher_->start([this](const QPoint &p) {
        return insideFieldOrPopup(p, fieldScreenRect(), openFormHeight_, forWard_ == 1,
                                  list_->isVisible() ? list_->geometry() : QRect());
    });
}

// Shows the rows from scroll_ on, at most MaxDropDownItems of them. highlight is a visible row,
// not an item index; -1 marks none. A tree draws itself and is left alone.
void SComboBox::drawList(int highlight)
{
    if (viewStyle_ == 1 && list_->treeMode())
        return;
    const int count = items_.count();
    QStringList texts;
    if (count > 0) {
        const int rows = count > maxDropDownItems_ ? maxDropDownItems_ : count;
        for (int i = 0; i < rows; ++i) {
            const int index = i + scroll_;
            if (!items_.validIndex(index))
                break;
            texts << items_.text(index);
        }
    } else {
        highlight = -1;
    }
    list_->showRows(texts, itemHeight_, highlight);
}

void SComboBox::giveHolderFocus()
{
    // Builds the focus holder together with the editor, so focusHolder_ can be used below.
    makeEditor();
    if (focusHolder_->hasFocus())
        return;
    // The field takes the focus first when it is elsewhere, as if the user
    // had entered it; then the holder takes it from the editor.
    if (!focusInside_ && text1_ && text1_->isVisible() && text1_->isEnabled())
        text1_->setFocus(Qt::OtherFocusReason);
    focusHolder_->setFocus(Qt::OtherFocusReason);
}

void SComboBox::listHover(double y)
{
    if (list_->treeMode())
        return;
    const int row = flatRowAt(y, list_->height(), itemHeight_);
    if (row < 0)
        return;
    hoverRow_ = row;
    // Return then picks the row under the pointer: visible row 2 at scroll 5 is item 7.
    highlightItem_ = scroll_ + row;
    // The holder first: taking the focus may commit the editor's text,
    // which under AutoFilter lays the list out anew.
    giveHolderFocus();
    drawList(row);
}

void SComboBox::listPress(double y, Qt::MouseButton)
{
    if (list_->treeMode())
        return;
    const int visibleRow = flatRowAt(y, list_->height(), itemHeight_);
    if (visibleRow < 0)
        return;
    const int row = visibleRow + scroll_;
    // A press below the last row names no item and leaves the list open.
    if (items_.validIndex(row))
        pickItem(row);
}

void SComboBox::pickItem(int row)
{
    // A copy, because the handlers of the signals below may rebuild the items before the id is
    // used.
    const DropDownItem item = items_.at(row);
    // Raised before the index and value change, so a handler still reads the old ones. Picking the
    // current row again does not raise it.
    if (listIndex_ != row)
        emit Change();
    picking_ = true;
    setListIndex(row);
    list_->hide();
    leaveWatcher_->stop();
    picking_ = false;
    // Stored before the last two signals, so that their handlers can read ID_Click for the picked
    // row.
    setIdClick(QString::number(item.id));
    emit SelectedIndexChanged();
    emit DropDownClose(item.id);
}

void SComboBox::treeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // A node with children is only opened; the list stays up and nothing is picked.
    if (node->childCount() > 0) {
        node->setExpanded(true);
        return;
    }
    const int id = node->data(0, DropDownListWindow::IdRole).toInt();
    const QString text = node->text(0);
    // Raised on every pick from the tree, and before the new value is written. ListIndex is not
    // changed by such a pick.
    emit Change();
    // The mark goes up before the value changes, so that the picked text
    // does not open the list again under AutoFilter.
    picking_ = true;
    setValue(text);
    list_->hide();
    leaveWatcher_->stop();
    picking_ = false;
    setIdClick(QString::number(id));
    emit SelectedIndexChanged();
    emit DropDownClose(id);
}

// Closes the list without picking; text typed so far is committed when the focus leaves the
// editor.
void SComboBox::closeOnOutsidePress(const QPoint &cursor)
{
    if (!list_->isVisible())
        return;
    emit MouseLeave(cursor.x(), cursor.y()); // the button rests first (see the constructor)
    stopHover();
    list_->hide();
    leaveWatcher_->stop();
}

} // namespace tw::fields
