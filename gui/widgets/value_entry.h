// smart::ValueEntry: a quantity's number entry and its unit entry as one
// piece of a calculator page. Values are written into the number as text, in
// the unit the unit entry shows (converted from the unit they come in); the
// number's editor title is the name with the unit in brackets, rebuilt when
// the user picks another unit.
#pragma once

#include "core/units/unit.h"
#include "gui/framework/ftion.h"
#include "gui/widgets/num_entry.h"
#include "gui/widgets/select_entry.h"

namespace smart {

template <class T>
class ValueEntry {
public:
    ValueEntry();
    ValueEntry(const ValueEntry&) = delete;
    ValueEntry& operator=(const ValueEntry&) = delete;

    // Converted from `from` into the shown unit unless `from` is the empty unit (units that do
    // not convert throw std::runtime_error); the no-value marker empties the number. Only the
    // text is written.
    void SetValue(double v, k2210::Unit from);
    // The unit entry's value, then the title; the change callback does not run.
    void SetUnit(k2210::Unit u);
    void Clear();
    // After the user picked a unit: the title, then onChanged.
    void OnUnitChanged();
    // The number's editor title: shortName (name when empty), then " [unit]" when the unit shows text.
    void RebuildEditTitle();

    CString name;
    CString shortName;
    NumEntry<T> number;
    UnitEntry unit;
    Ftion* onChanged = nullptr;  // not owned
    int digits;                  // significant digits of the texts SetValue writes
    // Bound to OnUnitChanged and installed as the unit entry's change callback.
    FtionVoid<ValueEntry<T>> unitChangedHandler;
};

extern template class ValueEntry<int>;
extern template class ValueEntry<double>;

}  // namespace smart
