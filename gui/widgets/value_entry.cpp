#include "gui/widgets/value_entry.h"

#include <cmath>
#include <limits>

#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"

namespace smart {

namespace {

CString value_text(double v, int digits, double*) { return format_value(v, digits, true, true, true, false); }

CString value_text(double v, int, int*) {
    // An int entry shows whole numbers; a value beyond the int range shows nothing rather than a wrapped number.
    if (!std::isfinite(v) || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return CString();
    return IntToText(static_cast<int>(std::lround(v)));
}

}  // namespace

template <class T>
ValueEntry<T>::ValueEntry() : digits(format_settings::precision_graph()) {
    unitChangedHandler.Set(this, &ValueEntry<T>::OnUnitChanged);
    unit.SetOnChanged(&unitChangedHandler);
}

template <class T>
void ValueEntry<T>::SetValue(double v, k2210::Unit from) {
    if (k2210::is_no_value(v)) {
        number.SetText(CString(), true);
        return;
    }
    if (!from.IsEmpty()) v = k2210::convert_value(v, &from, &unit.value);
    number.SetText(value_text(v, digits, static_cast<T*>(nullptr)), true);
}

template <class T>
void ValueEntry<T>::SetUnit(k2210::Unit u) {
    unit.SetValue(u);
    RebuildEditTitle();
}

template <class T>
void ValueEntry<T>::Clear() {
    number.SetText(CString(), true);
}

template <class T>
void ValueEntry<T>::OnUnitChanged() {
    RebuildEditTitle();
    if (onChanged) onChanged->Call();
}

template <class T>
void ValueEntry<T>::RebuildEditTitle() {
    CString title = shortName.IsEmpty() ? name : shortName;
    const CString& unitText = unit.TextRef();
    if (!unitText.IsEmpty()) title += L" [" + unitText + L"]";
    number.SetEditText(title);
}

template class ValueEntry<int>;
template class ValueEntry<double>;

}  // namespace smart
