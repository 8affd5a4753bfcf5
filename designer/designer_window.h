#pragma once
#include "core/commands.h"
#include "core/session.h"
#include "core/work_area.h"
#include "designer/canvas_page.h"
#include "designer/control_factory.h"
#include "designer/date_controls.h"
#include "designer/format_panel.h"
#include "designer/gestures.h"
#include "designer/layout_model.h"
#include "designer/property_frame.h"
#include "designer/ruler_bar.h"
#include "designer/sheet_context.h"
#include "platform/db.h"
#include "templates/field_record.h"
#include "templates/template_record.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QToolBar;

namespace tw::core {
class Session;
}
namespace tw::fields {
class ControlItems;
class SComboBox;
class SFrame;
} // namespace tw::fields
namespace tw::propgrid {
class PropertySheet;
}

namespace tw::designer {

inline const QString kDesignerWindowName = QStringLiteral("Frm票据打印_票据设计");
inline const QString kDesignerMode = QStringLiteral("票据设计");
inline const QString kSaveQuestion = QStringLiteral("是否保存对模板的更改？");

// The designer window: the fields of one template laid out over its page
// at scale, with rulers, the field-name list, the property sheet or format
// panel, the menus, the toolbar and the context menu. Its field rows are one
// batch in memory until they are saved.
class DesignerWindow : public QWidget, private SheetContext, public core::CloseQuestion {
    Q_OBJECT
public:
    // Loads the window for the template, captioned "票据设计 - " + its
    // name. Throws db::DbError when the account set cannot be opened.
    DesignerWindow(core::Session &session, const QString &templateName, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    QString templateName() const { return templateName_; }

    // ---- the designer state ----
    std::vector<templates::FieldRecord> &fieldRows() { return rows_; }
    const templates::TemplateRecord &templateRow() const { return template_; }
    LayoutModel &layoutModel() { return model_; }
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    QString tool() const { return gestures_.tool; }
    QString pointerMode() const { return gestures_.pointerMode; }
    bool copyPending() const { return copyPending_; }
    Gestures &gestures() { return gestures_; }
    int contextMenuRequests() const { return contextMenuRequests_; }
    int rulerUnit() const { return rulerUnit_; }
    QWidget *currentControl() const { return currentControl_; }
    CanvasControls &controls() { return controls_; }
    fields::ControlItems *controlItems() const { return ctrlItems_; }
    db::Connection &connection() { return connection_; }

    // ---- the panes ----
    QWidget *mainPic() const { return mainPic_; }
    CanvasPage *canvas() const { return backPic_; }
    fields::SFrame *overlay() const { return frame_; }
    QScrollArea *resizer() const { return resizer_; }
    RulerBar *rulerAcross() const { return rulerW_; }
    RulerBar *rulerDown() const { return rulerH_; }
    RulerBar *rulerCorner() const { return rulerHead_; }
    fields::SComboBox *fieldList() const { return nameList_; }
    propgrid::PropertySheet *propertySheet() const { return sheet_; }
    PropertyFrame *propertyFrame() const { return frameSheet_.get(); }
    FormatPanel *formatPanel() const { return panel_; }
    QMenuBar *menuBar() const { return menuBar_; }
    QToolBar *toolBar() const { return toolBar_; }
    QMenu *toolMenu() const { return toolMenu_; }
    QMenu *contextMenu() const { return contextMenu_; }
    // The horizontal ruler's left edge and the vertical ruler's top edge
    // in MainPic's pixels (24 at rest, less the scroll position).
    int rulerAcrossLeft() const;
    int rulerDownTop() const;

    // The first activation creates the field controls, the entries and the
    // name list and shows MainPic; later activations create nothing.
    void activate();
    bool fieldsLoaded() const { return fieldsLoaded_; }

    // The page picture, the field controls, the layout entries.
    void loadTemplateBackground();
    void loadAllFields();
    void rebuildEntries();
    // Lays out the panes for MainPic's size, scrolls to the origin and
    // redraws the rulers.
    void layoutPanes();
    // The guide lines at a canvas point; hidden again by hideGuideLines().
    void showGuideLines(int x, int y);
    void hideGuideLines();

    // The rights check: true when the user lacks the designer right (warned).
    bool rightDenied(const QString &right);
    // Opens a window of the program by name, modal, with its caption and
    // public members.
    void openDialog(const QString &name, const QString &caption, std::map<QString, QString> members);

    // Ticks the tool of that caption in the 控件(&C) menu and on the toolbar
    // and unticks the others.
    void tickTool(const QString &caption);

    // The selection: none selected; the marks drawn again from the entries.
    void clearSelection();
    void refreshSelectionMarks();

    // The save question when the fields changed; false when the window
    // must stay open (Cancel, or a save that failed).
    bool queryClose();
    // core::CloseQuestion: the same question, asked before the closing.
    bool askToClose() override;
    void keepAfterAll() override { closeAgreed_ = false; }
    // Closes the window as 退出 does (inside the frame, its sub-window).
    bool closeWindow();

    // Runs a command by its caption (menus, toolbar, context menu, panel)
    // through the window's command table.
    void runCommand(const QString &caption);
    // A click on the format panel: its format commands, 复制 and 粘贴.
    void formatPanelItemClick(const QString &caption);
    // The Delete key, as the window sees it before its controls.
    void deleteKey();

    // The canvas's mouse handlers (canvas pixels; button 1 left, 2 right;
    // shift 1 Shift, 2 Ctrl, 4 Alt), and the overlay's and the field
    // controls' (twips of the overlay or of the control).
    void canvasMouseDown(int button, int shift, double x, double y);
    void canvasMouseMove(int button, int shift, double x, double y);
    // Ends the canvas's hold on the pointer after a gesture.
    void releaseCanvasPointer();
    void canvasMouseUp(int button, int shift, double x, double y);
    void overlayMouse(int kind, int button, int shift, double xTwips, double yTwips);
    void controlMouse(int kind, QWidget *control, int button, int shift, double xTwips, double yTwips);

    // The commands behind the captions.
    void save();
    void cancelEdits();
    void paste();
    void setZOrder(int zOrder);
    void deleteSelectedFields();
    void smartPositionSelected(bool all);
    void choosePointer();
    void chooseTool(const QString &caption);
    void templateProperties();
    void templateText(const QString &caption);
    void addNewField(const QString &tool, int fromX, int fromY, int toX, int toY, bool redLine);
    int nextTab();
    int nextOrder();
    void commitDrag();
    void applyDragStep(const DragStepResult &step);
    // The name list at a position, its change handling run once.
    void setNameListIndex(int index);

signals:
    // Every command of the bars and the panel, by caption.
    void commandChosen(const QString &caption);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Writes the fields for the closing; false (shown) when nothing was written.
    bool saveOnClose();
    // Writes the fields once the template's open windows settled their
    // unsaved work (Session::writeDesignSettled); false when one answered
    // Cancel or the write failed (shown): nothing was written.
    bool writeFields();
    // The command table: the captions of the bars and the panel, the tools
    // and the format commands, with 删除 under its right.
    void buildCommands();
    void applyFormat(const QString &caption);
    void writeSplit(int entry, const QString &ctlSplit);
    void placeControl(int entry);
    // SheetContext
    std::vector<templates::FieldRecord> &rows() override { return rows_; }
    LayoutModel &layout() override { return model_; }
    QSize canvasPixels() const override;
    void setModified() override { modified_ = true; }
    void hideFormatPanel() override;
    void markField(const fields::SelectionItem &mark) override;
    QStringList nameList() const override;
    int nameListIndex() const override;
    QString nameListText() const override;
    void setNameListItem(int index, const QString &text) override;
    void setNameListTextSilently(const QString &text) override;
    void setControlProperty(const QString &property, const QVariant &value) override;
    QVariant controlProperty(const QString &property) const override;
    void refreshControl() override;
    void drawSelectionMarks() override;
    void recreateControl(int row, const QString &oldControlName) override;
    templates::DataCatalogue dataCatalogue() override;
    std::optional<QString> editScript(const QString &fieldName, const QString &caption,
                                      const QString &script) override;

    void buildPanes();
    void buildBars();
    void nameListChanged();
    void scrolledAcross(int value);
    void scrolledDown(int value);
    void refreshLinearCodes();

    core::Session &session_;
    QString templateName_;
    db::Connection connection_;
    std::vector<templates::FieldRecord> rows_;
    templates::TemplateRecord template_;
    LayoutModel model_;
    CanvasControls controls_;
    fields::ControlItems *ctrlItems_ = nullptr;
    QPointer<QWidget> currentControl_;
    class GestureBridge;
    std::unique_ptr<GestureBridge> gestureBridge_;
    SDateBoxParts dateParts_;
    Gestures gestures_;
    int contextMenuRequests_ = 0;
    QWidget *feedback_ = nullptr; // band, outlines and the line preview
    bool modified_ = false;
    bool closeAgreed_ = false; // the save question was answered No before the closing
    bool copyPending_ = false;
    core::Dispatcher commands_;
    bool nameListSilent_ = false;
    int rulerUnit_ = 4;
    bool fieldsLoaded_ = false;

    QMenuBar *menuBar_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QMenu *toolMenu_ = nullptr;
    QMenu *contextMenu_ = nullptr;
    QWidget *mainPic_ = nullptr;
    RulerBar *rulerHead_ = nullptr;
    QWidget *rulerWClip_ = nullptr;
    QWidget *rulerHClip_ = nullptr;
    RulerBar *rulerW_ = nullptr;
    RulerBar *rulerH_ = nullptr;
    QScrollArea *resizer_ = nullptr;
    QWidget *sheetArea_ = nullptr; // the scroll area's content
    CanvasPage *backPic_ = nullptr;
    fields::SFrame *frame_ = nullptr;
    fields::SComboBox *nameList_ = nullptr;
    propgrid::PropertySheet *sheet_ = nullptr;
    std::unique_ptr<PropertyFrame> frameSheet_;
    FormatPanel *panel_ = nullptr;
};

} // namespace tw::designer
