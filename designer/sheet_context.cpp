// The designer window's side of the property sheet's context.
#include "designer/designer_window.h"
#include "core/windows.h"
#include "designer/control_factory.h"
#include "fields/field_control.h"
#include "fields/scombobox.h"
#include "fields/sframe.h"
#include "templates/data_catalogue.h"

#include <QSignalBlocker>
#include <algorithm>
#include <stdexcept>

namespace tw::designer {

using templates::FieldRecord;

QSize DesignerWindow::canvasPixels() const { return backPic_->size(); }

void DesignerWindow::hideFormatPanel()
{
    panel_->hide();
    sheet_->show();
}

// Clear comes first so that the overlay carries just this mark; without it the new mark would join
// those drawSelectionMarks added. raise puts the overlay above its sibling widgets, which could
// otherwise cover it.
void DesignerWindow::markField(const fields::SelectionItem &mark)
{
    frame_->Clear();
    frame_->AddItem(mark.frameStyle, mark.locked, mark.left, mark.top, mark.width, mark.height, mark.lineStyle);
    frame_->Draw();
    frame_->show();
    frame_->raise();
}

QStringList DesignerWindow::nameList() const
{
    QStringList out;
    for (int i = 0; i < nameList_->listCount(); ++i)
        out << nameList_->List(i);
    return out;
}

int DesignerWindow::nameListIndex() const { return nameList_->listIndex(); }
QString DesignerWindow::nameListText() const { return nameList_->text(); }
void DesignerWindow::setNameListItem(int index, const QString &text) { nameList_->setList(index, text); }

// Selects the matching entry, or sets the bare text when no entry matches. The list's signals are
// blocked meanwhile, so nameListChanged runs from the direct call below and not from a signal as
// well. nameListSilent_ must stay set until that call returns.
void DesignerWindow::setNameListTextSilently(const QString &text)
{
    nameListSilent_ = true;
    const int at = nameList_->FindItem(0, text, true);
    {
        const QSignalBlocker quiet(nameList_);
        if (at >= 0)
            nameList_->setListIndex(at);
        else
            nameList_->setText(text);
    }
    nameListChanged();
    nameListSilent_ = false;
}

namespace {

// The geometry names the property sheet uses for a field's place and size.
int geometryIndex(const QString &property)
{
    // The position found here is the case number in setControlProperty and controlProperty, so the
    // order is fixed: "Top" gives 1, and a name outside the list gives -1.
    static const QStringList names = {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                      QStringLiteral("Height")};
    return int(names.indexOf(property));
}

} // namespace

// A property the control declares comes first and the geometry names second. With no current
// control the call does nothing; a name that is neither kind throws.
void DesignerWindow::setControlProperty(const QString &property, const QVariant &value)
{
    if (!currentControl_)
        return;
    const QByteArray name = property.toUtf8();
    // Checked before setting, because setProperty on an undeclared name such as "Left" would add a
    // dynamic property and leave the widget where it is.
    if (currentControl_->metaObject()->indexOfProperty(name.constData()) >= 0) {
        if (!currentControl_->setProperty(name.constData(), value))
            throw std::runtime_error(QStringLiteral("属性\"%1\"不能取这个值").arg(property).toStdString());
        return;
    }
    const int g = geometryIndex(property);
    if (g < 0)
        throw std::runtime_error(QStringLiteral("控件没有属性\"%1\"").arg(property).toStdString());
    // moveLeft and moveTop keep the size, where setLeft would drag one edge: from x 10 and width
    // 80, "Left" 30 gives x 30 and still width 80. Sizes stop at 1, so 0, or text that toInt
    // cannot read, leaves one pixel.
    QRect r = currentControl_->geometry();
    const int v = value.toInt();
    switch (g) {
    case 0: r.moveLeft(v); break;
    case 1: r.moveTop(v); break;
    case 2: r.setWidth(std::max(1, v)); break;
    default: r.setHeight(std::max(1, v)); break;
    }
    currentControl_->setGeometry(r);
}

// Uses the lookup order of setControlProperty, so a value is read from the place a write would put
// it.
QVariant DesignerWindow::controlProperty(const QString &property) const
{
    if (!currentControl_)
        return {};
    const QByteArray name = property.toUtf8();
    if (currentControl_->metaObject()->indexOfProperty(name.constData()) >= 0)
        return currentControl_->property(name.constData());
    switch (geometryIndex(property)) {
    case 0: return currentControl_->x();
    case 1: return currentControl_->y();
    case 2: return currentControl_->width();
    case 3: return currentControl_->height();
    default: return {};
    }
}

void DesignerWindow::drawSelectionMarks()
{
    frame_->Clear();
    for (const fields::SelectionItem &m : model_.marks())
        frame_->AddItem(m.frameStyle, m.locked, m.left, m.top, m.width, m.height, m.lineStyle);
    frame_->Draw();
    frame_->raise();
}

templates::DataCatalogue DesignerWindow::dataCatalogue()
{
    return templates::DataCatalogue::read(connection_);
}

std::optional<QString> DesignerWindow::editScript(const QString &fieldName, const QString &caption,
                                                  const QString &script)
{
    return core::windows::editFieldScript(session_, templateName_, fieldName, caption, script, this);
}

void DesignerWindow::refreshControl()
{
    if (!currentControl_)
        return;
    // A field control draws a changed property only when its painter runs
    // again; the shapes and the button paint from their state.
    if (auto *field = qobject_cast<fields::FieldControl *>(currentControl_.data()))
        field->Refresh();
    currentControl_->update();
}

// The new control is built before the old one goes, so a failed build throws with the old one
// still in place. Removal is by name, so the row must already carry a name that differs from the
// old one. A row out of range throws from at().
void DesignerWindow::recreateControl(int row, const QString &oldControlName)
{
    const FieldRecord &r = rows_.at(size_t(row));
    if (!createFieldControl(r, backPic_, controls_, ctrlItems_))
        throw std::runtime_error(QStringLiteral("控件无法创建：%1").arg(r.name).toStdString());
    // A child widget made after its parent was shown stays hidden until show is called.
    if (QWidget *made = controls_.find(templates::controlName(r.name)))
        made->show();
    controls_.remove(oldControlName);
    // A newly made child stacks above its siblings, so the overlay has to be brought back to the
    // top.
    frame_->raise();
}

} // namespace tw::designer
