#include "gui/widgets/num_entry.h"

#include <gtest/gtest.h>

#include "gui/widgets/smart_entry_test_util.h"

namespace {

namespace ht = host::ui::testing;
using namespace smart_entry_testing;

// Refuses values above its limit, as the calculator pages' limit checkers do.
class AtMost : public ValueChecker<double> {
public:
    explicit AtMost(double limit) : limit_(limit) {}
    void Check(double v) override {
        if (!(v <= limit_)) throw ValueCheckerException(L"must be less or equal to 100");
    }

private:
    double limit_;
};

class NumEntryTest : public EntryTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        StartWith(GetParam());
        entry.Create(&page, CRect(10, 10, 210, 50), PlainStyle(), L"");
        entry.SetEditText(L"Frequency");
        entry.SetOnChanged(&changed);
        entry.SetAfterEdit([this] {
            ++afterEdits;
            return true;
        });
    }
    smart::NumEntry<double> entry;
    ChangeCounter counter;
    FtionVoid<ChangeCounter> changed{&counter, &ChangeCounter::Changed};
    int afterEdits = 0;
};

TEST_P(NumEntryTest, ADoubleKeepsTheTypedTextAndStoresItsLeadingNumber) {
    BoxWatch watch;
    const struct {
        const wchar_t* typed;
        double value;
    } cases[] = {{L"1e3", 1000}, {L"2.5 mm", 2.5}, {L"-0,25", -0.25}, {L"  7", 7}};
    int edits = 0;
    for (const auto& c : cases) {
        Type(entry, c.typed);
        ++edits;
        EXPECT_DOUBLE_EQ(entry.value, c.value) << edits;
        CString shown = c.typed;
        shown.Trim();
        shown.Replace(L',', L'.');
        EXPECT_EQ(entry.TextRef(), shown);
        EXPECT_NE(ht::find_text(ht::texts(&entry), shown.str()), nullptr);
        EXPECT_EQ(counter.count, edits);
        EXPECT_EQ(afterEdits, edits);
    }
    EXPECT_TRUE(watch.boxes.empty());
    EXPECT_FALSE(entry.hasValue);  // only the owner sets it
}

TEST_P(NumEntryTest, TextThatIsNoNumberChangesNothingAndShowsNoBox) {
    BoxWatch watch;
    Type(entry, L"2.5 mm");
    for (const wchar_t* typed : {L"abc", L"", L"mm 2.5", L"1e999", L"."}) {
        Type(entry, typed);
        EXPECT_DOUBLE_EQ(entry.value, 2.5);
        EXPECT_EQ(entry.TextRef(), L"2.5 mm");
    }
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(watch.boxes.empty());
}

TEST_P(NumEntryTest, ARefusedValueShowsErrorWithTheTitleAndRunsNoCallback) {
    entry.checker.Add(new AtMost(100));
    BoxWatch watch;
    Type(entry, L"40");
    Type(entry, L"150");
    ASSERT_EQ(watch.boxes.size(), 1u);
    EXPECT_EQ(watch.boxes[0].caption, L"Error");
    EXPECT_EQ(watch.boxes[0].text, L"Frequency: must be less or equal to 100");
    EXPECT_DOUBLE_EQ(entry.value, 40);
    EXPECT_EQ(entry.TextRef(), L"40");
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(afterEdits, 1);

    // Without a title the message stands alone; the check throws on to its caller.
    entry.SetEditText(L"");
    EXPECT_THROW(entry.CheckValue(101), ValueCheckerException);
    ht::run_until_idle();
    ASSERT_EQ(watch.boxes.size(), 2u);
    EXPECT_EQ(watch.boxes[1].text, L"must be less or equal to 100");
    EXPECT_NO_THROW(entry.CheckValue(100));
}

TEST_P(NumEntryTest, TheEditorStartsFromTheShownTextOnlyWhenTheOwnerSaysItHasAValue) {
    entry.SetText(L"12.5", false);
    // Enter at once takes what the editor started with.
    Type(entry, L"");
    EXPECT_EQ(entry.TextRef(), L"12.5");  // empty: not a number, nothing changes
    EXPECT_EQ(counter.count, 0);
    entry.hasValue = true;
    Type(entry, L"");
    EXPECT_DOUBLE_EQ(entry.value, 12.5);
    EXPECT_EQ(counter.count, 1);
}

TEST_P(NumEntryTest, CancellingChangesNothing) {
    Type(entry, L"3");
    ht::click(&entry, CPoint(5, 5));
    ht::chars(L"9");
    ht::key(VK_ESCAPE);
    ht::run_until_idle();
    EXPECT_DOUBLE_EQ(entry.value, 3);
    EXPECT_EQ(entry.TextRef(), L"3");
    EXPECT_EQ(counter.count, 1);
}

TEST_P(NumEntryTest, AnIntEntryShowsTheNumberItRead) {
    smart::NumEntry<int> n;
    n.Create(&page, CRect(10, 60, 210, 100), PlainStyle(), L"");
    BoxWatch watch;
    Type(n, L"12abc");
    EXPECT_EQ(n.value, 12);
    EXPECT_EQ(n.TextRef(), L"12");
    Type(n, L"007");
    EXPECT_EQ(n.TextRef(), L"7");
    for (const wchar_t* typed : {L"x1", L"99999999999", L"-"}) {
        Type(n, typed);
        EXPECT_EQ(n.value, 7);
        EXPECT_EQ(n.TextRef(), L"7");
    }
    EXPECT_TRUE(watch.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(KeySets, NumEntryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KeyPanel" : "SoftKeys"; });

TEST(ReadLeadingDouble, ReadsAsAWideStreamDoes) {
    double v = -1;
    EXPECT_TRUE(smart::read_leading_double(L"1e3", v));
    EXPECT_EQ(v, 1000);
    EXPECT_TRUE(smart::read_leading_double(L" \t-2.5e-2x", v));
    EXPECT_EQ(v, -0.025);
    for (const wchar_t* text : {L"", L"abc", L"e5", L"1e999", L"nan", L"inf", L"-"}) {
        v = 42;
        EXPECT_FALSE(smart::read_leading_double(text, v));
        EXPECT_EQ(v, 42);
    }
}

}  // namespace
