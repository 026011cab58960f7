#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/localisation/translatable_texts.h"
#include "platform/settings/file_names.h"
#include "platform/settings/param_names.h"

TEST(SettingsNamesTest, OctaveRangeTables) {
    EXPECT_EQ(names::octave_range_fmin().at(0), 16);
    EXPECT_EQ(names::octave_range_fmax().at(0), 16000);
    EXPECT_EQ(names::octave_range_fmin().at(8), 1);
    EXPECT_EQ(names::octave_range_fmax().at(8), 63);
    EXPECT_EQ(names::octave_range_fs().at(5), 2048);
    EXPECT_THROW(names::octave_range_fs().at(9), std::out_of_range);
    EXPECT_THROW(names::octave_range_fmax().at(-1), std::out_of_range);

    std::vector<int> codes;
    for (const auto& [code, fmax] : names::octave_range_fmax()) codes.push_back(code);
    std::stable_sort(codes.begin(), codes.end(), [](int a, int b) {
        return names::octave_range_fmax().at(a) > names::octave_range_fmax().at(b);
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 4, 3, 2, 1, 5, 6, 7, 8}));
}

TEST(SettingsNamesTest, DetectionLabelsReferToTheCatalogue) {
    const auto& labels = names::detection_type_labels();
    EXPECT_EQ(labels[0], &k2210::translatable_texts().detectRMS);
    EXPECT_EQ(labels[1], &k2210::translatable_texts().detectPEAK);
}

TEST(SettingsNamesTest, BalancingArrangementFolders) {
    EXPECT_STREQ(names::files::arrangement_folder(6), L"05");
    EXPECT_EQ(names::files::arrangement_folder(4), nullptr);
}
