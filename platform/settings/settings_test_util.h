// A fresh data folder per test with the settings store and every settings
// record back at their start-up values, and helpers to write and decode
// UTF-16LE settings files independently of the configuration class.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "core/units/unit.h"
#include "host/codepage.h"
#include "platform/base/logger.h"
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "testsupport/temp_dir_test.h"

namespace settings_testing {

using Sections = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

class SettingsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        savedTable_.Save();
        app_settings().ResetForTests();
        instrument() = Instrument();
        instrument_globals() = InstrumentGlobals();
        reset_settings_records();
        saved_level_ = main_log().GetLevel();
        std::filesystem::create_directories(N("Profiles"));
    }
    void TearDown() override {
        app_settings().ResetForTests();
        // The table the test started from, before the formatters go back to their defaults.
        savedTable_.Restore();
        main_log().SetLevel(saved_level_);
        k2210::clear_db_reference_overrides();
        // A test that installed the formatters' source leaves none behind.
        format_settings::set_source(nullptr);
        format_settings::reset_defaults();
        TempDirTest::TearDown();
    }

    AppSettings& store() { return app_settings(); }
    std::wstring MainFile() const { return P(L"QM7.cfg"); }
    void Start() { store().SetPaths(MainFile(), P(L"Profiles")); }
    // A fresh store on the same folder, as at the next program start.
    void Restart() {
        store().ResetForTests();
        Start();
    }

    void PutCfg(const std::string& rel, const std::wstring& text) const {
        Put(rel, std::string("\xFF\xFE") + host::to_utf16le_bytes(text));
    }
    // Decodes a UTF-16LE file with its mark; a missing mark fails the test.
    Sections ReadCfg(const std::string& rel) const {
        const std::string bytes = Read(rel);
        Sections out;
        EXPECT_GE(bytes.size(), 2u);
        if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE") {
            ADD_FAILURE() << rel << " has no UTF-16LE mark";
            return out;
        }
        const std::wstring text = host::from_utf16le_bytes(std::string_view(bytes).substr(2));
        std::wstring section;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find(L"\r\n", pos);
            if (end == std::wstring::npos) end = text.size();
            const std::wstring line = text.substr(pos, end - pos);
            pos = end + 2;
            if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
                section = line.substr(1, line.size() - 2);
                out[section];
            } else if (const auto eq = line.find(L'='); eq != std::wstring::npos) {
                out[section][line.substr(0, eq)] = line.substr(eq + 1);
            }
        }
        return out;
    }

private:
    int saved_level_ = 0;
    // Each test starts from a blank board table; the one before it comes back in TearDown.
    board_table_testing::SavedBoardTable savedTable_;
};

}  // namespace settings_testing
