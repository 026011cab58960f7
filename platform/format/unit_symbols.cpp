#include "platform/format/unit_symbols.h"

#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"

void format_unit_name_into(CString& target, const k2210::Unit* unit) {
    if (unit == nullptr) {
        target = kNullObjectText;
        return;
    }
    const std::wstring symbol = unit->ToText();
    if (symbol.empty()) {
        target = L"-";
    } else if (symbol[0] >= L'0' && symbol[0] <= L'9') {
        target = L" " + symbol;
    } else {
        target = symbol;
    }
}
CString format_unit_name(const k2210::Unit* unit) { return formatting::returning(format_unit_name_into, unit); }

void format_unit_symbol_by_id_into(CString& target, const int* id) {
    if (id == nullptr) {
        target = kNullObjectText;
        return;
    }
    const wchar_t* symbol = k2210::get_unit_info(*id).symbol;
    target = symbol != nullptr ? symbol : L"";
}
CString format_unit_symbol_by_id(const int* id) { return formatting::returning(format_unit_symbol_by_id_into, id); }
