// The short text of a unit, which every value label, table column,
// sensitivity text and axis label carries.
#pragma once

#include "core/units/unit.h"
#include "host/cstring.h"

// The unit's symbol ("mm/s", "µm", or a user unit's own text); "-" for an
// empty symbol, one blank in front of a symbol that begins with a digit;
// "???" for null.
void format_unit_name_into(CString& target, const k2210::Unit* unit);
CString format_unit_name(const k2210::Unit* unit);
// A unit value rather than a pointer, for the callers that hold one.
inline CString format_unit_name(const k2210::Unit& unit) { return format_unit_name(&unit); }

// The symbol column of the unit table row of the id; an id beyond the table
// gives the (empty) symbol of id 0; "???" for null.
void format_unit_symbol_by_id_into(CString& target, const int* id);
CString format_unit_symbol_by_id(const int* id);
