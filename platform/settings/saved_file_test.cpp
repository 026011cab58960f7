// The whole saved settings file against copies kept under testdata/: the
// factory settings, a file in which every key holds another value than the
// factory one, and that setup reset or kept by an import of an empty file.
// The copies are UTF-8 (the file itself is UTF-16LE) so that they read and
// diff as text. K2_UPDATE_REFERENCES=1 rewrites them after a wanted change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/codepage.h"
#include "platform/settings/settings_test_util.h"
#include "testsupport/source_dir.h"

using settings_testing::SettingsTest;

namespace {

namespace fs = std::filesystem;

fs::path reference(const char* name) {
    return testsupport::source_dir() / "platform/settings/testdata" / name;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class SavedFileTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Two boards in two groups: the numbered sections of a second board too.
        instrument().InitCnt(2, 2);
    }

    void LoadAndSave(bool reset) {
        store().InitLayout();
        store().LoadAll(reset);
        BatteryLevels::Load();
        store().SaveAll();
    }

    // The saved file, decoded, against the named copy.
    void ExpectSavedFileIs(const char* name) {
        const std::string bytes = Read("QM7.cfg");
        ASSERT_GE(bytes.size(), 2u);
        ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        const std::string written =
            host::to_utf8(host::from_utf16le_bytes(std::string_view(bytes).substr(2)));
        const fs::path ref = reference(name);
        if (std::getenv("K2_UPDATE_REFERENCES")) std::ofstream(ref, std::ios::binary) << written;
        const std::string stored = read_text(ref);
        ASSERT_FALSE(stored.empty()) << ref;
        if (written == stored) return;
        std::size_t at = 0;
        while (at < written.size() && at < stored.size() && written[at] == stored[at]) ++at;
        const std::size_t from =
            written.rfind('\n', at) == std::string::npos ? 0 : written.rfind('\n', at) + 1;
        ADD_FAILURE() << "saved file differs from " << ref << " at byte " << at << ", line:\n"
                      << written.substr(from, written.find('\n', at) - from);
    }

    void PutChangedSetup() {
        const std::string text = read_text(reference("qm7_changed_input.cfg"));
        ASSERT_FALSE(text.empty());
        PutCfg("QM7.cfg", host::from_utf8(text));
    }
};

}  // namespace

TEST_F(SavedFileTest, FactorySettings) {
    Start();
    LoadAndSave(true);
    ExpectSavedFileIs("qm7_default.cfg");
}

TEST_F(SavedFileTest, ChangedSetupIsReadAndWrittenBack) {
    PutChangedSetup();
    Start();
    LoadAndSave(true);
    ExpectSavedFileIs("qm7_changed.cfg");
}

TEST_F(SavedFileTest, ImportOfAnEmptyFileResetsOrKeepsTheChangedSetup) {
    PutChangedSetup();
    Start();
    LoadAndSave(true);
    PutCfg("empty.cfg", L"");
    store().ImportFile(P(L"empty.cfg"), false);
    store().SaveAll();
    ExpectSavedFileIs("qm7_changed_kept.cfg");
    store().ImportFile(P(L"empty.cfg"), true);
    store().SaveAll();
    ExpectSavedFileIs("qm7_changed_reset.cfg");
}
