#include "gui/widgets/select_entry.h"

#include "platform/format/unit_label.h"
#include "platform/format/unit_symbols.h"

namespace smart {

CString unit_entry_value_text(const k2210::Unit& unit) {
    return unit.IsEmpty() ? CString() : format_unit_name(unit);
}

CString unit_entry_list_text(const k2210::Unit& unit) {
    const CString symbol = unit_entry_value_text(unit);
    const CString name = format_unit_long_name(&unit);
    if (name.IsEmpty()) return symbol;
    CString text;
    text.Format(L"%s [%s]", name, symbol);
    return text;
}

UnitEntry::UnitEntry() {
    showMarker = true;
    valueText = &unit_entry_value_text;
    listText = &unit_entry_list_text;
}

// The kinds of values the calculator pages and the balancer window pick.
template class SelectEntry<int>;
template class SelectEntry<bool>;
template class SelectEntry<unsigned char>;
template class SelectEntry<k2210::UnitQuantity>;
template class SelectEntry<k2210::Unit>;

}  // namespace smart
