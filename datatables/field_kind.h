#pragma once

namespace tw::datatables {

// The type class of a grid field as the grid tools check and compare it.
enum class FieldKind { Text, Number, Date };

} // namespace tw::datatables
