// smart::NumEntry: the number entry of the calculator pages and the advanced
// balancer window. A click opens the number dialog; what is typed is read as
// a number (the rest of the text, a unit word say, is kept in the shown text
// of a double entry), checked by the entry's checkers, and only then taken.
// A refusal shows "Error" with "<title>: <reason>" and changes nothing.
#pragma once

#include "gui/widgets/smart_display.h"
#include "gui/widgets/value_checker.h"

namespace smart {

template <class T>
class NumEntry : public Entry {
public:
    // Runs every checker on the value; a refusal is shown in a message box and thrown on.
    void CheckValue(T v);
    bool Edit() override;

    ValueCheckerCompound<T> checker;
    T value{};  // the last value taken from the editor
    // Set only by the owner: the editor then starts from the shown text instead of empty.
    bool hasValue = false;
};

extern template class NumEntry<int>;
extern template class NumEntry<double>;

// The leading number of the text as a wide stream reads it ("1e3" 1000, "2.5 mm" 2.5); false,
// with the value untouched, when the text does not begin with a number or it is out of range.
bool read_leading_double(const CString& text, double& value);

}  // namespace smart
