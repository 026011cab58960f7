#include "gui/widgets/value_entry.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"

namespace smart {

namespace {

// As a calculator shows a number: fixed while it stays short, else engineering notation.
CString value_text(double v, int digits, double*) { return format_calculator_value(v, digits); }

CString value_text(double v, int, int*) {
    // An int entry shows whole numbers; a value beyond the int range shows nothing rather than a wrapped number.
    if (!std::isfinite(v) || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return CString();
    return IntToText(static_cast<int>(std::lround(v)));
}

}  // namespace

template <class T>
ValueEntry<T>::ValueEntry() : digits(format_settings::precision_graph()) {
    unitChangedHandler.Set(this, &ValueEntry<T>::UpdateLabel);
    unit.SetOnChanged(&unitChangedHandler);
}

template <class T>
void ValueEntry<T>::SetValue(double v, k2210::Unit from) {
    if (k2210::is_no_value(v)) {
        number.SetText(CString(), true);
        return;
    }
    if (!from.IsEmpty()) v = k2210::convert_value(v, &from, &unit.value);
    // No number to show (a conversion that overflowed, say): an empty field, not "inf" or "nan".
    if (!std::isfinite(v) || k2210::is_no_value(v)) {
        number.SetText(CString(), true);
        return;
    }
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
bool ValueEntry<T>::Create(CWnd* parent, const RECT& entryRect, const RECT& unitRect, const Styles& styles,
                           k2210::Unit u, const CString& entryName, Ftion* valueEdited, Ftion* changed) {
    if (!number.Create(parent, entryRect, styles.first, CString())) return false;
    if (!unit.Create(parent, unitRect, styles.second, CString())) return false;
    name = entryName;
    onChanged = changed;
    number.SetOnChanged(valueEdited);
    unit.SetOnChanged(&unitChangedHandler);
    SetUnit(u);
    return true;
}

template <class T>
T ValueEntry<T>::ReadValue() const {
    if constexpr (std::is_same_v<T, int>)
        return TextToInt(number.TextRef());
    else
        return TextToDouble(number.TextRef());
}

template <class T>
void ValueEntry<T>::UpdateLabel() {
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

template <class T>
bool ValueEntryWithDisplay<T>::Create(CWnd* parent, const RECT& entryRect, const RECT& unitRect,
                                      const RECT& displayRect, const typename ValueEntry<T>::Styles& styles,
                                      const Display::Style& displayStyle, k2210::Unit u, const CString& entryName,
                                      Ftion* valueEdited, Ftion* changed) {
    if (!ValueEntry<T>::Create(parent, entryRect, unitRect, styles, u, entryName, valueEdited, changed)) return false;
    return display.Create(parent, displayRect, displayStyle, entryName) != FALSE;
}

template class ValueEntryWithDisplay<int>;
template class ValueEntryWithDisplay<double>;

}  // namespace smart

using smart::ValueEntry;

void CopyEntryValueSimple(ValueEntry<double>& source, ValueEntry<double>& target) {
    double v = 0;
    try {
        v = source.ReadValue();
        source.number.CheckValue(v);
    } catch (const std::exception&) {
        source.Clear();
        target.Clear();
        return;
    }
    try {
        target.SetValue(v, source.unit.value);
    } catch (const std::exception&) {
        target.Clear();
    }
}

void CopyEntryValue(ValueEntry<double>& source, ValueEntry<double>& frequency, ValueEntry<double>& target) {
    double hz = 0;
    try {
        hz = frequency.ReadValue();
        frequency.number.CheckValue(hz);
        if (!frequency.unit.value.IsEmpty()) hz = k2210::convert_value(hz, &frequency.unit.value, &k2210::units::Hz);
    } catch (const std::exception&) {
        CopyEntryValueSimple(source, target);
        return;
    }
    double amplitude = 0;
    try {
        amplitude = source.ReadValue();
    } catch (const std::exception&) {
        source.Clear();
        target.Clear();
        return;
    }
    try {
        const double v = k2210::convert_amplitude(amplitude, hz, &source.unit.value, &target.unit.value);
        target.SetValue(v, k2210::units::Empty);
    } catch (const std::exception&) {
        target.Clear();
    }
}
