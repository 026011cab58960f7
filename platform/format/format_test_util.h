// The fixture of the formatting tests: default display settings and the
// English catalogue before and after each test, a temporary folder, and
// language files written into it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/codepage.h"
#include "platform/format/format_settings.h"
#include "platform/localisation/text_catalogue.h"
#include "testsupport/temp_dir_test.h"

namespace format_testing {

class FormatTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        format_settings::reset_defaults();
        k2210::text_catalogue().RegisterSections();
        k2210::text_catalogue().ResetDefaults();
    }
    void TearDown() override {
        k2210::text_catalogue().ResetDefaults();
        format_settings::reset_defaults();
        TempDirTest::TearDown();
    }

    // Loads a language file (UTF-16LE with its byte-order mark) of `text`.
    void LoadLanguage(const std::wstring& text) {
        Put("language.txt", std::string("\xFF\xFE") + host::to_utf16le_bytes(text));
        k2210::text_catalogue().LoadFile(P(L"language.txt").c_str());
    }
};

}  // namespace format_testing
