// Damaged generator descriptions (JSON text) and damaged sine-list files:
// what parses builds, prepares, runs and saves without a crash, an overrun
// or an allocation sized by a damaged number (the sanitizers watch), and the
// saved description builds the same again; the file kinds read damaged files
// as silence or as the components the text holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/byte_mutator.h"
#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "measure/generator/generator_factory.h"
#include "measure/generator/generator_files.h"
#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Descriptions of the kinds that need no file; file kinds come below.
const char* const kDescriptions[] = {
    R"({"type":"sum","generators":[{"type":"sine","ampl":2.5,"freq":50,"phase":30,"integrations":1},)"
    R"({"type":"square","ampl":1,"freq":7,"duty":0.25},{"type":"normal","ampl":0.1},)"
    R"({"type":"shocks","ampl":3,"freq":5,"inner freq":800,"tau":0.01}]})",
    R"({"type":"mul","generators":[{"type":"cosine","ampl":1,"freq":3},{"type":"pulse","high":1,"low":-1,)"
    R"("rising":0.1,"rised":0.2,"falling":0.1,"falled":0.3}]})",
    R"({"type":"cascade","generators":[{"type":"variable sine","fmin":10,"fmax":100,"length":2,)"
    R"("ampl variability generator":{"type":"dc","value":1.5}},{"type":"needle","ampl":4,"freq":2}]})",
    R"({"type":"steps","steps":[{"type":"dc","value":1},{"type":"uniform","ampl":2}],"lengths":[0.5,1.5]})",
};

void run(const GeneratorPtr& g, double rate) {
    g->Prepare(rate, nullptr);
    for (int k = 0; k < 256; ++k) (void)g->Next();
}

class GeneratorFilesFuzz : public testsupport::TempDirTest {};

TEST_F(GeneratorFilesFuzz, DamagedDescriptionsBuildRunAndSaveStable) {
    log_testing::MainLogCapture log;
    std::vector<Bytes> seeds;
    for (const char* d : kDescriptions) seeds.push_back(bytes_of(d));
    long built = 0;
    const long runs = k2210::fuzzing::run_mutations(seeds, [&](const Bytes& input) {
        std::string messages;
        Json::Value d;
        const char* begin = reinterpret_cast<const char*>(input.data());
        if (!k2210::parse_json_buffer(messages, begin, begin + input.size(), d)) return true;
        try {
            const GeneratorPtr g = CreateGenerator(d);
            if (!g) return true;
            ++built;
            run(g, 1000.0);
            Json::Value saved, again;
            g->Save(saved);
            const GeneratorPtr h = CreateGenerator(saved);
            EXPECT_NE(h, nullptr);
            if (h) h->Save(again);
            EXPECT_EQ(saved.toStyledString(), again.toStyledString());
        } catch (const utils::UtilsError&) {
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
    EXPECT_GT(built, runs / 10) << "the seeds hardly build: they test nothing";
}

// The file kinds read their file at their first sample and whenever its
// time changes; each round writes a fresh damaged file, so each is read.
TEST_F(GeneratorFilesFuzz, DamagedSineListsPlayTheirComponents) {
    log_testing::MainLogCapture log;
    const std::string sines = "frequency;amplitude;phase\nHz;V;deg\n50;1.5;0\n120.5;0.25;90\n1e3;-2;45\n";
    const std::wstring sinesPath = P(L"s.txt");
    const long runs = k2210::fuzzing::run_mutations({bytes_of(sines)}, [&](const Bytes& input) {
        Put("s.txt", std::string(input.begin(), input.end()));
        std::vector<SineListLine> lines;
        if (read_sine_list(sinesPath, lines)) {
            EXPECT_LE(lines.size(), input.size());
        }
        GeneratorSines plain;
        plain.path = sinesPath;
        plain.Prepare(1000.0, nullptr);
        for (int k = 0; k < 64; ++k) (void)plain.Next();
        EXPECT_LE(plain.ComponentCount(), input.size());
        GeneratorSinesFft table;
        table.path = sinesPath;
        table.Prepare(1000.0, nullptr);
        for (int k = 0; k < 64; ++k) (void)table.Next();
        EXPECT_LE(table.Table().size(), GeneratorSinesFft::kTableSize);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

TEST_F(GeneratorFilesFuzz, DamagedDescriptionFilesPlayOrStaySilent) {
    log_testing::MainLogCapture log;
    const std::string description = kDescriptions[0];
    const std::wstring descriptionPath = P(L"g.json");
    const long runs = k2210::fuzzing::run_mutations({bytes_of(description)}, [&](const Bytes& input) {
        Put("g.json", std::string(input.begin(), input.end()));
        GeneratorFromFile g;
        g.path = descriptionPath;
        g.Prepare(1000.0, nullptr);
        for (int k = 0; k < 64; ++k) (void)g.Next();
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
