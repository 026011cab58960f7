#include "gui/widgets/value_entry_comparator.h"

#include <exception>

#include "core/units/unit_conversion.h"

namespace smart {

namespace {

// The entry's value in the tested entry's unit (as it stands when that unit is empty); false when
// it cannot be read or converted.
bool read_in_unit(const ValueEntry<double>& entry, const ValueEntry<double>& tested, double& out) {
    try {
        double v = entry.ReadValue();
        const k2210::Unit& to = tested.unit.value;
        if (!to.IsEmpty()) v = k2210::convert_value(v, &entry.unit.value, &to);
        out = v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

CString quoted_names(const wchar_t* format, const ValueEntry<double>& a, const ValueEntry<double>& b) {
    CString names;
    names.Format(format, a.name, b.name);
    return L"\"" + names + L"\"";
}

}  // namespace

void ValueEntryComparator::Check(double value) {
    double other = 0;
    if (!read_in_unit(*other_, *tested_, other)) return;
    limit_.limit = other;
    limit_.limitText = CString();
    limit_.Check(value);
}

void ValueEntryComparatorAdd::Check(double value) {
    double a = 0, b = 0;
    const bool haveA = read_in_unit(*a_, *tested_, a);
    if (!haveA) a = 0;
    const bool haveB = read_in_unit(*b_, *tested_, b);
    if (!haveB && !haveA) return;
    limit_.limit = haveB ? a + b : a;
    limit_.limitText = quoted_names(L"%s + %s", *a_, *b_);
    limit_.Check(value);
}

void ValueEntryComparatorSub::Check(double value) {
    double a = 0, b = 0;
    if (!read_in_unit(*a_, *tested_, a)) return;
    const bool haveB = read_in_unit(*b_, *tested_, b);
    limit_.limit = haveB ? a - b : a;
    limit_.limitText = quoted_names(L"%s - %s", *a_, *b_);
    limit_.Check(value);
}

}  // namespace smart
