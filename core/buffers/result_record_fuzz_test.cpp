// Damaged data files of the amplitude-and-phase, frequency-response, Pelto
// and current-analysis buffers: indexing and selecting every record either
// works or fails cleanly, never reading or sizing beyond what the file holds.
// K2_FUZZ_SECONDS lengthens the run.
#include <gtest/gtest.h>

#include <random>

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/pelto_buffer.h"
#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"
#include "testsupport/byte_mutator.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

struct Kind {
    std::int32_t type;
    std::uint32_t frespResult;
    std::int32_t count;
};
constexpr Kind kKinds[] = {{10, 0, 1}, {33, 0, 1}, {23, 0, 1}, {32, 0, 1}, {11, 0, 9}, {11, 3, 5}};
constexpr std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

CellRecord kind_cell(const Kind& k) {
    DataCellTypeParam d = make_definition(k.type);
    if (k.type == 11) d.params.fresp.result = k.frespResult;
    return cell(8, d);
}

// Three records written by the buffer itself, as the seed of one kind.
std::vector<std::uint8_t> seed_file(const Kind& k) {
    CellRecord node = kind_cell(k);
    auto b = create_cell_buffer(&node, nullptr);
    MemoryFile f;
    b->AttachStream(&f.s);
    std::mt19937 rng(static_cast<unsigned>(k.type));
    for (int r = 0; r < 3; ++r) {
        if (auto* fr = dynamic_cast<DataBufferFresp*>(b.get())) {
            const std::size_t n = static_cast<std::size_t>(k.count);
            double* re = fr->PrepareRe(n);
            double* im = fr->PrepareIm(n);
            double* coh = fr->PrepareCoh(n);
            for (std::size_t i = 0; i < n; ++i) re[i] = im[i] = coh[i] = static_cast<double>(rng() % 100);
        } else if (auto* a = dynamic_cast<DataBufferAps*>(b.get())) {
            a->SetAmplitudePhase(r + 1.0, 30.0 * r);
        }
        RecordHeader h = reading(8, 100 + r, k.count);
        h.Set<float>(RecordHeader::kLineFrequency, 50.0f);
        h.SetSpeed(24.0 + r);
        b->BeginRecord(h, true, false);
    }
    b->AttachStream(nullptr);
    return f.mem;
}

}  // namespace

TEST(ResultRecordFuzz, DamagedFilesFailCleanly) {
    std::vector<fuzzing::Bytes> seeds;
    for (std::size_t i = 0; i < kKindCount; ++i) {
        fuzzing::Bytes seed = seed_file(kKinds[i]);
        seed.insert(seed.begin(), static_cast<std::uint8_t>(i));  // which kind reads it
        seeds.push_back(std::move(seed));
    }
    long selected = 0;
    const long runs = fuzzing::run_mutations(seeds, [&](const fuzzing::Bytes& input) {
        if (input.empty()) return true;
        const Kind& k = kKinds[input[0] % kKindCount];
        std::vector<std::uint8_t> mem(input.begin() + 1, input.end());
        StreamMem s;
        s.AttachVector(&mem);
        CellRecord node = kind_cell(k);
        auto b = create_cell_buffer(&node, nullptr);
        b->AttachStream(&s, true);
        for (int i = -1; i <= b->GetRecordCount(); ++i) {
            const bool ok = b->SelectRecord(i);
            if (ok) ++selected;
            EXPECT_EQ(ok, b->HasValue());
            if (auto* fr = dynamic_cast<DataBufferFresp*>(b.get())) {
                // What is shown belongs to the selected record, or is nothing.
                const std::size_t n = fr->GetRe().GetComponent(0).size();
                if (ok) {
                    EXPECT_EQ(n, static_cast<std::size_t>(b->GetValueCount()));
                }
                fr->GetAmplitudeView().GetUpdatedComponent(0);
            }
        }
        b->AttachStream(nullptr);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_GT(selected, 0);
}
