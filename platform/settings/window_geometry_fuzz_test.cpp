// Damaged window layout texts (the settings' key positions and sizes): the
// list reading takes the numbers a text begins with, never more than the text
// can hold, each a 32-bit number written in it, without a crash or an overrun
// (the sanitizers watch); and a long text is read in work that grows with it.
#include <gtest/gtest.h>

#include <string>

#include "host/codepage.h"
#include "platform/settings/window_geometry.h"
#include "testsupport/allocation_watch.h"
#include "testsupport/byte_mutator.h"

namespace {

using k2210::fuzzing::Bytes;

TEST(WindowLayoutTextsFuzz, DamagedListsGiveTheNumbersTheyHold) {
    const std::string seeds[] = {"0, 123, 257, 389, 522, 654, 788", "191,382;573, 764 ,955", "-2147483648,2147483647,",
                                 "4;125, 246", " +7,\t-0 ,99999999999,5"};
    std::vector<Bytes> inputs;
    for (const std::string& s : seeds) inputs.emplace_back(s.begin(), s.end());
    const long runs = k2210::fuzzing::run_mutations(inputs, [](const Bytes& input) {
        const std::wstring text = host::from_utf8(std::string(input.begin(), input.end()));
        for (wchar_t delimiter : {L',', L';'}) {
            const std::vector<int> v = parse_int_list(text, delimiter);
            EXPECT_LE(v.size(), text.size() / 2 + 1);
            // Each number is written in the text.
            for (int n : v) EXPECT_NE(text.find(std::to_wstring(n < 0 ? -static_cast<long long>(n) : n)), std::wstring::npos);
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

// A list of 20 000 numbers: each number once copied the rest of the text.
TEST(WindowLayoutTextsFuzz, ALongListIsReadInLinearWork) {
    std::wstring text;
    for (int i = 0; i < 20000; ++i) text += L"7,";
    std::vector<int> v;
    const std::size_t bytes = testsupport::bytes_allocated_during([&] { v = parse_int_list(text, L','); });
    EXPECT_EQ(v.size(), 20000u);
    if (testsupport::allocation_watch_available()) {
        EXPECT_LT(bytes, 64 * text.size() * sizeof(wchar_t));
    }
}

}  // namespace
