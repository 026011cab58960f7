#include <gtest/gtest.h>

#include "core/defs/definition.h"
#include "core/defs/definition_builders.h"
#include "core/defs/params_conditions.h"
#include "core/params/meas_limits.h"

namespace k2210 {
namespace {

struct Walk {
    std::vector<ParamIssue> issues;
    ParamCheckContext context;
    MeasLimits limits;
    explicit Walk(bool correct = false) {
        context.issues = &issues;
        context.correct = correct;
    }
    bool Has(std::int32_t kind, std::int32_t code, std::int32_t second = 0) const {
        for (const ParamIssue& i : issues)
            if (i.kind == kind && i.code == code && i.secondCode == second) return true;
        return false;
    }
};

TEST(DefinitionLimits, ReportModeCollectsEveryIssue) {
    Walk w;
    DataCellTypeParam spec = make_definition(4);
    spec.params.spec.lines = 1000;
    spec.params.spec.overlap = 150;
    EXPECT_FALSE(spec.CheckAgainstLimits(&w.context, &w.limits));
    EXPECT_EQ(w.issues.size(), 2u);  // exactly these two
    EXPECT_TRUE(w.Has(1, 22));
    EXPECT_TRUE(w.Has(4, 27));
    EXPECT_EQ(spec.params.spec.lines, 1000u);  // report mode changes nothing

    Walk c(true);
    EXPECT_TRUE(spec.CheckAgainstLimits(&c.context, &c.limits));
    EXPECT_EQ(spec.params.spec.lines, make_definition(4).params.spec.lines);
    EXPECT_EQ(spec.params.spec.overlap, make_definition(4).params.spec.overlap);

    Walk order;
    DataCellTypeParam ord = make_definition(29);
    ord.params.ord_spec.orders_max = 100;
    ord.params.ord_spec.lines = 200;
    EXPECT_FALSE(ord.CheckAgainstLimits(&order.context, &order.limits));
    EXPECT_TRUE(order.Has(12, 30, 22));
}

// A transient window needs a length: correct mode takes half the
// acquisition time (4096 samples at 2048 Hz: 2 s), shifted by half of it.
TEST(DefinitionLimits, TransientWindowGetsHalfTheAcquisitionTime) {
    DataCellTypeParam spec = make_spectrum_definition(1600, 800.0f);
    spec.params.spec.window.type = 2;
    spec.params.spec.window.length_ms = 0.0f;
    Walk report;
    EXPECT_FALSE(spec.CheckAgainstLimits(&report.context, &report.limits));
    EXPECT_TRUE(report.Has(2, 36));
    EXPECT_TRUE(report.Has(1, 34));
    Walk c(true);
    EXPECT_TRUE(spec.CheckAgainstLimits(&c.context, &c.limits));
    EXPECT_EQ(spec.params.spec.window.type, 2);
    EXPECT_FLOAT_EQ(spec.params.spec.window.length_ms, 1000.0f);
    EXPECT_FLOAT_EQ(spec.params.spec.window.shift_ms, 500.0f);

    // Without a sample count (the order spectrum passes none) it becomes hanning.
    DataCellTypeParam ord = make_definition(29);
    ord.params.ord_spec.window.type = 3;
    Walk fix(true);
    EXPECT_TRUE(ord.CheckAgainstLimits(&fix.context, &fix.limits));
    EXPECT_EQ(ord.params.ord_spec.window.type, 0);
}

// A record definition is checked for its rate and for how it starts and how
// long it runs; correct mode gives each bad field its default.
TEST(DefinitionLimits, RecordDefinitionChecksItsTriggerPart) {
    struct Case {
        const char* what;
        void (*spoil)(raw::RecordSettings&);
        std::int32_t kind, code;
    } cases[] = {
        {"negative length", [](raw::RecordSettings& t) { t.recordLength = -1.0f; }, ParamIssue::kNegative, 110},
        {"start kind 3", [](raw::RecordSettings& t) { t.startOfRecord = 3; }, ParamIssue::kNotAllowed, 111},
        {"negative pretrigger", [](raw::RecordSettings& t) { t.pretrigger = -0.5f; }, ParamIssue::kNegative, 114},
        {"pretrigger of 11 minutes", [](raw::RecordSettings& t) { t.pretrigger = 11.0f; },
         ParamIssue::kMaximumExceeded, 114},
        {"amplitude start at level 0",
         [](raw::RecordSettings& t) {
             t.startOfRecord = 2;
             t.trigLevel = 0.0f;
         },
         ParamIssue::kRecording, 112},
        {"amplitude start on channel 4",
         [](raw::RecordSettings& t) {
             t.startOfRecord = 2;
             t.trigChannel = 4;
         },
         ParamIssue::kNotAllowed, 113},
    };
    for (const Case& c : cases) {
        DataCellTypeParam rec = make_definition(25);
        c.spoil(rec.params.record.tacho);
        Walk report;
        EXPECT_FALSE(rec.CheckAgainstLimits(&report.context, &report.limits)) << c.what;
        EXPECT_TRUE(report.Has(c.kind, c.code)) << c.what;
        Walk fix(true);
        EXPECT_TRUE(rec.CheckAgainstLimits(&fix.context, &fix.limits)) << c.what;
        Walk again;
        EXPECT_TRUE(rec.CheckAgainstLimits(&again.context, &again.limits)) << c.what;
    }
    DataCellTypeParam fine = make_definition(25);
    fine.params.record.tacho.startOfRecord = 2;
    fine.params.record.tacho.pretrigger = 10.0f;
    Walk ok;
    EXPECT_TRUE(fine.CheckAgainstLimits(&ok.context, &ok.limits));
    EXPECT_TRUE(ok.issues.empty());
    DataCellTypeParam rate = make_definition(25);
    rate.params.record.format.rate = 1000;
    Walk bad;
    EXPECT_FALSE(rate.CheckAgainstLimits(&bad.context, &bad.limits));
    EXPECT_TRUE(bad.Has(ParamIssue::kNotAllowed, 104));
}

TEST(DefinitionLimits, SpecialCases) {
    DataCellTypeParam manual = make_overall_definition(0, 200);
    manual.subtype = kSubtypeManualEntry;
    Walk m;
    EXPECT_TRUE(manual.CheckAgainstLimits(&m.context, &m.limits));
    EXPECT_TRUE(m.issues.empty());

    Walk none;
    DataCellTypeParam d = make_definition(1);
    EXPECT_FALSE(d.CheckAgainstLimits(&none.context, nullptr));
    ASSERT_EQ(none.issues.size(), 1u);
    EXPECT_EQ(none.issues[0].kind, 0);
    EXPECT_FALSE(d.CheckAgainstLimits(nullptr, &none.limits));

    Walk wrap(true);
    DataCellTypeParam density = make_definition(1);
    density.type = DataTypeDensity;
    density.base_type = 29;
    density.ResetParamBlock(29);
    EXPECT_FALSE(density.CheckAgainstLimits(&wrap.context, &wrap.limits));
    EXPECT_EQ(density.base_type, 1);

    Walk shift;
    DataCellTypeParam ps = make_definition(24);
    ps.params.phase_shift.frequency = 0.0;
    ps.params.phase_shift.order = 5.0f;
    EXPECT_TRUE(ps.CheckAgainstLimits(&shift.context, &shift.limits));
    ps.params.phase_shift.frequency = 50.0;
    ps.params.phase_shift.order = 0.0f;
    EXPECT_FALSE(ps.CheckAgainstLimits(&shift.context, &shift.limits));
    EXPECT_TRUE(shift.Has(2, 31));

    Walk vfd;
    DataCellTypeParam spectrum54 = make_definition(54);
    spectrum54.params.spec.fmin = 300.0f;
    EXPECT_TRUE(spectrum54.CheckAgainstLimits(&vfd.context, &vfd.limits));

    Walk fixit(true);
    const Unit pressure = units::Pa;
    fixit.context.inputUnits = {&pressure};
    DataCellTypeParam value53 = make_definition(53);
    const Unit accel = units::G;
    fixit.context.inputUnits = {&accel};
    value53.params.vfd_bearing.unit = units::Pa;
    EXPECT_TRUE(value53.CheckAgainstLimits(&fixit.context, &fixit.limits));
    EXPECT_EQ(value53.params.vfd_bearing.unit, units::MmPerS);  // corrected like an overall value

    Walk unknown;
    DataCellTypeParam ir = make_definition(26);
    EXPECT_FALSE(ir.CheckAgainstLimits(&unknown.context, &unknown.limits));
    EXPECT_TRUE(unknown.Has(1, 1));
}

// CheckParams is the parameter set's own check: it holds the channel to the
// inputs the conditions know, and takes what the set tolerates although the
// limits table would not (a spectrum's typed range).
TEST(DefinitionLimits, CheckParamsIsTheCheckOfTheParameterSet) {
    DataCellTypeParam::ParamsConditions conditions;
    Sensor sensors[4];
    for (const Sensor& s : sensors) conditions.ac_sensors.push_back(&s);
    DataCellTypeParam d = make_overall_definition(0, 5);
    std::vector<CString> messages;
    EXPECT_FALSE(d.CheckParams(conditions, &messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].str(), L"Channel: must be less or equal to 4");
    EXPECT_EQ(*d.GetChannel1(), 5);  // the definition is left as it was

    DataCellTypeParam spec = make_spectrum_definition(1600, 1000.0f);
    messages.clear();
    EXPECT_TRUE(spec.CheckParams(conditions, &messages));
    EXPECT_TRUE(messages.empty());
    Walk table;
    EXPECT_FALSE(spec.CheckAgainstLimits(&table.context, &table.limits));
    EXPECT_TRUE(table.Has(1, 15));
}

}  // namespace
}  // namespace k2210
