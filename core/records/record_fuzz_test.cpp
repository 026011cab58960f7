// Bounded random-mutation runs over valid blocks of every record reader: a
// damaged block must fail or read cleanly, never crash, overrun (the
// sanitizers watch) or hold more than its bytes could carry.
// K2_FUZZ_SECONDS sets the time per reader (default 1.5 s).
#include <chrono>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/records/balancer_records.h"
#include "core/records/cell_record.h"
#include "core/records/project_summary.h"
#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

using fuzzing::fuzz_seconds;
using fuzzing::mutate;

// Runs `read` on mutations of `seed` for the time budget; `check` looks at
// what was read.
template <class R>
void fuzz(const Bytes& seed, std::function<void(const R&, std::size_t)> check = {}) {
    std::mt19937 rng(12345);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(fuzz_seconds());
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 64; ++i, ++runs) {
            const Bytes input = mutate(seed, rng);
            R record;
            Ret err = NoError;
            const bool ok = from_bytes(input, record, &err);
            if (!ok) {
                ASSERT_NE(err, NoError) << "a failed read must leave a code";
            }
            if (check) check(record, input.size());
        }
    }
    EXPECT_GT(runs, 0);
}

TEST(RecordFuzz, GraphProperties) {
    GraphProperties gp;
    gp.tablePositions = {1, 2, 3};
    fuzz<GraphProperties>(to_bytes(gp), [](const GraphProperties& r, std::size_t n) {
        ASSERT_LE(r.tablePositions.size() * 4, n);
    });
}

TEST(RecordFuzz, BearingGeometry) {
    BearingData d;
    d.SetType(L"6205");
    BearingGeometry g;
    g.SetFromData(&d);
    fuzz<BearingGeometry>(to_bytes(g));
}

TEST(RecordFuzz, MeasPlaceRecord) {
    MeasPlaceRecord p;
    p.SetGroupCount(2);
    p.speedSource = create_speed_source_param(SpeedSourceSpectrumWithLineFreq);
    fuzz<MeasPlaceRecord>(to_bytes(p), [](const MeasPlaceRecord& r, std::size_t n) {
        ASSERT_LE(static_cast<std::size_t>(r.GetGroupCount() - 1) * 4, n);
    });
}

TEST(RecordFuzz, MeasRecord) {
    MeasRecord m;
    m.hasOption = true;
    m.hasPeriodBlock = true;
    m.periodBlock.listB = {1.0, 2.0};
    m.graphProperties.tablePositions = {4};
    m.speedSource = create_speed_source_param(SpeedSourceSpectrum);
    const double v[4] = {1, 2, 3, 4};
    ReferenceStamp s;
    s.Set(FILETIME{}, v, 1);
    m.SetPreferredReference(s);
    fuzz<MeasRecord>(to_bytes(m), [](const MeasRecord& r, std::size_t n) {
        const PeriodBlock& p = r.periodBlock;
        ASSERT_LE((p.listA.size() + p.listB.size() + p.listC.size()) * 8, n);
    });
}

TEST(RecordFuzz, CellRecords) {
    CellRecord meas;
    MakeDefaultMeasCell(meas);
    meas.hasReferences = true;
    meas.references.entries.resize(2);
    fuzz<CellRecord>(to_bytes(meas), [](const CellRecord& r, std::size_t n) {
        (void)n;
        ASSERT_LE(r.references.entries.size(), ReferenceList::kMaxEntries);
    });
    CellRecord place;
    MakeDefaultPlaceCell(place);
    fuzz<CellRecord>(to_bytes(place));
}

TEST(RecordFuzz, BalancerRecords) {
    BalancerRunRecord run;
    run.blockAngles = {0.0, 90.0};
    fuzz<BalancerRunRecord>(to_bytes(run), [](const BalancerRunRecord& r, std::size_t n) {
        ASSERT_LE(r.blockAngles.size() * 8, n);
    });
    fuzz<BalancerSettings>(to_bytes(BalancerSettings{}));
}

TEST(RecordFuzz, SmallRecords) {
    fuzz<ProjectSummary>(to_bytes(ProjectSummary{}));
    ReferenceList list;
    list.entries.resize(3);
    fuzz<ReferenceList>(to_bytes(list), [](const ReferenceList& r, std::size_t n) {
        (void)n;
        ASSERT_LE(r.entries.size(), ReferenceList::kMaxEntries);
    });
}

}  // namespace
}  // namespace k2210
