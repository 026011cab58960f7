#include "modules/exports/wav_encoding_text.h"

#include <gtest/gtest.h>

#include "host/codepage.h"
#include "platform/localisation/text_catalogue.h"
#include "testsupport/temp_dir_test.h"

namespace {

class WavEncodingText : public testsupport::TempDirTest {};

TEST_F(WavEncodingText, CodesInTheCoderOrderAndTranslatedTexts) {
    const struct {
        std::int32_t code;
        const wchar_t* text;
    } cases[] = {{0, L"PCM, 24 bit"}, {1, L"PCM, 16 bit"}, {2, L"???"}, {-1, L"???"}};
    for (const auto& c : cases) {
        EXPECT_EQ(wav_encoding_text(c.code), c.text) << c.code;
        EXPECT_EQ(wav_encoding_text_of(&c.code), c.text) << c.code;
    }
    EXPECT_EQ(wav_encoding_text_of(nullptr), L"???");

    // A language file replaces the catalogue text; "???" stays.
    Put("lang.txt", "\xFF\xFE" + host::to_utf16le_bytes(L"[GlobalDlg]\r\nPCM24b=PCM, 24 bitu\r\n\r\n"));
    k2210::text_catalogue().RegisterSections();
    ASSERT_TRUE(k2210::text_catalogue().Load(P(L"lang.txt").c_str(), nullptr));
    EXPECT_EQ(wav_encoding_text(0), L"PCM, 24 bitu");
    EXPECT_EQ(wav_encoding_text(5), L"???");
    k2210::text_catalogue().ResetDefaults();
    EXPECT_EQ(wav_encoding_text(0), L"PCM, 24 bit");
}

}  // namespace
