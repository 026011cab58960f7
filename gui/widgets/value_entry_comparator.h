// Checkers that compare an entry's value with other entries of the same page
// (a ball diameter below the pitch diameter, a centre distance above the sum
// of two radii). The other entries are read when the check runs, converted
// into the unit of the entry being tested; an entry that cannot be read makes
// its side of the comparison drop out rather than refuse.
//
// ValueEntryComparator: less than B; ValueEntryComparatorAdd: greater than
// A + B; ValueEntryComparatorSub: less than A - B.
#pragma once

#include "gui/widgets/value_checker.h"
#include "gui/widgets/value_entry.h"

namespace smart {

// Accepts a value strictly less than the other entry's value ("must be less than" the
// other's number); accepts anything while the other entry cannot be read.
class ValueEntryComparator : public ValueChecker<double> {
public:
    ValueEntryComparator(ValueEntry<double>* tested, ValueEntry<double>* other)
        : tested_(tested), other_(other), limit_(0.0, CString()) {}
    void Check(double value) override;

private:
    ValueEntry<double>* tested_;  // not owned
    ValueEntry<double>* other_;   // not owned
    ValueCheckerHighLimitExcl<double> limit_;
};

// Accepts a value strictly greater than A + B (an unreadable A counts as 0; an unreadable B
// leaves A alone; both unreadable accept anything). The refusal names the sum: "must be greater
// than "A + B"".
class ValueEntryComparatorAdd : public ValueChecker<double> {
public:
    ValueEntryComparatorAdd(ValueEntry<double>* tested, ValueEntry<double>* a, ValueEntry<double>* b)
        : tested_(tested), a_(a), b_(b), limit_(0.0, CString()) {}
    void Check(double value) override;

private:
    ValueEntry<double>* tested_;
    ValueEntry<double>* a_;
    ValueEntry<double>* b_;
    ValueCheckerLowLimitExcl<double> limit_;
};

// Accepts a value strictly less than A - B (an unreadable B leaves A alone; an unreadable A
// accepts anything). The refusal names the difference: "must be less than "A - B"".
class ValueEntryComparatorSub : public ValueChecker<double> {
public:
    ValueEntryComparatorSub(ValueEntry<double>* tested, ValueEntry<double>* a, ValueEntry<double>* b)
        : tested_(tested), a_(a), b_(b), limit_(0.0, CString()) {}
    void Check(double value) override;

private:
    ValueEntry<double>* tested_;
    ValueEntry<double>* a_;
    ValueEntry<double>* b_;
    ValueCheckerHighLimitExcl<double> limit_;
};

}  // namespace smart
