#include "core/params/time_count_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace k2210 {
namespace {

template <class E, class F>
E thrown(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e;
    } catch (...) {
        ADD_FAILURE() << "another exception";
        throw;
    }
    ADD_FAILURE() << "nothing thrown";
    throw std::logic_error("nothing thrown");
}

TEST(DurationSeconds, TextsBothWays) {
    unsigned int field = 3600;
    auto d = std::make_shared<ParamDstDurationSeconds>(&field);
    struct Case {
        const wchar_t* text;
        unsigned int seconds;
    };
    for (const Case c : {Case{L"1:30", 5400}, Case{L"0:0:10", 10}, Case{L"2", 7200}, Case{L"1:2:3:9", 3723}})
        EXPECT_EQ(d->TextToValue(c.text), c.seconds) << c.text;
    EXPECT_THROW(d->SetFromText(L"1:x"), Exceptions::InvalidText);
    EXPECT_THROW(d->SetFromText(L"1::"), Exceptions::InvalidText);

    d->SetFromText(L"1:30");
    EXPECT_EQ(field, 5400u);
    EXPECT_EQ(d->GetValueText().str(), L"01:30");
    EXPECT_EQ(d->GetName().str(), L"Duration [hh:mm]");
    field = 5405;
    EXPECT_EQ(d->GetValueText().str(), L"01:30:05");
    EXPECT_EQ(d->GetName().str(), L"Duration [hh:mm:ss]");
    EXPECT_EQ(d->GetInputKind(), 5);
}

TEST(DurationSeconds, TooLongIsRefusedNeverWrapped) {
    unsigned int field = 3600;
    auto d = std::make_shared<ParamDstDurationSeconds>(&field);
    // 1193047 h is 4294969200 s: in 32 bits it would wrap to 1904 s, a valid duration.
    const auto e = thrown<Exceptions::MustBeLessOrEq>([&] { d->SetFromText(L"1193047:00"); });
    EXPECT_EQ(e.limitText.str(), L"1000:00");
    EXPECT_EQ(field, 3600u);
    EXPECT_EQ(thrown<Exceptions::MustBeLessOrEq>([&] { d->Set(3600001); }).limitText.str(), L"1000:00");
    EXPECT_EQ(thrown<Exceptions::MustBeGreaterOrEq>([&] { d->Set(9); }).limitText.str(), L"00:00:10");
    d->SetFromText(L"1000:00");
    EXPECT_EQ(field, 3600000u);
}

TEST(TimeParams, EqualLevelTimeAndWindowTimes) {
    int seconds = 1;
    auto t = std::make_shared<ParamDstTime>(&seconds);
    EXPECT_EQ(t->GetName().str(), L"Time [seconds]");
    EXPECT_EQ(thrown<Exceptions::MustBeGreaterOrEq>([&] { t->Set(0); }).limitText.str(), L"1");
    EXPECT_EQ(thrown<Exceptions::MustBeLess>([&] { t->Set(100000); }).limitText.str(), L"100000");
    t->Set(99999);

    float length = 10.0f, shift = 0.0f;
    double block = 0.5;
    auto len = std::make_shared<ParamDstLength>(&length, NumberFormat{}, [&] { return block; });
    auto sh = std::make_shared<ParamDstShift>(&shift, NumberFormat{}, [&] { return block; });
    EXPECT_EQ(len->GetDefault(), 50.0f);
    EXPECT_EQ(len->GetName().str(), L"Length [ms]");
    EXPECT_EQ(sh->GetName().str(), L"Shift [ms]");
    EXPECT_THROW(len->Set(500.0f), Exceptions::MustBeLess);
    EXPECT_THROW(len->Set(0.0f), Exceptions::MustBeGreater);
    EXPECT_THROW(len->Set(NAN), Exceptions::InvalidValue);
    len->Set(499.0f);
    EXPECT_THROW(sh->Set(-500.0f), Exceptions::MustBeGreater);
    EXPECT_THROW(sh->Set(500.0f), Exceptions::MustBeLess);
    EXPECT_THROW(sh->Set(NAN), Exceptions::InvalidValue);
    sh->Set(-499.0f);
    block = 2.0;  // the bounds follow the block of the moment
    len->Set(1999.0f);

    auto unbound = std::make_shared<ParamDstLength>(&length, NumberFormat{}, nullptr);
    EXPECT_EQ(unbound->GetDefault(), 10.0f);
    unbound->Set(1.0e6f);
    EXPECT_EQ(length, 1.0e6f);
}

std::vector<int> counts_of(const VariableList& list, bool* withUser) {
    std::vector<int> out;
    *withUser = false;
    for (const auto& item : list) {
        if (item->IsUser()) *withUser = true;
        else out.push_back(dynamic_cast<const VariableTemplate<int>&>(*item).value);
    }
    return out;
}

TEST(NumSamples, FollowsTheTriggerControl) {
    bool trig = false;
    int samples = 4096;
    auto control = std::make_shared<ParamDstTrigControl>(&trig, true);
    auto n = std::make_shared<ParamDstNumSamples>(&samples, ParamDstNumSamples::Config{0, nullptr, true}, control);

    n->Set(100000);  // typed: anything from 64 to 32 x 65536
    EXPECT_THROW(n->Set(2097153), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(n->Set(63), Exceptions::MustBeGreaterOrEq);
    bool user = false;
    const std::vector<int> list = counts_of(n->GetAllowedValues(), &user);
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list.front(), 65536);
    EXPECT_EQ(list.back(), 64);
    EXPECT_TRUE(user);
    EXPECT_EQ(n->GetName().str(), L"Samples");
    EXPECT_EQ(n->GetHint().str(), L"NS");

    control->Set(true);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(n->GetName().str(), L"Number of Triggers");
    EXPECT_EQ(n->GetHint().str(), L"T");
    n->Set(3);  // any count from 1 to 16, though the list shows powers of two
    EXPECT_EQ(counts_of(n->GetAllowedValues(), &user), (std::vector<int>{16, 8, 4, 2, 1}));
    EXPECT_FALSE(user);
    EXPECT_THROW(n->Set(17), Exceptions::MustBeLessOrEq);
    control->Set(false);
    EXPECT_EQ(samples, 4096);
}

TEST(NumSamples, ListsAndDescription) {
    int samples = 4096;
    double duration = 0.25;
    auto n = std::make_shared<ParamDstNumSamples>(
        &samples, ParamDstNumSamples::Config{1, [&] { return duration; }, false}, nullptr);
    EXPECT_THROW(n->Set(100000), Exceptions::InvalidValue);
    n->Set(8388608);
    bool user = true;
    EXPECT_EQ(counts_of(n->GetAllowedValues(), &user).size(), 18u);
    EXPECT_FALSE(user);
    EXPECT_EQ(n->GetDescription().str(), L"t = 250\t ms");
    duration = 0.0;
    EXPECT_EQ(n->GetDescription().str(), L"");

    auto open = std::make_shared<ParamDstNumSamples>(&samples, ParamDstNumSamples::Config{1, nullptr, true}, nullptr);
    open->Set(268435456);
    EXPECT_THROW(open->Set(268435457), Exceptions::MustBeLessOrEq);
}

TEST(NumSamples, DroppedSamplesLeaveTheControlSafe) {
    bool trig = false;
    int samples = 4096;
    auto control = std::make_shared<ParamDstTrigControl>(&trig, true);
    for (int i = 0; i < 10000; ++i)
        std::make_shared<ParamDstNumSamples>(&samples, ParamDstNumSamples::Config{0, nullptr, true}, control);
    EXPECT_EQ(control.use_count(), 1);
    control->Set(true);
    EXPECT_EQ(samples, 4096);  // no dropped parameter reacted
}

TEST(TriggerAndOverlap, EnabledFlags) {
    bool trig = false;
    auto control = std::make_shared<ParamDstTrigControl>(&trig, false);
    EXPECT_THROW(control->Set(true), Exceptions::InvalidValue);
    EXPECT_FALSE(control->IsActive());
    trig = true;  // stored on where it is not possible: still shown
    EXPECT_TRUE(control->IsActive());
    control->Set(false);
    EXPECT_EQ(control->GetName().str(), L"Trigger Control");

    unsigned char overlap = 0;
    auto o = std::make_shared<ParamDstOverlap>(&overlap, true);
    o->SetFromText(L"50%");
    EXPECT_EQ(overlap, 50);
    EXPECT_EQ(o->GetValueText().str(), L"50%");
    o->SetFromText(L" 33");
    EXPECT_EQ(overlap, 33);
    EXPECT_THROW(o->SetFromText(L"76"), Exceptions::MustBeLessOrEq);
    for (const wchar_t* bad : {L"%", L"x50", L"256", L"-1", L""})
        EXPECT_THROW(o->SetFromText(bad), Exceptions::InvalidText) << bad;
    EXPECT_EQ(overlap, 33);
    EXPECT_EQ(o->GetAllowedValues().size(), 4u);

    auto off = std::make_shared<ParamDstOverlap>(&overlap, false);
    off->Set(25);  // stored all the same
    EXPECT_EQ(overlap, 25);
    EXPECT_EQ(off->GetValueText().str(), L"0%");
    EXPECT_FALSE(off->IsEditable());
}

TEST(Threshold, DefaultsToInfinityOutsideItsList) {
    float field = 0.0f;
    auto t = std::make_shared<ParamDstTreshold>(&field, NumberFormat{}, units::MPerS, units::MmPerS);
    EXPECT_EQ(t->GetDefault(), std::numeric_limits<float>::infinity());
    t->SetDefault();
    const VariableList list = t->GetAllowedValues();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(t->IsCurrent(*list[0]));
    EXPECT_TRUE(list[1]->IsUser());
    field = 0.002f;
    EXPECT_EQ(t->GetValueText().str(), L"2");  // shown in mm/s
    EXPECT_EQ(t->GetName(), L"Threshold [" + units::MmPerS.ToCString() + L"]");
    t->SetFromText(L"-5");
    EXPECT_FLOAT_EQ(field, -0.005f);
}

}  // namespace
}  // namespace k2210
