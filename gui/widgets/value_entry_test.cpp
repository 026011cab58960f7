#include "gui/widgets/value_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/units/no_value.h"
#include "gui/widgets/smart_entry_test_util.h"
#include "gui/widgets/value_entry_comparator.h"
#include "platform/format/number_format.h"

namespace {

namespace ht = host::ui::testing;
using namespace smart_entry_testing;

const k2210::Unit kSpeedUnits[] = {k2210::units::MmPerS, k2210::units::MPerS, k2210::units::Ips};

class ValueEntryTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        StartWith(false);
        v.name = L"Velocity";
        v.number.Create(&page, CRect(10, 10, 210, 50), PlainStyle(), L"");
        v.unit.Create(&page, CRect(220, 10, 320, 50), PlainStyle(), L"");
        v.unit.SetItems(kSpeedUnits, 3);
        v.onChanged = &changed;
    }
    smart::ValueEntry<double> v;
    ChangeCounter counter;
    FtionVoid<ChangeCounter> changed{&counter, &ChangeCounter::Changed};
};

TEST_F(ValueEntryTest, TheTitleIsTheNameWithTheUnitInBracketsAndSetUnitRunsNoCallback) {
    v.SetUnit(k2210::units::MmPerS);
    EXPECT_EQ(v.unit.TextRef(), L"mm/s");
    EXPECT_EQ(v.number.GetEditText(), L"Velocity [mm/s]");
    v.shortName = L"v";
    v.SetUnit(k2210::units::Ips);
    EXPECT_EQ(v.number.GetEditText(), L"v [ips]");
    v.SetUnit(k2210::units::Empty);
    EXPECT_EQ(v.number.GetEditText(), L"v");  // no unit text, no brackets
    EXPECT_EQ(counter.count, 0);
}

TEST_F(ValueEntryTest, AUnitPickedByTheUserRebuildsTheTitleAndRunsTheCallback) {
    v.SetUnit(k2210::units::MmPerS);
    Later pick(50, [] {
        ht::key(VK_DOWN);
        ht::key(VK_RETURN);
    });
    ht::click(&v.unit, CPoint(5, 5));
    ht::run_until_idle();
    EXPECT_EQ(v.unit.value, k2210::units::MPerS);
    EXPECT_EQ(v.number.GetEditText(), L"Velocity [m/s]");
    EXPECT_EQ(counter.count, 1);
}

TEST_F(ValueEntryTest, SetValueConvertsIntoTheShownUnitAndWritesOnlyTheText) {
    v.SetUnit(k2210::units::MmPerS);
    v.SetValue(0.0125, k2210::units::MPerS);
    EXPECT_EQ(v.number.TextRef(), format_calculator_value(12.5, v.digits));
    EXPECT_DOUBLE_EQ(std::wcstod(v.number.TextRef().GetString(), nullptr), 12.5);
    EXPECT_EQ(v.number.value, 0.0);  // only the text is written
    v.SetValue(3.25, k2210::units::Empty);  // no unit: no conversion
    EXPECT_DOUBLE_EQ(std::wcstod(v.number.TextRef().GetString(), nullptr), 3.25);
    v.SetValue(DBL_MAX, k2210::units::Hz);  // the no-value marker empties it, whatever its unit
    EXPECT_EQ(v.number.TextRef(), L"");
    v.SetValue(1, k2210::units::MPerS);
    EXPECT_THROW(v.SetValue(1, k2210::units::Hz), std::runtime_error);
    v.Clear();
    EXPECT_EQ(v.number.TextRef(), L"");
    EXPECT_EQ(counter.count, 0);
}

// A value that is no number, or that overflows on its way into the shown unit, shows nothing
// (not "inf" or "nan", which no entry reads back as a number).
TEST_F(ValueEntryTest, SetValueOfAValueThatIsNoFiniteNumberEmptiesTheText) {
    v.SetUnit(k2210::units::MmPerS);
    for (double x : {INFINITY, -INFINITY, NAN}) {
        v.SetValue(1, k2210::units::MPerS);
        ASSERT_EQ(v.number.TextRef(), L"1000");
        v.SetValue(x, k2210::units::Empty);
        EXPECT_EQ(v.number.TextRef(), L"") << x;
    }
    v.SetValue(1e307, k2210::units::MPerS);  // 1e310 mm/s does not fit a double
    EXPECT_EQ(v.number.TextRef(), L"");
    v.SetValue(1e300, k2210::units::MPerS);  // 1e303 does
    EXPECT_DOUBLE_EQ(std::wcstod(v.number.TextRef().GetString(), nullptr), 1e303);
}

TEST_F(ValueEntryTest, AnIntEntryShowsWholeNumbers) {
    smart::ValueEntry<int> n;
    n.name = L"Teeth";
    n.number.Create(&page, CRect(10, 60, 210, 100), PlainStyle(), L"");
    n.SetValue(41.6, k2210::units::Empty);
    EXPECT_EQ(n.number.TextRef(), L"42");
    n.SetValue(1e12, k2210::units::Empty);  // beyond the int range: nothing rather than a wrapped number
    EXPECT_EQ(n.number.TextRef(), L"");
    n.SetUnit(k2210::units::Empty);
    EXPECT_EQ(n.number.GetEditText(), L"Teeth");
}

TEST_F(ValueEntryTest, CreateMakesBothWindowsKeepsTheCallbacksAndSetsTheUnitWithoutRunningOnChanged) {
    smart::ValueEntryWithDisplay<double> e;
    ChangeCounter edits;
    FtionVoid<ChangeCounter> edited{&edits, &ChangeCounter::Changed};
    smart::Display::Style unitStyle = PlainStyle();
    unitStyle.frameWidth = 0;
    ASSERT_TRUE(e.Create(&page, CRect(10, 60, 210, 100), CRect(220, 60, 320, 100), CRect(330, 60, 590, 100),
                         {PlainStyle(), unitStyle}, PlainStyle(), k2210::units::MmPerS, L"Velocity", &edited,
                         &changed));
    EXPECT_TRUE(e.number.GetSafeHwnd() && e.unit.GetSafeHwnd() && e.display.GetSafeHwnd());
    EXPECT_EQ(e.number.TextRef(), L"");
    EXPECT_EQ(e.unit.TextRef(), L"mm/s");
    EXPECT_EQ(e.unit.StyleRef().frameWidth, 0);
    EXPECT_EQ(e.display.TextRef(), L"Velocity");
    EXPECT_EQ(e.number.GetEditText(), L"Velocity [mm/s]");
    EXPECT_EQ(counter.count, 0);

    // A typed value runs the value-edited command; a unit the user picks relabels and runs onChanged.
    e.unit.SetItems(kSpeedUnits, 3);
    BoxWatch watch;
    Type(e.number, L"4.5");
    EXPECT_EQ(edits.count, 1);
    EXPECT_DOUBLE_EQ(e.ReadValue(), 4.5);
    Later pick(50, [] {
        ht::key(VK_DOWN);
        ht::key(VK_DOWN);
        ht::key(VK_RETURN);
    });
    ht::click(&e.unit, CPoint(5, 5));
    ht::run_until_idle();
    EXPECT_EQ(e.number.GetEditText(), L"Velocity [ips]");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(edits.count, 1);
    EXPECT_TRUE(watch.boxes.empty());

    smart::ValueEntry<double> orphan;  // no parent window: nothing is kept
    EXPECT_FALSE(orphan.Create(nullptr, CRect(0, 0, 10, 10), CRect(0, 0, 10, 10), {PlainStyle(), PlainStyle()},
                               k2210::units::Hz, L"Speed", nullptr, &changed));
    EXPECT_EQ(orphan.name, L"");
}

// Entries without windows: the helpers work on the texts and units alone.
struct Field {
    Field(k2210::Unit u, const wchar_t* text, const wchar_t* entryName = L"") {
        e.name = entryName;
        e.SetUnit(u);
        e.number.SetText(text, false);
        e.digits = 8;
    }
    smart::ValueEntry<double> e;
    const CString& text() const { return e.number.TextRef(); }
    double value() const { return e.ReadValue(); }
};

TEST(CopyEntryValueSimple, ConvertsIntoTheTargetsUnitAndClearsWhatCannotBeShown) {
    Field from(k2210::units::Um, L"25.4"), to(k2210::units::Mil, L"7");
    CopyEntryValueSimple(from.e, to.e);
    EXPECT_NEAR(to.value(), 1.0, 1e-9);
    EXPECT_EQ(from.text(), L"25.4");

    Field other(k2210::units::Hz, L"3");  // another quantity: only the target goes
    CopyEntryValueSimple(from.e, other.e);
    EXPECT_EQ(other.text(), L"");
    EXPECT_EQ(from.text(), L"25.4");

    Field off(k2210::units::Empty, L"3");  // a target switched off by the empty unit empties
    CopyEntryValueSimple(from.e, off.e);
    EXPECT_EQ(off.text(), L"");
    Field plain(k2210::units::Empty, L"12.5"), copy(k2210::units::Mil, L"");  // a plain number is taken as it is
    CopyEntryValueSimple(plain.e, copy.e);
    EXPECT_NEAR(copy.value(), 12.5, 1e-9);

    for (const wchar_t* unreadable : {L"", L"abc"}) {  // an unreadable source clears both
        Field bad(k2210::units::Um, unreadable), target(k2210::units::Mil, L"7");
        CopyEntryValueSimple(bad.e, target.e);
        EXPECT_EQ(bad.text(), L"");
        EXPECT_EQ(target.text(), L"");
    }
}

TEST_F(ValueEntryTest, CopyEntryValueSimpleClearsBothWhenTheSourceRefusesItsValue) {
    Field speed(k2210::units::RPM, L"-5", L"Speed"), hz(k2210::units::Hz, L"2");
    speed.e.number.SetEditText(L"Speed [RPM]");
    speed.e.number.checker.Add(MakeLowLimitCheckerDouble(0, L""));
    BoxWatch watch;
    CopyEntryValueSimple(speed.e, hz.e);
    ht::run_until_idle();
    EXPECT_EQ(speed.text(), L"");
    EXPECT_EQ(hz.text(), L"");
    ASSERT_EQ(watch.boxes.size(), 1u);
    EXPECT_EQ(watch.boxes[0].text, L"Speed [RPM]: must be greater than 0");
}

TEST(CopyEntryValue, CrossesQuantitiesAtTheFrequencyAndFallsBackWithoutOne) {
    Field g(k2210::units::G, L"1"), hz(k2210::units::Hz, L""), rpm(k2210::units::RPM, L"60");
    Field ms2(k2210::units::MPerS2, L"5"), mms(k2210::units::MmPerS, L"5"), um(k2210::units::Um, L"5");
    for (Field* t : {&ms2, &mms, &um}) CopyEntryValue(g.e, hz.e, t->e);  // no frequency: same quantity only
    EXPECT_NEAR(ms2.value(), 9.80665, 1e-9);
    EXPECT_EQ(mms.text(), L"");
    EXPECT_EQ(um.text(), L"");

    hz.e.number.SetText(L"1", false);
    for (Field* t : {&ms2, &mms, &um}) CopyEntryValue(g.e, hz.e, t->e);
    const double omega = 2 * M_PI;
    EXPECT_NEAR(ms2.value(), 9.80665, 1e-9);
    EXPECT_NEAR(mms.value(), 9806.65 / omega, 1e-3);
    EXPECT_NEAR(um.value(), 9.80665e6 / (omega * omega), 1);
    CopyEntryValue(g.e, rpm.e, mms.e);  // the frequency entry's unit is taken into hertz
    EXPECT_NEAR(mms.value(), 9806.65 / omega, 1e-3);

    Field volts(k2210::units::V, L"1");  // not related by integration: the target goes
    CopyEntryValue(g.e, hz.e, volts.e);
    EXPECT_EQ(volts.text(), L"");
    EXPECT_EQ(g.text(), L"1");

    Field bad(k2210::units::G, L"x"), target(k2210::units::MmPerS, L"3");
    CopyEntryValue(bad.e, hz.e, target.e);
    EXPECT_EQ(bad.text(), L"");
    EXPECT_EQ(target.text(), L"");
}

// The refusal of a checker, empty when the value is accepted.
CString refusal(ValueChecker<double>& c, double v) {
    try {
        c.Check(v);
    } catch (const ValueCheckerException& e) {
        return e.GetMessage();
    }
    return CString();
}

TEST(ValueEntryComparator, ComparesWithTheOtherEntryInTheTestedUnitAndAcceptsWhileItIsEmpty) {
    Field bd(k2210::units::Mm, L"", L"Ball diameter"), pd(k2210::units::Mm, L"", L"Pitch diameter");
    smart::ValueEntryComparator below(&bd.e, &pd.e);
    EXPECT_EQ(refusal(below, 1e9), L"");  // nothing to compare with
    pd.e.number.SetText(L"39.04", false);
    EXPECT_EQ(refusal(below, 7.94), L"");
    EXPECT_EQ(refusal(below, 39.04), L"must be less than 39");
    pd.e.SetUnit(k2210::units::M);
    pd.e.number.SetText(L"0.01", false);  // 10 mm in the tested entry's unit
    EXPECT_EQ(refusal(below, 9.9), L"");
    EXPECT_EQ(refusal(below, 10.5), L"must be less than 10");
    pd.e.SetUnit(k2210::units::Hz);  // not convertible: accepted
    EXPECT_EQ(refusal(below, 1e9), L"");
}

TEST(ValueEntryComparator, AddAndSubDropTheSidesThatCannotBeReadAndNameTheEntriesInTheMessage) {
    Field c(k2210::units::Mm, L"", L"C"), a(k2210::units::Mm, L"", L"A"), b(k2210::units::Mm, L"", L"B");
    smart::ValueEntryComparatorAdd add(&c.e, &a.e, &b.e);
    smart::ValueEntryComparatorSub sub(&c.e, &a.e, &b.e);
    EXPECT_EQ(refusal(add, -1e9), L"");  // A and B empty: anything goes
    EXPECT_EQ(refusal(sub, 1e9), L"");   // A empty: anything goes
    b.e.number.SetText(L"30", false);    // only B: the limit is B
    EXPECT_EQ(refusal(add, 30.5), L"");
    EXPECT_EQ(refusal(add, 30), L"must be greater than \"A + B\"");
    EXPECT_EQ(refusal(sub, 1e9), L"");
    a.e.number.SetText(L"50", false);
    b.e.number.SetText(L"", false);  // only A: the limit is A
    EXPECT_EQ(refusal(add, 50), L"must be greater than \"A + B\"");
    EXPECT_EQ(refusal(add, 50.1), L"");
    EXPECT_EQ(refusal(sub, 49.9), L"");
    EXPECT_EQ(refusal(sub, 50), L"must be less than \"A - B\"");
    b.e.SetUnit(k2210::units::M);
    b.e.number.SetText(L"0.03", false);  // 30 mm
    EXPECT_EQ(refusal(add, 80), L"must be greater than \"A + B\"");
    EXPECT_EQ(refusal(add, 80.1), L"");
    EXPECT_EQ(refusal(sub, 19.9), L"");
    EXPECT_EQ(refusal(sub, 20), L"must be less than \"A - B\"");
}

}  // namespace
