#pragma once
#include "designer/layout_model.h"
#include "templates/field_record.h"

#include <QString>
#include <QStringList>
#include <vector>

// Field edits of the designer without a window: the name of a new field,
// the row of a drawn field, the rows and entries of pasted fields and the
// register-field count that the save checks.
namespace tw::designer {

// The type caption followed by the first number from 0 that gives a name
// the list does not hold (exact, case-sensitive).
QString freeFieldName(const QString &typeCaption, const QStringList &names);

// The row of a field drawn with a tool from (fromX, fromY) to (toX, toY):
// the points put in order for every type but the line; a line whose preview
// was red has an end pulled onto the start in each direction in which they
// differ by at most one pixel, and stores its ends. A date field's part
// widths follow its width. TAB and 排序 are the next numbers given.
templates::FieldRecord drawnField(const QString &tool, const QString &templateName, const QString &name, int fromX,
                                  int fromY, int toX, int toY, bool redLine, int nextTab, int nextOrder);

// Pasting: every entry selected now gets a copy of its row appended
// (a new name added to names, the geometry 8 pixels right and down — both
// ends of a line —, TAB and 排序 the next numbers, unlocked, ZOrder -1) and
// an entry that takes over the source's selection state while the source
// becomes unselected. Returns the indexes of the new rows, in order.
std::vector<int> pasteFields(std::vector<templates::FieldRecord> &rows, LayoutModel &model, QStringList &names,
                             int nextTab, int nextOrder);

// The fields with a column in the register tables.
int registerFieldCount(const std::vector<templates::FieldRecord> &rows);
inline constexpr int kMaxRegisterFields = 254;
QString tooManyRegisterFieldsQuestion();

} // namespace tw::designer
