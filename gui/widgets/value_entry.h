// smart::ValueEntry: a quantity's number entry and its unit entry as one
// piece of a calculator page. Values are written into the number as text, in
// the unit the unit entry shows (converted from the unit they come in); the
// number's editor title is the name with the unit in brackets, rebuilt when
// the user picks another unit.
#pragma once

#include <utility>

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

    using Styles = std::pair<Display::Style, Display::Style>;
    // The number entry (first style, empty text), then the unit entry (second style); false as soon
    // as either window fails. Then the name and onChanged are kept, the number runs `valueEdited`
    // after an accepted edit, and the unit is set as SetUnit does.
    bool Create(CWnd* parent, const RECT& entryRect, const RECT& unitRect, const Styles& styles, k2210::Unit u,
                const CString& entryName, Ftion* valueEdited, Ftion* changed);
    // The number's text read as TextToDouble (TextToInt) reads it; throws when it holds no number.
    T ReadValue() const;

    // Converted from `from` into the shown unit unless `from` is the empty unit (units that do
    // not convert throw std::runtime_error); the no-value marker and a value that is no finite
    // number (before or after the conversion) empty the number. Only the text is written.
    void SetValue(double v, k2210::Unit from);
    // The unit entry's value, then the title; the change callback does not run.
    void SetUnit(k2210::Unit u);
    void Clear();
    // After the user picked a unit: the label (the number's editor title), then onChanged.
    void UpdateLabel();
    void OnUnitChanged() { UpdateLabel(); }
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

// A value entry with a display beside it, for a label or a result (the machine pages).
template <class T>
class ValueEntryWithDisplay : public ValueEntry<T> {
public:
    // As ValueEntry::Create, then the display in the third rectangle with the third style, the name
    // as its text.
    bool Create(CWnd* parent, const RECT& entryRect, const RECT& unitRect, const RECT& displayRect,
                const typename ValueEntry<T>::Styles& styles, const Display::Style& displayStyle, k2210::Unit u,
                const CString& entryName, Ftion* valueEdited, Ftion* changed);

    Display display;
};

extern template class ValueEntryWithDisplay<int>;
extern template class ValueEntryWithDisplay<double>;

}  // namespace smart

// The source's value, checked by the source, shown in the target converted from the source's
// unit. An unreadable or refused source clears source and target; a unit that does not convert
// clears the target.
void CopyEntryValueSimple(smart::ValueEntry<double>& source, smart::ValueEntry<double>& target);
// An amplitude copied across acceleration, velocity and displacement at the frequency of
// `frequency` (read, checked and taken into hertz). Without a usable frequency it is
// CopyEntryValueSimple; an unreadable source clears source and target, an amplitude that does
// not convert clears the target.
void CopyEntryValue(smart::ValueEntry<double>& source, smart::ValueEntry<double>& frequency,
                    smart::ValueEntry<double>& target);
