#include "modules/exports/wav_encoding_text.h"

#include <gtest/gtest.h>

#include "platform/localisation/text_catalogue.h"
#include "platform/localisation/text_sections.h"

namespace {

TEST(WavEncodingText, CodesInTheCoderOrderAndTranslatedTexts) {
    const struct {
        std::int32_t code;
        const wchar_t* text;
    } cases[] = {{0, L"PCM, 24 bit"}, {1, L"PCM, 16 bit"}, {2, L"???"}, {-1, L"???"}};
    for (const auto& c : cases) {
        EXPECT_EQ(wav_encoding_text(c.code), c.text) << c.code;
        EXPECT_EQ(wav_encoding_text_of(&c.code), c.text) << c.code;
    }
    EXPECT_EQ(wav_encoding_text_of(nullptr), L"???");

    k2210::global_dlg_texts().PCM24b = L"PCM, 24 bitu";  // as a language file sets it
    EXPECT_EQ(wav_encoding_text(0), L"PCM, 24 bitu");
    EXPECT_EQ(wav_encoding_text(5), L"???");
    k2210::text_catalogue().ResetDefaults();
    EXPECT_EQ(wav_encoding_text(0), L"PCM, 24 bit");
}

}  // namespace
