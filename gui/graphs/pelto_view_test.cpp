#include "gui/graphs/pelto_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/buffers/pelto_buffer.h"
#include "core/defs/definition.h"
#include "core/units/unit.h"
#include "platform/settings/module_settings.h"
#include "gui/framework/mem_bitmap.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/captioned_value.h"
#include "measure/processors/processor_pelto.h"
#include "host/codepage.h"
#include "platform/localisation/text_sections.h"
#include "testsupport/source_dir.h"

namespace {

PeltoResult result(int machine, int bearing) {
    PeltoResult r;
    r.present = true;
    r.indicators.overallLevel = static_cast<std::uint8_t>(machine);
    r.indicators.bearingLevel = static_cast<std::uint8_t>(bearing);
    return r;
}

CString status(const PeltoResult& r) {
    PeltoStatus s;
    s.SetResult(r);
    return s.StatusText();
}

TEST(PeltoStatusTest, VerdictsAtTheLevelThresholds) {
    const k2210::PeltoTexts& t = k2210::pelto_texts();
    PeltoResult r = result(84, 84);
    r.indicators.unbalance = 5.0;
    EXPECT_EQ(status(r), t.ConditionOk);
    r.indicators.overallLevel = 85;  // warning, but causes start above 85
    EXPECT_EQ(status(r), t.ConditionWarning);
    r.indicators.overallLevel = 86;
    EXPECT_EQ(status(r), t.ConditionWarning + L"\n" + t.Unbalance);
    r.indicators.overallLevel = 170;
    EXPECT_EQ(status(r), t.ConditionDanger + L"\n" + t.Unbalance);
    r = result(10, 170);
    EXPECT_EQ(status(r), t.ConditionDanger + L"\n" + t.BearingFailure);
    EXPECT_EQ(status(PeltoResult{}), CString());
}

TEST(PeltoStatusTest, CauseIsTheStrictlyLargestScore) {
    const k2210::PeltoTexts& t = k2210::pelto_texts();
    PeltoResult r = result(100, 0);
    r.baseScore = 1.0;
    r.indicators.unbalance = 3.0;
    r.indicators.misalignment = 3.0;  // a tie keeps the earlier
    EXPECT_EQ(status(r), t.ConditionWarning + L"\n" + t.Unbalance);
    r.indicators.other = 3.0;  // equal to the largest: not "Other"
    EXPECT_EQ(status(r), t.ConditionWarning + L"\n" + t.Unbalance);
    r.indicators.other = 3.5;
    EXPECT_EQ(status(r), t.ConditionWarning + L"\n" + t.Other);
    r = result(100, 100);
    r.baseScore = 9.0;  // the base score names no cause
    r.indicators.looseness = 2.0;
    EXPECT_EQ(status(r), t.ConditionWarning + L"\n" + t.BearingFailure);
}

TEST(PeltoViewTest, LevelsSharesAndTextsWithAndWithoutResult) {
    PeltoView v;
    EXPECT_EQ(v.Levels(), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(v.Shares(), (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(v.Value1Text(), CString(L"-"));
    EXPECT_EQ(v.LimitText(), CString());
    EXPECT_EQ(v.Zone(), 0);

    PeltoResult r = result(0, 1);
    r.indicators.unbalanceLevel = 12;
    r.indicators.misalignmentLevel = 13;
    r.indicators.loosenessLevel = 243;
    r.indicators.otherLevel = 255;
    r.indicators.unbalance = 2.0;
    r.indicators.misalignment = 1.0;
    r.indicators.looseness = 1.0;
    r.indicators.other = 0.0;
    r.indicators.overall = 4.5;
    r.zone = 3;
    r.zoneLimit = 4.5f;
    v.SetResult(r);
    // Machine, bearing, unbalance, misalignment, looseness, other.
    EXPECT_EQ(v.Levels(), (std::array<int, 6>{0, 1, 1, 2, 20, 20}));
    const auto shares = v.Shares();
    EXPECT_DOUBLE_EQ(shares[0], 50.0);
    EXPECT_DOUBLE_EQ(shares[1], 25.0);
    EXPECT_DOUBLE_EQ(shares[2], 25.0);
    EXPECT_DOUBLE_EQ(shares[3], 0.0);
    EXPECT_EQ(v.Zone(), 3);
    EXPECT_EQ(v.Value1Text(), CString(L"-"));  // value 1 not above 0
    EXPECT_EQ(v.Value2Text(), CString(L"4.5"));
    EXPECT_EQ(v.LimitText(), k2210::common_texts().Over + L" 4.5");

    // Scores that sum to nothing positive, or to no number, share nothing.
    for (double other : {-4.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        r.indicators.other = other;
        v.SetResult(r);
        for (double s : v.Shares()) EXPECT_EQ(s, 0.0) << other;
    }
}

TEST(PeltoViewTest, HeldBufferAndItsUnitsInTheView) {
    EXPECT_FALSE(read_pelto_result(nullptr).present);
    PeltoBufferHolder holder;
    std::vector<k2210::DataBuffer*> list = {nullptr, nullptr};
    holder.Buffers(list);
    EXPECT_TRUE(list.empty());
    PeltoSettings settings;
    settings.channel = 2;
    holder.Setup(settings);
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(holder.Get()->GetDefinition().params.pelto.channel, 2);
    holder.Buffers(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], holder.Get());
    EXPECT_FALSE(read_pelto_result(holder.Get()).present);  // cleared: no result yet

    PeltoView v;
    v.SetBuffer(holder.Get());
    v.SetUnits(&k2210::units::G, &k2210::units::MmPerS);
    EXPECT_DOUBLE_EQ(v.Factor2(), 1.0);
    EXPECT_EQ(v.Value2Text(), CString(L"-") + v.UnitText2());
    EXPECT_FALSE(v.UnitText2().IsEmpty());

    // The processor's block read back: values, levels in block order, the four scores.
    k2210::PeltoIndicators in;
    in.bearing = 1.5;
    in.overall = 4.25;
    in.overallLevel = 86;
    in.bearingLevel = 2;
    in.unbalanceLevel = 3;
    in.loosenessLevel = 4;
    in.misalignmentLevel = 5;
    in.otherLevel = 6;
    in.unbalance = 1.0;
    in.misalignment = 2.0;
    in.looseness = 3.0;
    in.other = 4.0;
    const auto block = pelto_block(in);
    std::copy(block.begin(), block.end(), holder.Get()->GetBlock());
    holder.Get()->BeginRecord(holder.Get()->GetHeader(), false, false);
    const PeltoResult r = read_pelto_result(holder.Get());
    ASSERT_TRUE(r.present);
    EXPECT_EQ(r.indicators.overall, 4.25);
    EXPECT_EQ(r.indicators.bearing, 1.5);
    EXPECT_EQ(r.indicators.loosenessLevel, 4);
    EXPECT_EQ(r.indicators.misalignmentLevel, 5);
    EXPECT_EQ(r.indicators.looseness, 3.0);
    EXPECT_EQ(r.indicators.other, 4.0);
    EXPECT_EQ(v.Value2Text(), CString(L"4.25") + v.UnitText2());
    PeltoStatus status;
    status.SetBuffer(holder.Get());
    EXPECT_EQ(status.StatusText(), k2210::pelto_texts().ConditionWarning + L"\n" + k2210::pelto_texts().Other);
    // The ISO part from the record header, the first limit as the base score: fault scores
    // below it name no cause.
    k2210::RecordHeader& h = holder.Get()->GetHeader();
    h.Set<std::int32_t>(k2210::RecordHeader::kAlarmLevel, 4);
    h.Set<float>(k2210::RecordHeader::kCrossedLimit, 7.1f);
    h.bytes[k2210::RecordHeader::kChannelCode] = 2;
    holder.Get()->SetBlockDouble(k2210::DataBufferPeltoVal::kVelocityLimit, 5.0);
    const PeltoResult iso = read_pelto_result(holder.Get());
    EXPECT_EQ(iso.zone, 4);
    EXPECT_FLOAT_EQ(iso.zoneLimit, 7.1f);
    EXPECT_EQ(iso.isoClass, 2);
    EXPECT_EQ(iso.baseScore, 5.0);
    EXPECT_EQ(v.Zone(), 4);
    EXPECT_NE(v.LimitText().Find(L"7.1"), -1);
    EXPECT_FALSE(v.ClassText().IsEmpty());
    EXPECT_EQ(status.StatusText(), k2210::pelto_texts().ConditionWarning);
    h.Set<std::int32_t>(k2210::RecordHeader::kAlarmLevel, 9);  // no zone of ours
    EXPECT_EQ(read_pelto_result(holder.Get()).zone, 0);
    holder.Clear();
    EXPECT_FALSE(read_pelto_result(holder.Get()).present);
}

TEST(PeltoViewTest, SpectrumRangeFromTheRunningSpeed) {
    EXPECT_EQ(pelto_spectrum_range(25.0), 200.0);
    EXPECT_EQ(pelto_spectrum_range(90.0), 800.0);
    EXPECT_EQ(pelto_spectrum_range(0.0), 0.0);
    EXPECT_EQ(pelto_spectrum_range(std::nan("")), 0.0);
}

TEST(PeltoIconStoreTest, ShippedIconsLoadRecolouredAndFollowTheColour) {
    graph_testing::ThemedCanvas canvas;
    PeltoIconStore store(host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp");
    MemBitmap* machine = store.MachineIcon();
    for (int i = 0; i < PeltoIconStore::kIcons; ++i)
        ASSERT_NE(store.Get(static_cast<PeltoIconStore::Icon>(i)), nullptr) << i;
    EXPECT_TRUE(store.Loaded());
    const COLORREF signal = graph_colors().signal[0].colour;
    EXPECT_EQ(store.Color(), signal);
    const SIZE size = machine->GetSize();
    EXPECT_EQ(size.cx, 48);
    EXPECT_EQ(machine->GetPixel(0, 0), signal);  // the ground takes the colour
    bool ink = false;
    for (int y = 0; y < size.cy && !ink; ++y)
        for (int x = 0; x < size.cx && !ink; ++x) ink = machine->GetPixel(x, y) == RGB(0, 0, 0);
    EXPECT_TRUE(ink);  // the line art stays black
    store.SetColor(RGB(1, 200, 3));
    EXPECT_EQ(machine->GetPixel(0, 0), RGB(1, 200, 3));

    // A folder without the icons: every getter gives null, once loaded.
    PeltoIconStore missing(L"/nonexistent-k2-folder");
    EXPECT_EQ(missing.IsoIcon(), nullptr);
    EXPECT_TRUE(missing.Loaded());
}

TEST(CaptionedValueTest, ValueRightAlignedInItsColumnAndTheUnitAfterIt) {
    graph_testing::ThemedCanvas canvas;
    CaptionedValue cv;
    cv.SetCaption(L"Level: ");
    const int once = cv.Measurements();
    cv.SetCaption(L"Level: ");
    EXPECT_EQ(cv.Measurements(), once);  // the same caption is measured once
    cv.SetUnit(L" dB");
    cv.SetValueWidthProbe(L"888");
    const UINT align = canvas.dc.GetTextAlign();
    cv.Draw(&canvas.dc, 10, 100, L"42");
    EXPECT_EQ(canvas.dc.GetTextAlign(), align);
    const auto recs = canvas.Records();
    const auto* caption = host::ui::testing::find_text(recs, L"Level: ");
    const auto* value = host::ui::testing::find_text(recs, L"42");
    const auto* unit = host::ui::testing::find_text(recs, L" dB");
    ASSERT_TRUE(caption && value && unit);
    EXPECT_EQ(caption->rect.left, 10);
    EXPECT_EQ(caption->rect.bottom, 100);
    EXPECT_EQ(value->rect.right, 10 + cv.CaptionWidth() + cv.ValueWidth());
    EXPECT_EQ(unit->rect.left, value->rect.right);
}

}  // namespace
