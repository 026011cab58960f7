// Damaged scripts and thermal images must fail or read cleanly: no crash, no
// overrun (the sanitizers watch) and no list longer than its bytes could carry.
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "core/script/script_data.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

TEST(ScriptFuzz, DamagedScriptsFailOrReadWithinTheirBytes) {
    ScriptData s;
    s.Resize(2, 2);
    s.name = L"fuzz";
    s.references.resize(2);
    s.loopOutputs.resize(1);
    s.conditions.resize(1);
    s.boards[1].place.SetGroupCount(2);
    Bytes seed;
    {
        StreamMem m;
        m.AttachVector(&seed);
        ASSERT_EQ(s.Write(m), NoError);
    }
    const long runs = fuzzing::run_mutations({seed}, [](Bytes input) {
        ScriptData back;
        StreamMem m;
        m.AttachVector(&input);
        const Ret code = back.Read(m);
        const std::size_t n = input.size();
        EXPECT_TRUE(code == NoError || code == m.error) << code << " " << m.error;
        EXPECT_LE((back.boards.size() + back.cells.size()) * 4, n);
        EXPECT_LE((back.references.size() + back.loopOutputs.size() + back.conditions.size()) * 4, n);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace k2210
