#include "core/defs/definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/io/stream.h"

namespace k2210 {
namespace {

DataCellTypeParam spectrum(std::uint32_t lines, float fmax) {
    DataCellTypeParam d = make_definition(4);
    d.params.spec.lines = lines;
    d.params.spec.fmax = fmax;
    return d;
}

// The measurements the built-in levels apply to, at the edges of their bands.
TEST(DefinitionDerived, StandardLimitsAndTheIsoOverall) {
    struct Row {
        std::int32_t detect;
        Unit unit;
        float fmin, fmax;
        bool standard, iso;
    };
    const Row rows[] = {
        {0, units::MmPerS, 10.0f, 1000.0f, true, true},   {6, units::MmPerS, 10.0f, 1000.0f, true, true},
        {7, units::MmPerS, 10.0f, 1000.0f, true, true},   {1, units::MmPerS, 10.0f, 1000.0f, false, false},
        {0, units::MmPerS, 2.0f, 1000.0f, true, false},   {0, units::MmPerS, 10.5f, 1000.0f, false, false},
        {0, units::MmPerS, 10.0f, 999.0f, false, false},  {0, units::MmPerS, 10.0f, 1001.0f, false, false},
        {0, units::G, 500.0f, 16000.0f, true, false},     {0, units::G, 499.0f, 16000.0f, false, false},
        {0, units::G, 1000.0f, 20000.0f, true, false},    {0, units::G, 500.0f, 15999.0f, false, false},
        {0, units::Um, 10.0f, 1000.0f, false, false},
    };
    for (const Row& r : rows) {
        DataCellTypeParam d = make_overall_definition(r.detect);
        d.params.stat.unit = r.unit;
        d.params.stat.fmin = r.fmin;
        d.params.stat.fmax = r.fmax;
        EXPECT_EQ(d.HasStandardLimits(), r.standard) << r.detect << " " << r.fmin << " " << r.fmax;
        EXPECT_EQ(d.IsSpecialOverall2(), r.iso) << r.detect << " " << r.fmin << " " << r.fmax;
    }
    EXPECT_FALSE(make_spectrum_definition(400, 1000.0f).HasStandardLimits());
}

TEST(DefinitionDerived, TableOfValuesPerType) {
    struct Row {
        const char* what;
        DataCellTypeParam d;
        std::int32_t fs;
        double step;
        std::int32_t count;
        double time;
        std::int32_t channels;
    };
    DataCellTypeParam overall;
    DataCellTypeParam fast = overall;
    fast.params.stat.fs = 8192;
    DataCellTypeParam slow = overall;
    slow.params.stat.fs = 2048;
    DataCellTypeParam zoom = spectrum(1600, 1600);
    zoom.params.spec.truezoom = true;
    zoom.params.spec.fcenter = 5000;
    DataCellTypeParam full = spectrum(1600, 1600);
    full.params.spec.full = true;
    DataCellTypeParam ordspec = make_definition(29);
    DataCellTypeParam octave = make_definition(19);
    octave.params.octave.octrange = 5;
    octave.params.octave.octresolution = 1;
    DataCellTypeParam manual;
    manual.subtype = kSubtypeManualEntry;
    DataCellTypeParam timeSpeed = make_definition(2);
    timeSpeed.params.time.trigger = true;
    timeSpeed.params.time.samples = 1000;
    const Row rows[] = {
        {"overall", overall, 4096, 1.0, 1, 1.0, 1},
        {"overall fs up", fast, 8192, 1.0, 1, 0.5, 1},
        {"overall fs below", slow, 4096, 1.0, 1, 1.0, 1},
        {"spectrum", spectrum(1600, 1600), 4096, 1.0, 1601, 1.0, 1},
        {"zoom", zoom, 16384, 1.0, 1601, 1.0, 1},
        {"full", full, 4096, 1.0, 3201, 1.0, 2},
        {"order spectrum", ordspec, 0, 1.0 / 16, 401, 0.0, 1},
        {"octave", octave, 2048, 1.0, 30, 2.0, 1},
        {"manual", manual, 4096, 1.0, 1, 0.0, 0},
        {"time by speed", timeSpeed, 4096, 1.0 / 4096, 819200, 0.0, 1},
        {"orbit", make_definition(3), 4096, 1.0 / 4096, 4096, 1.0, 2},
        {"mcsa", make_definition(32), 65536, 1.0, 1, 0.0, 3},
        {"talon", make_definition(52), 65536, 1.0, 1, 0.0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.d.GetFs(), r.fs) << r.what;
        EXPECT_DOUBLE_EQ(r.d.GetAbscissaStep(), r.step) << r.what;
        EXPECT_EQ(r.d.GetValueCount(), r.count) << r.what;
        EXPECT_DOUBLE_EQ(r.d.GetMeasurementTime(), r.time) << r.what;
        EXPECT_EQ(r.d.GetChannelCount(), r.channels) << r.what;
    }
}

TEST(DefinitionDerived, ZoomEdges) {
    DataCellTypeParam d = spectrum(1600, 1600);
    d.params.spec.truezoom = true;
    d.params.spec.fcenter = 5000;
    EXPECT_DOUBLE_EQ(d.GetZoomCenter(), 5000.0);
    EXPECT_DOUBLE_EQ(d.GetZoomStart(), 4200.0);
    EXPECT_DOUBLE_EQ(d.GetUpperEdge(), 5800.0);
    EXPECT_DOUBLE_EQ(d.GetAbscissaOffset(), 4200.0);
    EXPECT_DOUBLE_EQ(d.GetRangeStart(), 0.0);
    EXPECT_DOUBLE_EQ(zoom_center(true, 1000, 10, 400), 500.0);
    EXPECT_DOUBLE_EQ(zoom_center(true, 1000, 89900, 400), 89500.0);
    EXPECT_DOUBLE_EQ(zoom_center(true, 1000, 10, 0), 0.0);  // no lines: no division by zero
    d.params.spec.full = true;  // full and zoom: not zoomed
    EXPECT_FALSE(d.IsZoom());
    EXPECT_EQ(d.GetTrueZoom(), nullptr);
    EXPECT_DOUBLE_EQ(d.GetZoomCenter(), 0.0);
    EXPECT_NE(d.GetSecondTrigger(), nullptr);
    EXPECT_DOUBLE_EQ(d.GetAbscissaOffset(), -1600.0);
}

TEST(DefinitionAccessors, WrappersAnswerForTheirBase) {
    DataCellTypeParam density = make_definition(34, 1);
    EXPECT_NE(density.GetUnit(), nullptr);
    EXPECT_NE(density.GetStatAvg(), nullptr);
    EXPECT_FALSE(density.IsScalarType());
    EXPECT_FALSE(density.IsValueType());
    EXPECT_EQ(density.GetScalarKindCode(), 0);
    EXPECT_NE(density.GetDensityInterval(), nullptr);
    DataCellTypeParam minmax = make_definition(35, 4);
    EXPECT_EQ(minmax.GetDensityInterval(), nullptr);
    EXPECT_EQ(minmax.GetValueCount(), 1601);
    EXPECT_EQ(*minmax.GetLines(), 1600u);
    EXPECT_TRUE(minmax.IsAveraged());
    DataCellTypeParam broken = make_definition(35, 35);  // a wrapper over a wrapper answers "none"
    EXPECT_EQ(broken.GetUnit(), nullptr);
    EXPECT_EQ(broken.GetValueCount(), 1);
    EXPECT_EQ(broken.GetChannelCount(), 0);
}

TEST(DefinitionAccessors, CopyFormsAndAbsentFields) {
    DataCellTypeParam d;
    float f = -1;
    EXPECT_TRUE(d.GetFmax(f));
    EXPECT_EQ(f, 1000.0f);
    std::uint32_t lines = 7;
    EXPECT_FALSE(d.GetLines(lines));
    EXPECT_EQ(lines, 7u);
    EXPECT_EQ(make_definition(52).GetUnit()->id, units::MmPerS.id);
    EXPECT_FALSE(make_definition(54).IsFullSpectrum());
    DataCellTypeParam manual;
    manual.subtype = kSubtypeManualEntry;
    EXPECT_EQ(manual.GetChannel1(), nullptr);
    EXPECT_EQ(manual.GetDetect(), nullptr);
    manual.params.stat.avgnum = 5;
    manual.params.stat.fmax = 30000;
    EXPECT_FALSE(manual.IsAveraged());
    EXPECT_FALSE(manual.HasAveraging());
    EXPECT_FALSE(manual.NeedsHighSampleRate());
    DataCellTypeParam spec4 = make_definition(4);
    spec4.subtype = kSubtypeManualEntry;  // not a value type: no manual entry
    EXPECT_FALSE(spec4.IsManualEntry());
}

TEST(DefinitionAccessors, ServiceNamesAndCoupling) {
    DataCellTypeParam zoom = make_definition(4);
    zoom.params.spec.truezoom = true;
    EXPECT_EQ(zoom.GetFminPtr(), nullptr);  // a zoomed spectrum has no lower edge
    EXPECT_NE(zoom.GetFmaxPtr(), nullptr);
    EXPECT_EQ(*zoom.GetLinesPtr(), 1600u);
    EXPECT_EQ(zoom.GetSamplesPtr(), nullptr);

    DataCellTypeParam mcsa = make_definition(32);
    ASSERT_NE(mcsa.GetMcsaFlags(), nullptr);
    EXPECT_NE(mcsa.GetThirdChannel(), nullptr);
    *mcsa.GetMcsaFlags() = false;  // single phase: no third channel
    EXPECT_EQ(mcsa.GetThirdChannel(), nullptr);

    DataCellTypeParam aps = make_definition(10);
    EXPECT_NE(aps.GetOrderPtr(), nullptr);
    *aps.GetFixedFrequencyPtr() = 50.0;  // a fixed frequency replaces the order
    EXPECT_EQ(aps.GetOrderPtr(), nullptr);
    EXPECT_NE(make_definition(9).GetOrdersParam(), nullptr);
    EXPECT_NE(make_definition(19).GetOctaveRangePtr(), nullptr);
    EXPECT_NE(make_definition(19).GetOctaveResolutionPtr(), nullptr);
    EXPECT_EQ(make_definition(20).GetOctaveRangePtr(), nullptr);

    // Coupling of a g-demod overall value: there only while the value is RMS.
    DataCellTypeParam estat = make_definition(12);
    ASSERT_NE(estat.GetCouplingPtr(), nullptr);
    *estat.GetCouplingPtr() = 1;
    EXPECT_EQ(estat.GetCouplingMode(), 1);
    *estat.GetValueKindPtr() = 1;  // peak
    EXPECT_EQ(estat.GetCouplingPtr(), nullptr);
    EXPECT_EQ(estat.GetCouplingMode(), 0);
    *estat.GetValueKindPtr() = 0;
    EXPECT_EQ(estat.GetCouplingMode(), 1);  // the stored mode was kept
    EXPECT_EQ(make_definition(1).GetCouplingPtr(), nullptr);
    EXPECT_EQ(make_definition(1).GetCouplingMode(), 0);
    EXPECT_NE(make_definition(34, 12).GetCouplingPtr(), nullptr);  // a wrapper answers for its base

    DataCellTypeParam fast = make_definition(1);
    fast.params.stat.fmax = 30000.0f;
    EXPECT_TRUE(fast.IsFastMeasurement());
    EXPECT_TRUE(make_definition(27).IsFastMeasurement());
    EXPECT_FALSE(make_definition(1).IsFastMeasurement());

    OctaveParams octave;
    octave.octresolution = 2;
    EXPECT_EQ(octave.GetBandsPerOctave(), 12);
    octave.octresolution = 7;
    EXPECT_EQ(octave.GetBandsPerOctave(), 1);
}

TEST(DefinitionDerived, ChannelsAndBoards) {
    DataCellTypeParam rec = make_definition(25);
    rec.params.record.format.group = 2;
    rec.params.record.format.acChannels[2] = 1;
    rec.params.record.tacho.startOfRecord = 2;
    rec.params.record.tacho.trigChannel = 3;
    EXPECT_EQ(rec.GetAcChannels(), (std::vector<std::uint8_t>{8, 10, 11}));
    EXPECT_EQ(rec.GetChannelIndexes(), (std::vector<std::uint8_t>{0, 2, 3}));
    EXPECT_EQ(rec.GetBoardIndex(), 2);
    DataCellTypeParam orbit = make_definition(3);
    orbit.params.orbit.channel = 5;
    orbit.params.orbit.channel2 = 6;
    EXPECT_EQ(orbit.GetAcChannels(), (std::vector<std::uint8_t>{5, 6}));
    EXPECT_EQ(orbit.GetBoardIndex(), 1);
    DataCellTypeParam dc = make_definition(15);
    dc.params.speed_dc.channel = 9;
    EXPECT_TRUE(dc.GetAcChannels().empty());
    EXPECT_EQ(dc.GetDcChannels(), (std::vector<std::uint8_t>{9}));
    DataCellTypeParam speed = make_definition(6);
    speed.params.speed_dc.channel = 3;
    EXPECT_EQ(speed.GetBoardIndex(), 3);
    EXPECT_EQ(speed.GetSpeedChannels(), (std::vector<std::uint8_t>{3}));
    auto ac = [](std::uint8_t c) { return c == 5 ? units::G : units::MmPerS; };
    EXPECT_EQ(orbit.GetInputUnits(ac, nullptr), (std::vector<Unit>{units::G, units::MmPerS}));
    EXPECT_EQ(speed.GetInputUnits(ac, ac), (std::vector<Unit>{units::Hz}));
}

TEST(DefinitionDerived, TimesOverlapAndSmallRules) {
    DataCellTypeParam s = spectrum(1600, 1600);
    s.params.spec.overlap = 50;
    s.params.spec.avgnum = 3;
    EXPECT_DOUBLE_EQ(s.GetStepTime(0), 0.5);
    EXPECT_DOUBLE_EQ(s.GetTotalMeasurementTime(0), 2.0);
    EXPECT_EQ(s.GetEffectiveOverlap(3), 0);
    s.params.spec.avgtype = 3;  // time synchro: never overlaps
    EXPECT_EQ(s.GetEffectiveOverlap(0), 0);
    s.params.spec.truezoom = true;
    EXPECT_EQ(s.GetEffectiveOverlap(1), 50);
    DataCellTypeParam o;
    o.params.stat.fmax = 1600;
    o.params.stat.fs = 1000;
    o.FitFsToBand(0);
    EXPECT_EQ(o.params.stat.fs, 0.0f);  // an overall value keeps no explicit rate beside a band
    o.params.stat.fs = 8000;
    o.params.stat.fmax = 25600;
    o.ClampBandToFs();
    EXPECT_EQ(o.params.stat.fmax, 3200.0f);
    DataCellTypeParam sm = make_definition(2);
    sm.params.time.trigger = true;
    sm.params.time.samples = 100000;
    EXPECT_EQ(sm.GetSpeedControlledSampleCount(), 819200);
    DataCellTypeParam aps = make_definition(10);
    aps.params.aps.order = 1.3f;
    aps.params.aps.resolution = 4;
    EXPECT_FLOAT_EQ(aps.GetOrderRounded(), 1.25f);
    EXPECT_EQ(make_definition(34, 1).GetWrapperDurationFt(), 36000000000ULL);
    DataCellTypeParam leq = make_definition(21);
    leq.params.octave.time = 70000;  // beyond 16 bits: exact, no wrap
    EXPECT_DOUBLE_EQ(leq.GetMeasurementTime(), 70000.0);
    int n = 0;
    EXPECT_EQ(DataCellTypeParam{}.GetUpperEdgeChoices(n)[1], 90000.0f);
    EXPECT_EQ(n, 14);
    EXPECT_EQ(make_definition(12).GetLowerEdgeChoices(0, n)[1], 5000.0f);
    EXPECT_EQ(n, 2);
}

TEST(DefinitionCompare, SettingsBufferAndNarrowEquality) {
    DataCellTypeParam a, b;
    b.params.stat.fs = 4096;
    EXPECT_TRUE(a.IsSameSettings(b));
    b.params.stat.fs = 8192;
    EXPECT_FALSE(a.IsSameSettings(b));

    DataCellTypeParam s1 = spectrum(1600, 1600), s2 = spectrum(1600, 1600);
    s2.params.spec.fcenter = 1234;
    EXPECT_TRUE(s1.IsSameSettings(s2));
    EXPECT_TRUE(DataCellTypeParam::IsSameForBuffer(s1, s2));

    DataCellTypeParam v1 = make_definition(6), v2 = make_definition(6);
    v2.params.speed_dc.channel = 4;
    EXPECT_TRUE(DataCellTypeParam::IsSameForBuffer(v1, v2));
    EXPECT_FALSE(v1.IsSameSettings(v2));

    // The reader folds the legacy count only below 2 averages; with 0 the
    // written copy (legacy 0) and the reloaded one (legacy back to 1) differ.
    DataCellTypeParam w1;
    w1.params.stat.avgnum = 0;
    std::vector<std::uint8_t> out;
    StreamMem m;
    m.AttachVector(&out);
    ASSERT_TRUE(w1.Write(m));
    m.Rewind();
    DataCellTypeParam reloaded;
    ASSERT_TRUE(reloaded.Load(m));
    EXPECT_FALSE(w1.IsSameSettings(reloaded));

    EXPECT_FALSE(DataCellTypeParam{}.Equals(DataCellTypeParam{}));
    EXPECT_TRUE(make_definition(11).Equals(make_definition(11)));
    DataCellTypeParam f1 = make_definition(28), f2 = make_definition(28);
    f2.params.forbit.channel = 3;
    EXPECT_TRUE(DataCellTypeParam::IsSameForBuffer(f1, f2));
    f2.params.forbit.orders.highestOrder = 5;
    EXPECT_FALSE(DataCellTypeParam::IsSameForBuffer(f1, f2));
    EXPECT_FALSE(DataCellTypeParam::IsSameForBuffer(make_definition(26), [] {
        DataCellTypeParam d = make_definition(26);
        d.subtype = 1;
        return d;
    }()));
}

TEST(DefinitionChangeType, CarriesWhatBothTypesSay) {
    DataCellTypeParam s = spectrum(1600, 1600);
    s.ChangeType(2, 0, true);
    EXPECT_EQ(s.params.time.samples, 4096u);
    DataCellTypeParam s500 = spectrum(500, 1600);
    s500.ChangeType(2, 0, true);
    EXPECT_EQ(s500.params.time.samples, 2048u);
    DataCellTypeParam t = make_definition(2);
    t.params.time.samples = 1000;
    t.ChangeType(4, 0, true);
    EXPECT_EQ(t.params.spec.lines, 400u);

    for (auto [from, to] : {std::pair{1000.0f, 1600.0f}, std::pair{30000.0f, 90000.0f}, std::pair{0.0f, 0.0f}}) {
        DataCellTypeParam o;
        o.params.stat.fmax = from;
        o.ChangeType(4, 0, true);
        EXPECT_EQ(o.params.spec.fmax, to) << from;
    }

    DataCellTypeParam o;
    o.params.stat.unit = units::G;
    o.ChangeType(3, 0, true);
    EXPECT_EQ(o.params.orbit.unit, units::Um);

    DataCellTypeParam toDensity = spectrum(1600, 800);
    toDensity.params.spec.channel = 6;
    toDensity.params.spec.unit = units::G;
    toDensity.params.spec.avgnum = 4;
    toDensity.ChangeType(34, 0, true);
    EXPECT_EQ(toDensity.type, 34);
    EXPECT_EQ(toDensity.base_type, 1);
    EXPECT_EQ(toDensity.params.stat.channel, 6);
    EXPECT_EQ(toDensity.params.stat.unit, units::G);
    EXPECT_EQ(toDensity.params.stat.fmax, 800.0f);
    EXPECT_EQ(toDensity.params.stat.avgnum, 4u);

    DataCellTypeParam same = spectrum(1600, 1600);
    same.params.spec.lines = 3;  // an odd value: nothing may reset it
    same.ChangeType(4, 0, true);
    EXPECT_EQ(same.params.spec.lines, 3u);

    DataCellTypeParam talon = make_definition(52);
    talon.params.talon.channel = 7;
    talon.params.talon.vel_spec.unit = units::Ips;
    talon.params.talon.vel_spec.lines = 100;
    talon.ChangeType(4, 0, true);
    EXPECT_EQ(talon.params.spec.channel, 7);
    EXPECT_EQ(talon.params.spec.unit, units::Ips);
    EXPECT_EQ(talon.params.spec.lines, 1600u);

    DataCellTypeParam avg = make_definition(4);
    avg.params.spec.avgtype = 4;
    avg.ChangeType(9, 0, true);
    EXPECT_EQ(avg.params.orda.avgtype, 3);
    avg.ChangeType(4, 0, true);
    EXPECT_EQ(avg.params.spec.avgtype, 4);
    DataCellTypeParam aps = make_definition(4);
    aps.params.spec.avgtype = 2;
    aps.ChangeType(10, 0, true);
    EXPECT_EQ(aps.params.aps.avgtype, 0);

    DataCellTypeParam base = make_definition(35, 4);
    base.ChangeType(35, 0, false);  // a base may not become a wrapper
    EXPECT_EQ(base.base_type, 4);
}

TEST(DefinitionChangeType, UnitRuleHookRecomputesTheUnit) {
    set_default_unit_rule([](const DataCellTypeParam&, int newType, int option, Unit& u) {
        if (newType != 16 || option != 1) return false;
        u = units::Mil;
        return true;
    });
    DataCellTypeParam d;
    d.ChangeType(16, 1, true);
    EXPECT_EQ(d.params.centerline.unit, units::Mil);
    set_default_unit_rule(nullptr);
    DataCellTypeParam e;
    e.ChangeType(16, 1, true);
    EXPECT_EQ(e.params.centerline.unit, units::Um);
}

// Which definitions want the board's high-pass: a lower edge of 0 or none,
// never the listed types whatever their fields hold.
TEST(DefinitionDerived, HasZeroLimit) {
    for (int t : {0, 6, 15, 16, 18, 19, 20, 21, 23, 25, 26, 27, 30, 31, 32, 53, 55})
        EXPECT_FALSE(make_definition(t).HasZeroLimit()) << t;
    DataCellTypeParam overall = make_definition(1);
    ASSERT_GT(overall.params.stat.fmin, 0.0f);
    EXPECT_FALSE(overall.HasZeroLimit());
    overall.params.stat.fmin = 0.0f;
    EXPECT_TRUE(overall.HasZeroLimit());
    DataCellTypeParam spectrum = make_spectrum_definition(400, 1600.0f);
    spectrum.params.spec.fmin = 0.0f;
    EXPECT_TRUE(spectrum.HasZeroLimit());
    EXPECT_TRUE(make_definition(10).HasZeroLimit());  // no lower edge at all
}

// Which definitions lift a board to 65536 Hz: fixed types always, the types
// with a trigger control only when it is set, wrappers by their base type.
TEST(DefinitionDerived, WantsFullRate) {
    for (int t : {6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 23, 24, 28, 29, 32, 47, 48, 49, 50, 51, 53})
        EXPECT_TRUE(make_definition(t).WantsFullRate()) << t;
    for (int t : {0, 4, 5, 11, 18, 19, 22, 25, 52, 54}) EXPECT_FALSE(make_definition(t).WantsFullRate()) << t;
    for (int t : {1, 2, 3, 17, 33}) {
        DataCellTypeParam d = make_definition(t);
        EXPECT_FALSE(d.WantsFullRate()) << t;
        *d.TrigControlField() = true;
        EXPECT_TRUE(d.WantsFullRate()) << t;
    }
    EXPECT_TRUE(make_definition(35, 9).WantsFullRate());
    EXPECT_FALSE(make_definition(35, 4).WantsFullRate());
    DataCellTypeParam manual = make_definition(1);
    manual.params.stat.trigger = true;
    manual.subtype = kSubtypeManualEntry;
    EXPECT_FALSE(manual.WantsFullRate());
}

}  // namespace
}  // namespace k2210
