#include "core/params/recorder_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/params/time_unit_choice.h"

namespace k2210 {
namespace {

TEST(RecordLength, MinutesOrSeconds) {
    float length = 2.5f;
    std::int32_t unit = 1;
    auto p = std::make_shared<ParamDstRecordLength>(&length, &unit, NumberFormat{}, nullptr);
    EXPECT_EQ(p->GetValueText().str(), L"150");
    EXPECT_EQ(p->GetName().str(), L"Length [seconds]");

    unit = 0;
    const VariableList list = p->GetAllowedValues();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(p->IsCurrent(*list[2]));
    EXPECT_EQ(p->GetTitle(*list[2]).str(), L"Length [seconds]");
    p->SetFromUserText(L"90", *list[2]);
    EXPECT_EQ(length, 1.5f);
    EXPECT_EQ(unit, 1);
    EXPECT_TRUE(p->IsCurrent(*list[2]));
    EXPECT_FALSE(p->IsCurrent(*list[1]));

    p->SetValue(*list[0]);  // the first item is 0: manually stopped
    EXPECT_EQ(length, 0.0f);
    EXPECT_EQ(p->GetValueText().str(), L"manually stopped");
    EXPECT_EQ(p->GetName().str(), L"Length");
    EXPECT_TRUE(p->IsCurrent(*list[0]));

    EXPECT_THROW(p->Set(-1.0f), Exceptions::MustBeGreaterOrEq);
    EXPECT_THROW(p->SetFromText(L"nan"), Exceptions::InvalidValue);
    EXPECT_EQ(length, 0.0f);
}

TEST(RecordLength, CutToTheFreeSpaceWithAWarning) {
    float length = 0.0f;
    std::int32_t unit = 0;
    std::int64_t freeTime = 18000000000;  // 30 minutes in 100 ns
    auto p = std::make_shared<ParamDstRecordLength>(&length, &unit, NumberFormat{},
                                                    [&](std::uint64_t& bytes, std::int64_t& time) {
                                                        bytes = 1234567890;
                                                        time = freeTime;
                                                    });
    try {
        p->Set(45.0f);
        FAIL() << "no warning";
    } catch (const Exceptions::Text& e) {
        EXPECT_EQ(e.GetMessage().str(), L"Required length shortened!");
        EXPECT_FALSE(e.IsError());
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(length, 30.0f);
    EXPECT_EQ(p->GetDescription().str(), L"Available space: 1234 MB / 00:30:00");
    p->Set(1.5f);  // fits
    EXPECT_EQ(length, 1.5f);
    p->Set(0.0f);  // until stopped: never cut
    EXPECT_EQ(length, 0.0f);
    freeTime = 10000000LL * (3600 * 12 + 61);
    EXPECT_EQ(p->GetDescription().str(), L"Available space: 1234 MB / 12:01:01");

    // Less than a free minute keeps the recording bounded: 30 s, not "manually stopped".
    freeTime = 300000000;
    EXPECT_THROW(p->Set(5.0f), Exceptions::Text);
    EXPECT_EQ(length, 0.5f);
    freeTime = -1200000000;  // a deficit is no room, never a refused negative length
    EXPECT_THROW(p->Set(5.0f), Exceptions::Text);
    EXPECT_EQ(length, 0.0f);
}

TEST(Pretrig, ShownOnlyForATriggeredStart) {
    QM7_RecorderTrigger start = RecorderTriggerFreerun;
    auto startOfRec = std::make_shared<ParamDstStartOfRec>(&start);
    float pretrig = 0.5f;
    std::int32_t unit = 1;
    auto p = std::make_shared<ParamDstPretrig>(&pretrig, NumberFormat{}, &unit, startOfRec);
    EXPECT_FALSE(p->IsActive());
    startOfRec->Set(RecorderTriggerAmplitude);
    EXPECT_TRUE(p->IsActive());
    EXPECT_EQ(p->GetName().str(), L"Pretrig[minutes] [seconds]");  // the title keeps its own bracket
    EXPECT_EQ(p->GetValueText().str(), L"30");
    unit = 0;
    EXPECT_THROW(p->Set(10.5f), Exceptions::MustBeLessOrEq);
    EXPECT_THROW(p->Set(-0.5f), Exceptions::MustBeGreaterOrEq);
    p->Set(10.0f);
    EXPECT_EQ(pretrig, 10.0f);

    EXPECT_EQ(startOfRec->GetName().str(), L"Start of Rec");
    EXPECT_EQ(startOfRec->GetValueText().str(), L"amplitude");
    EXPECT_EQ(startOfRec->GetValueKey().str(), L"2");
    EXPECT_EQ(startOfRec->GetAllowedValues().size(), 3u);
    EXPECT_THROW(startOfRec->Set(static_cast<QM7_RecorderTrigger>(3)), Exceptions::InvalidValue);
}

TEST(RecorderInputs, GroupLettersAndInputNames) {
    unsigned int groupValue = 0;
    auto group = std::make_shared<ParamDstGroup>(&groupValue, 0);
    EXPECT_FALSE(group->IsActive());
    bool recorded = false;
    auto ac = std::make_shared<ParamDstRecordChannel>(&recorded, ParamDstRecordChannel::Config{0, 2, true}, group);
    EXPECT_EQ(ac->GetName().str(), L"AC3");

    group->maxGroup = 2;
    EXPECT_TRUE(group->IsActive());
    const VariableList letters = group->GetAllowedValues();
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(group->ToText(*letters[2]).str(), L"C");
    EXPECT_EQ(group->GetName().str(), L"Group");
    group->Set(1);
    EXPECT_EQ(ac->GetName().str(), L"AC B3");
    EXPECT_EQ(group->GetValueText().str(), L"B");
    const auto e = [&] {
        try {
            group->Set(3);
        } catch (const Exceptions::MustBeLessOrEq& x) {
            return x.limitText;
        }
        return CString(L"nothing thrown");
    }();
    EXPECT_EQ(e.str(), L"C");

    auto dc = std::make_shared<ParamDstRecordChannel>(&recorded, ParamDstRecordChannel::Config{1, 0, false}, nullptr);
    EXPECT_EQ(dc->GetName().str(), L"DC");
    auto speed = std::make_shared<ParamDstRecordChannel>(&recorded, ParamDstRecordChannel::Config{2, 0, true}, group);
    EXPECT_EQ(speed->GetName().str(), L"Speed B1");
    auto odd = std::make_shared<ParamDstRecordChannel>(&recorded, ParamDstRecordChannel::Config{5, 0, true}, nullptr);
    try {
        odd->GetName();
        FAIL() << "no refusal";
    } catch (const Exceptions::UnknownConstrain& x) {
        EXPECT_EQ(x.GetMessage().str(), L"unknown constrain");  // its message can be shown
    }
    EXPECT_FALSE(recorded);
    ac->Set(true);
    EXPECT_EQ(ac->GetValueText().str(), L"on");
}

TEST(RecorderInputs, TriggerLevel) {
    float level = 1.0f;
    auto p = std::make_shared<ParamDstTrigLevel>(&level, NumberFormat{}, units::G);
    EXPECT_EQ(p->GetName(), L"Ampl Trig Level [" + units::G.ToCString() + L"]");
    EXPECT_THROW(p->Set(0.0f), Exceptions::InvalidValue);
    EXPECT_THROW(p->Set(NAN), Exceptions::InvalidValue);
    p->Set(-0.25f);
    EXPECT_EQ(level, -0.25f);
    EXPECT_EQ(p->GetAllowedValues().size(), 1u);
}

}  // namespace
}  // namespace k2210
