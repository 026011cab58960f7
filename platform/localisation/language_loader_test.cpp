#include "platform/localisation/language_loader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/codepage.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/localisation/text_sections.h"

namespace k2210 {
namespace {

namespace fs = std::filesystem;

class LanguageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("language_loader_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "lang");
        fs::create_directories(root_ / "brand" / "Acme");
        acp_ = GetACP();
        text_catalogue().RegisterSections();
        text_catalogue().ResetDefaults();
        choice_.languageDir = (root_ / "lang").wstring();
        choice_.brandDir = (root_ / "brand").wstring();
        choice_.saveGlobals = [this] { ++saves_; };
    }
    void TearDown() override {
        text_catalogue().ResetDefaults();
        SetACP(acp_);
        std::setlocale(LC_ALL, "C");
        fs::remove_all(root_);
    }
    void Write(const fs::path& path, const std::wstring& text) {
        std::ofstream(path, std::ios::binary) << "\xFF\xFE" + host::to_utf16le_bytes(text);
    }
    // A file that matches the catalogue exactly but for one text.
    std::wstring ExactFileWith(const std::wstring& from, const std::wstring& to) {
        std::wstring text = text_catalogue().ToText();
        text.replace(text.find(from), from.size(), to);
        return text;
    }

    fs::path root_;
    UINT acp_ = 0;
    LanguageChoice choice_;
    int saves_ = 0;
};

TEST_F(LanguageLoaderTest, PathsFollowTheNamingRules) {
    EXPECT_EQ(language_file_path(L"/x/QM7lang", CString(L"Czech")), L"/x/QM7lang/Czech.txt");
    EXPECT_EQ(brand_language_file_path(L"/x/QM7langbrand", CString(L"Acme"), CString(L"Czech")),
              L"/x/QM7langbrand/Acme/Czech_Acme.txt");
}

TEST_F(LanguageLoaderTest, LoadsTheConfiguredLanguageAndItsBrandFile) {
    Write(root_ / "lang" / "Czech.txt", ExactFileWith(L"SelectProfile=*Select profile", L"SelectProfile=Profil"));
    Write(root_ / "brand" / "Acme" / "Czech_Acme.txt", L"[Profiles]\r\nFactory=Acme\r\n\r\n");
    choice_.language = L"Czech";
    choice_.brand = L"Acme";
    EXPECT_TRUE(load_language(choice_, true));
    EXPECT_EQ(profiles_texts().SelectProfile, L"Profil");
    EXPECT_EQ(profiles_texts().Factory, L"Acme");
    EXPECT_EQ(saves_, 0);

    choice_.brand = L"Other";  // no file of that brand: the language file alone
    EXPECT_TRUE(load_language(choice_, true));
    EXPECT_EQ(profiles_texts().Factory, L"Factory");
}

TEST_F(LanguageLoaderTest, SearchesTheFolderWhenTheFileIsMissing) {
    Write(root_ / "lang" / "German.txt", L"[Profiles]\r\nFactory=Werk\r\n\r\n");
    Write(root_ / "lang" / "German_old.txt", L"[Profiles]\r\nFactory=Alt\r\n\r\n");
    fs::create_directories(root_ / "lang" / "folder.txt");
    choice_.language = L"Klingon";
    EXPECT_FALSE(load_language(choice_, false));
    EXPECT_EQ(choice_.language, L"Klingon");
    EXPECT_TRUE(load_language(choice_, true));
    EXPECT_EQ(choice_.language, L"German");
    EXPECT_EQ(profiles_texts().Factory, L"Werk");
    EXPECT_EQ(saves_, 1);
}

// The catalogue's own language needs no file: chosen after another one it brings the built-in
// texts back, and at a start it is never traded for another language file of the folder.
TEST_F(LanguageLoaderTest, TheBuiltInLanguageLoadsWithoutAFile) {
    Write(root_ / "lang" / "German.txt", L"[Profiles]\r\nFactory=Werk\r\n\r\n");
    Write(root_ / "brand" / "Acme" / "ENG_Acme.txt", L"[Profiles]\r\nSelectProfile=Pick one\r\n\r\n");
    choice_.language = L"German";
    ASSERT_TRUE(load_language(choice_, true));
    EXPECT_EQ(profiles_texts().Factory, L"Werk");
    choice_.language = kBuiltInLanguage;
    EXPECT_TRUE(load_language(choice_, true));
    EXPECT_EQ(choice_.language, L"ENG");
    EXPECT_EQ(profiles_texts().Factory, L"Factory");
    EXPECT_EQ(saves_, 0);
    choice_.brand = L"Acme";
    EXPECT_TRUE(load_language(choice_, false));
    EXPECT_EQ(profiles_texts().SelectProfile, L"Pick one");
}

TEST_F(LanguageLoaderTest, FruitlessSearchKeepsTheTextsAndTheLastName) {
    Write(root_ / "lang" / "Polish_v2.txt", L"[Profiles]\r\nFactory=Fabryka\r\n\r\n");
    choice_.language = L"Czech";
    EXPECT_FALSE(load_language(choice_, true));
    EXPECT_EQ(choice_.language, L"Polish");
    EXPECT_EQ(profiles_texts().Factory, L"Factory");
    EXPECT_EQ(saves_, 0);

    choice_.languageDir = (root_ / "missing").wstring();
    EXPECT_FALSE(load_language(choice_, true));
}

}  // namespace
}  // namespace k2210
