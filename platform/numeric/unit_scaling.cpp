#include "platform/numeric/unit_scaling.h"

#include "core/units/unit_conversion.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"

UnitConversion::UnitConversion(const k2210::Unit& source, const k2210::Unit& target, bool tolerant)
    : source_(source), target_(target) {
    double scale = 1.0;
    double offset = 0.0;
    if (k2210::unit_conversion(source, target, scale, offset)) {
        scale_ = scale;
        offset_ = offset;
        return;
    }
    if (tolerant) return;
    const CString from = source.ToCString();
    const CString to = target.ToCString();
    CString detail;
    detail.Format(L"Error while converting units: %s, %s", from, to);
    throw utils::UtilsError(k2210::messages_texts().ErrConvertingUnits + L": " + from + L", " + to, detail);
}

UnitConversion::UnitConversion(double scale, double offset) : scale_(scale), offset_(offset) {}

const CString& UnitConversion::TargetLabel() {
    if (target_label_.IsEmpty()) target_label_ = unit_label(&target_);
    return target_label_;
}

CString unit_label(const k2210::Unit* unit) {
    if (unit == nullptr) return L"-";
    const CString symbol = unit->ToCString();
    if (symbol.IsEmpty()) return L"-";
    if (symbol[0] >= L'0' && symbol[0] <= L'9') return L" " + symbol;
    return symbol;
}
