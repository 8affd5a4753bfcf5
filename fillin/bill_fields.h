#pragma once
#include "templates/field_record.h"

#include <vector>

class QWidget;

namespace tw::db {
class RecordSet;
}

// The field records of a bill as typed records, read from the window's
// record set (every column of 模板明细表, in any column order).
namespace tw::fillin {

templates::FieldRecord fieldAt(const db::RecordSet &records, int row);
// Every record, in the record set's order.
std::vector<templates::FieldRecord> fieldList(const db::RecordSet &records);

} // namespace tw::fillin
