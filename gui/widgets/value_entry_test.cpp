#include "gui/widgets/value_entry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/units/no_value.h"
#include "gui/widgets/smart_entry_test_util.h"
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
    EXPECT_EQ(v.number.TextRef(), format_value(12.5, v.digits, true, true, true, false));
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

}  // namespace
