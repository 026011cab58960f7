// Bounded random damage to the main settings file as the settings store
// meets it at start-up: every damaged file loads and saves without a crash
// (the sanitizer builds watch), the saved file is sound, and loading and
// saving it again changes nothing. Fixed seed; K2_FUZZ_ITERATIONS sets more
// rounds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testsupport/byte_mutator.h"
#include "platform/config/config_file_text.h"
#include "platform/settings/settings_test_util.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using k2210::fuzzing::Bytes;

class SettingsStoreFuzz : public settings_testing::SettingsTest {
protected:
    // Settings in memory back at their start-up values, then a start on the file.
    void StartFresh() {
        store().ResetForTests();
        instrument() = Instrument();
        instrument_globals() = InstrumentGlobals();
        reset_settings_records();
        Start();
        store().LoadAll(true);
    }
};

TEST_F(SettingsStoreFuzz, DamagedSettingsFilesLoadAndSaveSound) {
    StartFresh();
    store().SaveAll();
    const std::string factory = Read("QM7.cfg");
    std::string utf8_seed = host::to_utf8(host::from_utf16le_bytes(factory.substr(2)));
    const std::vector<Bytes> seeds = {Bytes(factory.begin(), factory.end()), Bytes(utf8_seed.begin(), utf8_seed.end())};

    std::mt19937 rng(77);
    const int rounds = testsupport::fuzz_rounds(40);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const Bytes input = k2210::fuzzing::mutate(seeds[static_cast<std::size_t>(round) % seeds.size()], rng);
        Put("QM7.cfg", std::string(input.begin(), input.end()));
        StartFresh();
        store().SaveAll();
        const std::string saved = Read("QM7.cfg");
        ASSERT_EQ(saved.substr(0, 2), "\xFF\xFE");
        const auto reread = Tools::read_config_file_text(P(L"QM7.cfg"));
        ASSERT_TRUE(reread.damage.empty()) << host::to_utf8(reread.damage);

        // What was saved loads back to the same settings.
        StartFresh();
        store().SaveAll();
        ASSERT_TRUE(Read("QM7.cfg") == saved);
    }
}

}  // namespace
