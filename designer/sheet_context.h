#pragma once
#include "designer/layout_model.h"
#include "fields/sframe.h"
#include "templates/data_catalogue.h"
#include "templates/field_record.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace tw::designer {

// What the sheet needs of the designer window.
class SheetContext {
public:
    virtual ~SheetContext() = default;

    // The field rows, in the name list's order.
    virtual std::vector<templates::FieldRecord> &rows() = 0;
    virtual LayoutModel &layout() = 0;
    // The canvas in whole pixels.
    virtual QSize canvasPixels() const = 0;
    virtual void setModified() = 0;
    virtual void hideFormatPanel() = 0;
    // Clears the overlay and marks this one item.
    virtual void markField(const fields::SelectionItem &mark) = 0;

    // The name list: "<无>" and then the field names in row order.
    virtual QStringList nameList() const = 0;
    virtual int nameListIndex() const = 0;
    virtual QString nameListText() const = 0;
    virtual void setNameListItem(int index, const QString &text) = 0;
    // Sets the list's text without the list's change handling, so that the current
    // control is bound again without refilling the sheet.
    virtual void setNameListTextSilently(const QString &text) = 0;

    // The current field's control. Besides the control's own properties the
    // window takes the geometry names "Left", "Top", "Width", "Height" (a
    // field) and "X1", "Y1", "X2", "Y2" (a line). A value the control cannot
    // take throws std::runtime_error.
    virtual void setControlProperty(const QString &property, const QVariant &value) = 0;
    // A property of the current field's control; an invalid variant when it
    // has none.
    virtual QVariant controlProperty(const QString &property) const = 0;
    virtual void refreshControl() = 0;
    // The overlay's marks again from every layout entry.
    virtual void drawSelectionMarks() = 0;
    // Builds the control of rows()[row] (already carrying its new name) and
    // then removes the control named oldControlName. Throws
    // std::runtime_error, leaving the old control, when it cannot be built.
    virtual void recreateControl(int row, const QString &oldControlName) = 0;

    // The account set's data-table catalogue, read afresh.
    virtual templates::DataCatalogue dataCatalogue() = 0;
    // The formula editor on the script of the field named, with the caption
    // given (core::windows::editFieldScript with the window's template).
    // The edited text after OK; nullopt otherwise, also when the editor is
    // not in this build (the registry has said so).
    virtual std::optional<QString> editScript(const QString &fieldName, const QString &caption,
                                              const QString &script) = 0;
};

} // namespace tw::designer
