#pragma once
#include "fields/dropdown_items.h"
#include "fields/field_control.h"

#include <QPixmap>

class QTreeWidgetItem;

namespace tw::fields {

class DropDownButton;
class DropDownListWindow;
class FieldTextEdit;
class OutsidePressWatcher;

// SComboBox: the drop-down field (field type 下拉框), also used in windows
// (the login's account-set and user boxes, the template search box).
//
// It keeps its own item list (text, ID, parent text). Hosts fill it inside
// DropDownOpen, which OpenCombo raises before it lays out and shows the
// list window; the list floats below the field (above it near the
// screen's bottom, moved left near the right edge). A press on a row picks
// the item: Change (when the index changes), the text goes into Value and
// the editor, then SelectedIndexChanged and DropDownClose(ID).
//
// The button (PicButton) opens the list in entry mode, or, while a button
// picture (DropDownPic) is set, raises DropDownPicClick instead in every
// mode. A host sets a picture with setDropDownPic(QPixmap) or from the
// bytes of a stored picture with setDropDownPicData(bytes), decoded in
// memory; none (a null QPixmap) makes the button show Bin/DropDown.Ico.
// A disabled field's button takes no presses once a layout pass
// (Refresh) has drawn it disabled: they reach the field as MouseDown.
//
// Events raised: SelectedIndexChanged, TextChanged (every run of the
// text-change handling), DropDownPicClick, CtlGotFocus, CtlLostFocus,
// Change, DblClick, DropDownOpen, DropDownClose(ID), KeyDown, KeyPress,
// KeyUp (editor; KeyDown also from the focus holder while it scrolls the
// list), MouseDown / MouseMove / MouseUp, Resize, MouseEnter, MouseLeave.
// Click is declared and never raised. KeyPress passes KeyAscii by
// reference: a handler that sets it to 0 drops the character, another
// value types that character instead.
class SComboBox : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(int Status READ status WRITE setStatus)
    Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool Required READ required WRITE setRequired)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(quint32 FocusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(double PrtChrSpace READ prtChrSpace WRITE setPrtChrSpace)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(int TextStyle READ textStyle WRITE setTextStyle)
    Q_PROPERTY(int AlignHorizontal READ alignHorizontal WRITE setAlignHorizontal)
    Q_PROPERTY(int AlignVertical READ alignVertical WRITE setAlignVertical)
    Q_PROPERTY(int DropDownStyle READ dropDownStyle WRITE setDropDownStyle)
    Q_PROPERTY(int DropDownType READ dropDownType WRITE setDropDownType)
    Q_PROPERTY(QString SelText READ selText WRITE setSelText)
    Q_PROPERTY(QString TableName READ tableName WRITE setTableName)
    Q_PROPERTY(QString FieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(bool AutoFilter READ autoFilter WRITE setAutoFilter)
    Q_PROPERTY(int ItemHeight READ itemHeight WRITE setItemHeight)
    Q_PROPERTY(int MaxDropDownItems READ maxDropDownItems WRITE setMaxDropDownItems)
    Q_PROPERTY(int ListField READ listField WRITE setListField)
    Q_PROPERTY(int ListIndex READ listIndex WRITE setListIndex)
    Q_PROPERTY(int DataStyle READ dataStyle WRITE setDataStyle)
    Q_PROPERTY(int ViewStyle READ viewStyle WRITE setViewStyle)
    Q_PROPERTY(int SortMode READ sortMode WRITE setSortMode)
    Q_PROPERTY(QString itemData READ itemData WRITE setItemData)
    Q_PROPERTY(bool Match READ match WRITE setMatch)
    Q_PROPERTY(QString Group READ group WRITE setGroup)
    Q_PROPERTY(QPixmap DropDownPic READ dropDownPic WRITE setDropDownPic)
    Q_PROPERTY(QString RootName READ rootName WRITE setRootName)
    Q_PROPERTY(QString ID_Click READ idClick WRITE setIdClick)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString CtlName READ ctlName WRITE setCtlName)
    Q_PROPERTY(int ListCount READ listCount)
    Q_PROPERTY(int OpenFormHeight READ openFormHeight)
    Q_PROPERTY(int ForWard READ forWard)
    // The second reading of the stored "BackColor": the button's colour
    // until the next layout pass (default 0xFFFFFE). Writes the field's.
    Q_PROPERTY(quint32 ButtonBackColor READ backColor WRITE setButtonBackColor)
    // The button picture as a stored design holds it: a picture (QPixmap,
    // QImage) or its bytes; none keeps the arrow.
    Q_PROPERTY(QVariant DropDownPicStored READ dropDownPicStored WRITE setDropDownPicStored)

public:
    explicit SComboBox(QWidget *parent = nullptr);
    ~SComboBox() override;

    // ---- value and text ----
    // Value: writes the editor's text (the text-change handling runs when
    // it changes), runs the text-change handling once more, stores and
    // notifies. While a stored design is read it only stores.
    void setValue(const QString &value) override;
    // Text: the editor's text.
    QString text() const override;
    void setText(const QString &text) override;
    void setFieldEnabled(bool enabled) override;
    void setReadOnly(bool readOnly) override;
    // Font: the field's and the editor's; takes the design font size.
    void setFieldFont(const QFont &font) override;

    // ---- item list ----
    Q_INVOKABLE void AddItem(const QString &ComboStr, int ID = 0, const QString &ParentStr = QString());
    Q_INVOKABLE void Clear();
    // False (nothing removed) for an index that names no item.
    Q_INVOKABLE bool RemoveItem(int Index);
    Q_INVOKABLE int FindItem(int IndexStart, const QString &ItemString, bool Exact) const;
    // Sorts a fixed item list (DataStyle 1, itemData not empty) by
    // SortMode; every ID becomes 0.
    Q_INVOKABLE void ReSort();
    // The text of item Index; empty for an index that names no item.
    Q_INVOKABLE QString List(int Index) const;
    // Replaces the text of item Index; false (nothing changed) for an
    // index that names no item.
    Q_INVOKABLE bool setList(int Index, const QString &text);
    int listCount() const { return items_.count(); }
    const DropDownItemList &items() const { return items_; }

    int listIndex() const { return listIndex_; }
    // -1 selects nothing and changes nothing else; an index of an item
    // writes its text into Value (and the editor). An index that names no
    // item is refused: nothing changes and the result is false.
    bool setListIndex(int index);

    // ---- list source ----
    int dataStyle() const { return dataStyle_; }
    void setDataStyle(int style);
    int viewStyle() const { return viewStyle_; }
    void setViewStyle(int style);
    int sortMode() const { return sortMode_; }
    // Reloads the fixed item list (every set, also with the same value).
    void setSortMode(int mode);
    QString itemData() const { return itemData_; }
    // Reloads the fixed item list (every set, also with the same value).
    void setItemData(const QString &data);
    QString tableName() const { return tableName_; }
    void setTableName(const QString &name);
    QString fieldName() const { return fieldName_; }
    void setFieldName(const QString &name);
    QString rootName() const { return rootName_; }
    void setRootName(const QString &name);
    QString group() const { return group_; }
    void setGroup(const QString &group);
    bool match() const { return match_; }
    void setMatch(bool on);
    int listField() const { return listField_; }
    void setListField(int value);
    QString idClick() const { return idClick_; }
    void setIdClick(const QString &id);
    QString ctlName() const { return ctlName_; }
    void setCtlName(const QString &name) { ctlName_ = name; }

    // ---- editing and display ----
    int textStyle() const { return textStyle_; }
    void setTextStyle(int style);
    int alignHorizontal() const { return alignHorizontal_; }
    void setAlignHorizontal(int align);
    int alignVertical() const { return alignVertical_; }
    void setAlignVertical(int align);
    int dropDownStyle() const { return dropDownStyle_; }
    void setDropDownStyle(int style);
    int dropDownType() const { return dropDownType_; }
    void setDropDownType(int type);
    bool autoFilter() const { return autoFilter_; }
    void setAutoFilter(bool on);
    QString selText() const;
    void setSelText(const QString &text);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    // ---- list window ----
    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int pixels);
    int maxDropDownItems() const { return maxDropDownItems_; }
    void setMaxDropDownItems(int rows);
    int openFormHeight() const { return openFormHeight_; }
    int forWard() const { return forWard_; }
    // Raises DropDownOpen, then lays out, fills and shows the list window.
    Q_INVOKABLE void OpenCombo();
    bool listShown() const;
    // The scroll position of the flat list (index of the top row's item).
    int scrollPosition() const;
    void setScrollPosition(int position);

    // ---- button ----
    QPixmap dropDownPic() const { return dropDownPic_; }
    bool hasDropDownPic() const { return !dropDownPic_.isNull(); }
    // A null picture means none: the button then shows Bin/DropDown.Ico
    // (the arrow when the file cannot be read).
    void setDropDownPic(const QPixmap &picture);
    // The picture from the bytes of a stored picture (BMP, ICO, PNG, JPEG,
    // GIF), decoded in memory. Empty or undecodable bytes leave the
    // picture as it is and give false.
    bool setDropDownPicData(const QByteArray &bytes);
    Q_INVOKABLE void PicMove();
    Q_INVOKABLE void PicDown();
    Q_INVOKABLE void PicMoveUp();
    enum class ButtonImage { Arrow, IconFile, Custom };
    ButtonImage buttonImageSource() const { return buttonImageSource_; }
    quint32 buttonBackColor() const;
    void setButtonBackColor(quint32 color);
    QVariant dropDownPicStored() const;
    void setDropDownPicStored(const QVariant &picture);

    QList<PersistedKey> persistedKeys() const override;

    // Constituents, for hosts and tests.
    // The editor, built when the field has none yet (a field in layout
    // mode has none until it is asked for).
    FieldTextEdit *editor();
    bool hasEditor() const { return text1_ != nullptr; }
    DropDownButton *button() const { return button_; }
    DropDownListWindow *listWindow() const { return list_; }
    QWidget *focusHolder()
    {
        makeEditor();
        return focusHolder_;
    }
    OutsidePressWatcher *outsidePressWatcher() const { return leaveWatcher_; }
    bool focusedFlag() const { return focused_; }
    bool pickingMark() const { return picking_; }
    int designFontSize() const { return designFontSize_; }

signals:
    void SelectedIndexChanged();
    void TextChanged();
    void DropDownPicClick();
    void DropDownOpen();
    void DropDownClose(int ID);

protected:
    void layoutPass() override;
    void statusChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void pointerPressed(int button, int shift, float x, float y, QWidget *surface) override;
    void pointerMoved(int button, int shift, float x, float y, QWidget *surface) override;
    void pointerReleased(int button, int shift, float x, float y, QWidget *surface) override;
    void pointerDoubleClicked(int button, int shift, float x, float y, QWidget *surface) override;
    bool hoverStillActive() const override { return focused_; }
    bool hoverBusy() const override { return listShown(); }
    bool hoverRingAllowed() const override;
    bool hoverRaisesEnterLeave() const override { return true; }

private:
    // The editor, built with everything set on the field so far.
    FieldTextEdit *makeEditor();
    QRect editorArea() const;
    // The editor's text, or the text kept for it while there is none.
    QString editorText() const;
    bool inputAllowed() const; // entry mode, enabled, not read-only
    void textChangeHandling();
    void writeEditorText(const QString &text);
    void applyEditorColors(quint32 back);
    void applyDropDownStyle();
    void loadItemData();
    void showArrowOrIconFile(bool iconFile);
    QPixmap iconFilePicture() const;

    // focus
    bool focusInField(const QWidget *w) const;
    void fieldFocusEntry();
    void editorGotFocus();
    void editorLostFocus();
    void fieldLostFocus();
    void focusLeaving(QWidget *from);

    // keys
    bool editorKeyPress(QKeyEvent *event);
    void holderKeyPress(QKeyEvent *event);
    // The list's keys: F4 and Alt+Down open (or close) it; while it is
    // open Up and Down move the highlight, Enter picks the highlighted item
    // and Escape closes it. True when the key was taken.
    bool listKey(QKeyEvent *event);
    void moveHighlight(int step);

    // list window
    void drawList(int highlight);
    void listHover(double y);
    void listPress(double y, Qt::MouseButton button);
    void pickItem(int index);
    void treeClick(QTreeWidgetItem *node);
    void closeOnOutsidePress(const QPoint &cursor);
    void giveHolderFocus();
    QRect fieldScreenRect() const;

    FieldTextEdit *text1_ = nullptr;
    QString keptText_; // the editor's text while there is no editor
    bool fieldFontSet_ = false; // the editor takes the field's font as set
    QColor editorBack_, editorFore_; // the colours given to the editor
    DropDownButton *button_ = nullptr;
    DropDownListWindow *list_ = nullptr;
    QWidget *focusHolder_ = nullptr;
    OutsidePressWatcher *leaveWatcher_ = nullptr;

    DropDownItemList items_;
    int listIndex_ = 0;
    int dataStyle_ = 0;
    int viewStyle_ = 0;
    int sortMode_ = 0;
    QString itemData_ = QStringLiteral("0");
    QString tableName_;
    QString fieldName_;
    QString rootName_;
    QString group_;
    bool match_ = false;
    int listField_ = 0;
    QString idClick_ = QStringLiteral("-1");
    QString ctlName_;

    int textStyle_ = 0;
    int alignHorizontal_ = 0;
    int alignVertical_ = 2;
    int dropDownStyle_ = 0;
    int dropDownType_ = 0;
    bool autoFilter_ = true;
    int maxLength_ = 0;
    int itemHeight_ = 18;
    int maxDropDownItems_ = 8;
    QPixmap dropDownPic_;
    ButtonImage buttonImageSource_ = ButtonImage::Arrow;

    int openFormHeight_ = 0;
    int forWard_ = 0;
    int scroll_ = 0;
    int scrollMax_ = 0;
    int hoverRow_ = 0;
    int highlightItem_ = -1; // the item the open list highlights, -1 none
    bool buttonPressed_ = false;
    bool picking_ = false;
    bool focused_ = false;
    bool focusInside_ = false; // the keyboard focus is in the editor or the focus holder
    int designFontSize_ = 0;
    int textChangeDepth_ = 0;
    bool typingReplacement_ = false;
};

} // namespace tw::fields
