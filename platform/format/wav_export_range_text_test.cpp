#include "platform/format/wav_export_range_text.h"

#include <gtest/gtest.h>

#include "platform/format/format_test_util.h"

namespace {

class WavExportRangeTextTest : public format_testing::FormatTest {};

TEST_F(WavExportRangeTextTest, FixedValuesMaximumAndAutomatic) {
    struct Case {
        std::int32_t mode;
        double value;
        const wchar_t* text;
    };
    for (const Case& c : {Case{0, 2.5, L"2.5"}, Case{0, 10, L"10"}, Case{0, 0.12345, L"0.123"}, Case{0, 0, L"auto"},
                          Case{0, -1, L"auto"}, Case{1, 0.5, L"max"}, Case{1, -3, L"max"}, Case{2, 2.5, L"auto"},
                          Case{-1, 2.5, L"auto"}})
        EXPECT_EQ(wav_export_range_text(c.mode, c.value).str(), c.text) << c.mode << " " << c.value;
}

TEST_F(WavExportRangeTextTest, TheWordsFollowTheLanguageAndTheNumberDoesNot) {
    LoadLanguage(L"[Recorder]\r\nRangeMax=Maximum\r\nRangeAuto=automatisch\r\n\r\n");
    EXPECT_EQ(wav_export_range_text(1, 0).str(), L"Maximum");
    EXPECT_EQ(wav_export_range_text(5, 0).str(), L"automatisch");
    EXPECT_EQ(wav_export_range_text(0, 0.25).str(), L"0.25");
}

}  // namespace
