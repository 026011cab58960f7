// Damaged language files (and brand files on top of a whole one) load without
// a crash or an overrun (the sanitizers watch), and whatever they leave in the
// catalogue is usable: no text holds a NUL, every text asks for the same
// printf arguments as its default, and the code page is a real one. Fixed
// seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "platform/localisation/language_loader.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/localisation/text_sections.h"
#include "testsupport/temp_dir_test.h"
#include "testsupport/fuzz_rounds.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

using testsupport::fuzz_rounds;

Bytes utf16_file(const std::wstring& text) {
    const std::string s = "\xFF\xFE" + host::to_utf16le_bytes(text);
    return Bytes(s.begin(), s.end());
}

class LanguageFileFuzz : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        acp_ = GetACP();
        text_catalogue().RegisterSections();
        text_catalogue().ResetDefaults();
    }
    void TearDown() override {
        text_catalogue().ResetDefaults();
        SetACP(acp_);
        std::setlocale(LC_ALL, "C");
        TempDirTest::TearDown();
    }
    UINT acp_ = 0;
};

// What any load must leave behind.
void expect_usable_catalogue(int round) {
    for (const TextSection* section : text_catalogue().Sections()) {
        for (const TextEntry& e : section->Entries()) {
            const CString& text = *e.target;
            ASSERT_EQ(static_cast<std::size_t>(text.GetLength()), std::wcslen(text.GetString()))
                << "round " << round << ": NUL in " << section->Name() << "/" << e.key;
            ASSERT_EQ(format_conversions(text.GetString()), format_conversions(e.defaultText))
                << "round " << round << ": " << section->Name() << "/" << e.key;
        }
    }
    ASSERT_GT(localization_texts().codePage, 0) << "round " << round;
}

TEST_F(LanguageFileFuzz, DamagedLanguageAndBrandFilesLeaveAUsableCatalogue) {
    std::wstring whole = text_catalogue().ToText();
    const std::wstring translated = L"SelectProfile=Vyber profil";
    whole.replace(whole.find(L"SelectProfile=*Select profile"), 29, translated);
    const std::wstring small =
        L"[Localization]\r\nLocale=Czech\r\nCodePageNum=1250 #do not translate\r\n\r\n"
        L"[Common]\r\nDeleteQuestion=Smazat %s?\r\nExists=*%s exists\r\non=zap\\nnuto\r\n\r\n"
        L"[Profiles]\r\nFactory=Werk\r\n\r\n[Nowhere]\r\nx=y\r\n";
    const std::vector<Bytes> seeds = {utf16_file(small), utf16_file(whole), utf16_file(small)};
    const Bytes exact = utf16_file(text_catalogue().ToText());

    MakeDir("lang");
    MakeDir("brand/Acme");
    LanguageChoice choice;
    choice.languageDir = P(L"lang");
    choice.brandDir = P(L"brand");
    choice.language = L"Fuzz";

    std::mt19937 rng(2024);
    const int rounds = fuzz_rounds(100);
    for (int round = 0; round < rounds; ++round) {
        const Bytes input = fuzzing::mutate(seeds[static_cast<std::size_t>(round) % seeds.size()], rng);
        // Every third round the damage is in the brand file, read over an
        // exact language file; otherwise in the language file alone.
        const bool brand = round % 3 == 2;
        Put("lang/Fuzz.txt", brand ? std::string(exact.begin(), exact.end()) : std::string(input.begin(), input.end()));
        Put("brand/Acme/Fuzz_Acme.txt", std::string(input.begin(), input.end()));
        choice.brand = brand ? L"Acme" : L"";
        ASSERT_TRUE(load_language(choice, false)) << "round " << round;
        expect_usable_catalogue(round);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace k2210
