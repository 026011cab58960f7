// The basic measurements: the built-in list without a template file, the
// user's templates written into the template file and read back in the next
// run, one load per run, a damaged file reported with the built-in list
// serving, and the name check by shown and stored name.
#include "modules/screens/basic_measurements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/defs/definition_builders.h"
#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/format/choice_text.h"
#include "platform/paths/app_paths.h"
#include "testsupport/temp_dir_test.h"

namespace {

class BasicMeasurementsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        init_paths(P(L"work"));
        ForgetBasicMeasurements();
        previous_ = utils::set_message_box_hook(
            [this](const CString& caption, const CString&) { boxes_.push_back(host::to_utf8(caption.GetString())); });
    }
    void TearDown() override {
        utils::set_message_box_hook(previous_);
        ForgetBasicMeasurements();
        TempDirTest::TearDown();
    }
    static std::filesystem::path File() { return std::filesystem::path(host::to_utf8(template_path())); }

    std::vector<std::string> boxes_;
    utils::MessageBoxHook previous_;
};

TEST_F(BasicMeasurementsTest, WithoutAFileTheBuiltInListServesAndNamesMatchShownOrStored) {
    EXPECT_FALSE(IsBasicMeasurement(L"SPEED"));  // not loaded: empty
    LoadBasicMeasurements();
    const std::vector<k2210::MeasTypeEntry>& entries = basic_measurements().Entries();
    ASSERT_EQ(entries.size(), MeasTypeList::MakeDefaults().size());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(std::filesystem::exists(File()));
    // A built-in entry by its stored name and by the name the lists show.
    EXPECT_TRUE(IsBasicMeasurement(L"ISO RMS"));
    EXPECT_TRUE(IsBasicMeasurement(format_record_name(&entries[1])));
    EXPECT_FALSE(IsBasicMeasurement(L"Pump 1"));
    EXPECT_FALSE(IsBasicMeasurement(L""));
}

TEST_F(BasicMeasurementsTest, TheUsersTemplatesAreSavedAndReadInTheNextRunOnly) {
    LoadBasicMeasurements();
    basic_measurements().Insert({0, "Čerpadlo 1", k2210::make_spectrum_definition(400, 1600.0f, 0)}, 0);
    save_template_list();
    ASSERT_TRUE(std::filesystem::exists(File()));
    EXPECT_TRUE(boxes_.empty());
    const std::size_t count = basic_measurements().Entries().size();

    // The same run keeps its list; the next run reads the file.
    basic_measurements().Erase(0);
    LoadBasicMeasurements();
    EXPECT_EQ(basic_measurements().Entries().size(), count - 1);
    ForgetBasicMeasurements();
    LoadBasicMeasurements();
    ASSERT_EQ(basic_measurements().Entries().size(), count);
    EXPECT_EQ(basic_measurements().Entries()[0].name, "Čerpadlo 1");
    EXPECT_TRUE(IsBasicMeasurement(CString(host::from_utf8("Čerpadlo 1").c_str())));
    EXPECT_EQ(basic_measurements().Entries()[0].definition.type, k2210::DataTypeSpec);
}

TEST_F(BasicMeasurementsTest, ADamagedFileIsReportedAndTheBuiltInListServes) {
    Put(std::filesystem::relative(File(), root_).string(), std::string("\x07\x00\x00\x00garbage", 11));
    LoadBasicMeasurements();
    EXPECT_EQ(basic_measurements().Entries().size(), MeasTypeList::MakeDefaults().size());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Basic measurements"), std::string::npos) << boxes_[0];
}

}  // namespace
