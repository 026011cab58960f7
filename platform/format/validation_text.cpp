#include "platform/format/validation_text.h"

#include <cmath>

#include "platform/format/catalogue_pattern.h"
#include "platform/format/enum_text.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

bool empty_text(const wchar_t* s) { return s == nullptr || *s == 0; }

// Whole degrees toward zero; a NaN counts 0 and the rest saturates, so no
// conversion leaves the int range.
int whole_degrees(float angle) {
    if (!(angle == angle)) return 0;
    if (angle >= 2147483520.0f) return 2147483647;
    if (angle <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(angle);
}

void limit_message(CString& target, const wchar_t* name, const CString& rule, const wchar_t* limit) {
    if (empty_text(name) || empty_text(limit)) target.Empty();
    else target.Format(L"%s: %s %s", name, rule, limit);
}

}  // namespace

void format_sensor_positions_error_into(CString& target, float angleA, float angleB) {
    k2210::MessagesTexts& t = k2210::messages_texts();
    target.Format(formatting::checked_pattern(t, t.SensorPositionsError, L"SensorPositionsError", {L"d", L"d"}),
                  whole_degrees(angleA), whole_degrees(angleB));
}
CString format_sensor_positions_error(float angleA, float angleB) {
    return returning(format_sensor_positions_error_into, angleA, angleB);
}

void format_inadmissible_unit_into(CString& target, const int* dataType, const k2210::Unit* unit) {
    k2210::MessagesTexts& t = k2210::messages_texts();
    target.Format(formatting::checked_pattern(t, t.InAdmissibleUnit, L"InAdmissibleUnit", {L"s", L"s"}),
                  format_data_type_name(dataType), format_unit_name(unit));
}
CString format_inadmissible_unit(const int* dataType, const k2210::Unit* unit) {
    return returning(format_inadmissible_unit_into, dataType, unit);
}

void format_unrelated_units_into(CString& target, const int* dataType, const k2210::Unit* unit,
                                 const k2210::Unit* sensorUnit, std::uint8_t channel) {
    k2210::MessagesTexts& t = k2210::messages_texts();
    target.Format(formatting::checked_pattern(t, t.UnrelatedUnits, L"UnrelatedUnits", {L"s", L"s", L"s", L"d"}),
                  format_data_type_name(dataType), format_unit_name(unit), format_unit_name(sensorUnit), channel + 1);
}
CString format_unrelated_units(const int* dataType, const k2210::Unit* unit, const k2210::Unit* sensorUnit,
                               std::uint8_t channel) {
    return returning(format_unrelated_units_into, dataType, unit, sensorUnit, channel);
}

void format_invalid_value(CString& target, const wchar_t* name, const wchar_t* /*value*/) {
    if (empty_text(name)) target.Empty();
    else target.Format(L"%s: %s", name, k2210::messages_texts().InvalidValue);
}
void format_must_be_greater(CString& target, const wchar_t* name, const wchar_t* /*value*/, const wchar_t* limit) {
    limit_message(target, name, k2210::messages_texts().MustBeGreater, limit);
}
void format_must_be_greater_or_eq(CString& target, const wchar_t* name, const wchar_t* /*value*/, const wchar_t* limit) {
    limit_message(target, name, k2210::messages_texts().MustBeGreaterOrEq, limit);
}
void format_must_be_less(CString& target, const wchar_t* name, const wchar_t* /*value*/, const wchar_t* limit) {
    limit_message(target, name, k2210::messages_texts().MustBeLess, limit);
}
void format_must_be_less_or_eq(CString& target, const wchar_t* name, const wchar_t* /*value*/, const wchar_t* limit) {
    limit_message(target, name, k2210::messages_texts().MustBeLessOrEq, limit);
}

void format_tab_list(CString& target, const std::vector<CString>* list) {
    if (list == nullptr) {
        target = kNullObjectText;
        return;
    }
    target.Empty();
    for (const CString& text : *list) {
        target += L"\t";
        target += text;
        target += L"\n";
    }
}

void format_line_list_into(CString& target, const std::vector<CString>* list) {
    if (list == nullptr) {
        target = kNullObjectText;
        return;
    }
    target.Empty();
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) target += L"\n";
        target += (*list)[i];
    }
}
CString format_line_list(const std::vector<CString>* list) { return returning(format_line_list_into, list); }

void append_space_if_not_empty(CString& text) {
    if (!text.IsEmpty()) text += L" ";
}
