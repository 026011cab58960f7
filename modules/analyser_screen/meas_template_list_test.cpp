// The template list: the built-in entries without a file, a change saved
// whole and read back by a fresh list, a damaged file reported with its backup
// tried, a failed save keeping the previous file, and the screens' names for
// the program's one list (read once per run, matched by shown or stored name).
#include "modules/analyser_screen/meas_template_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "host/codepage.h"
#include "platform/base/utils_error.h"
#include "platform/format/choice_text.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/paths/app_paths.h"
#include "testsupport/temp_dir_test.h"

namespace {

class MeasTemplateListTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        k2210::text_catalogue().RegisterSections();
        path = host::from_utf8((root_ / "templates").string());
        previous_ = utils::set_message_box_hook(
            [this](const CString& caption, const CString&) { boxes.push_back(host::to_utf8(caption.GetString())); });
    }
    void TearDown() override {
        utils::set_message_box_hook(previous_);
        TempDirTest::TearDown();
    }
    static k2210::MeasTypeEntry Entry(const char* name) {
        return {0, name, k2210::make_spectrum_definition(400, 1600.0f, 0)};
    }
    // A template file holding the built-in entries after `first`.
    void WriteFile(const std::filesystem::path& file, const char* first) {
        MeasTypeList list;
        list.Reset();
        list.Insert(Entry(first), 0);
        k2210::StreamFile f;
        ASSERT_TRUE(f.Create(host::from_utf8(file.string()).c_str()));
        ASSERT_TRUE(list.Save(f));
        ASSERT_EQ(f.Commit(), 0);
    }
    static std::string Bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::wstring path;
    std::vector<std::string> boxes;
    utils::MessageBoxHook previous_;
};

TEST_F(MeasTemplateListTest, WithoutAFileTheBuiltInEntriesAndAnInsertionIsSavedWhole) {
    MeasTemplateList list(path);
    const std::size_t builtIn = MeasTypeList::MakeDefaults().size();
    ASSERT_EQ(list.Count(), builtIn);
    EXPECT_FALSE(std::filesystem::exists(root_ / "templates"));

    k2210::MeasTypeEntry mine;
    mine.name = "Pump ä";
    mine.definition = k2210::make_definition(4);
    ASSERT_TRUE(list.Insert(mine, 1));
    EXPECT_TRUE(list.NameExists(L"Pump ä"));
    EXPECT_FALSE(list.NameExists(L"Pump"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "templates.tmp"));

    MeasTemplateList again(path);
    ASSERT_EQ(again.Count(), builtIn + 1);
    EXPECT_EQ(again.At(1).name, "Pump ä");
    EXPECT_EQ(again.DisplayName(1), L"Pump ä");
    EXPECT_EQ(again.At(1).definition.type, 4);
    ASSERT_TRUE(again.Remove(1));
    EXPECT_FALSE(again.Remove(99));
    MeasTemplateList third(path);
    EXPECT_EQ(third.Count(), builtIn);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MeasTemplateListTest, ADamagedFileIsReportedAndTheBuiltInEntriesServe) {
    const std::string damaged[] = {
        std::string("\x07\x00\x00\x00garbage", 11),  // a head block that holds no entry
        "garbage that is no list",                      // a head claiming far more than the file holds
    };
    for (const std::string& bytes : damaged) {
        boxes.clear();
        std::ofstream(root_ / "templates", std::ios::binary) << bytes;
        MeasTemplateList list(path);
        EXPECT_EQ(list.Count(), MeasTypeList::MakeDefaults().size()) << bytes;
        ASSERT_EQ(boxes.size(), 1u) << bytes;
        EXPECT_NE(boxes[0].find("Basic measurements"), std::string::npos) << boxes[0];
    }
}

TEST_F(MeasTemplateListTest, ADamagedFileGivesWayToItsBackup) {
    std::ofstream(root_ / "templates", std::ios::binary) << "garbage that is no list";
    WriteFile(root_ / "templates.backup", "From backup");
    MeasTemplateList list(path);
    ASSERT_EQ(list.Count(), MeasTypeList::MakeDefaults().size() + 1);
    EXPECT_EQ(list.At(0).name, "From backup");
    EXPECT_FALSE(boxes.empty());  // the damage is not passed over in silence
    // The backup took the damaged file's place.
    EXPECT_FALSE(std::filesystem::exists(root_ / "templates.backup"));
    EXPECT_EQ(MeasTemplateList(path).At(0).name, "From backup");
}

TEST_F(MeasTemplateListTest, AFailedSaveIsShownAndKeepsThePreviousFile) {
    WriteFile(root_ / "templates", "Kept");
    const std::string before = Bytes(root_ / "templates");
    // Nothing can be written beside the file.
    std::filesystem::create_directories(root_ / "templates.tmp" / "busy");
    MeasTemplateList list(path);
    ASSERT_EQ(list.At(0).name, "Kept");
    EXPECT_FALSE(list.Insert(Entry("Lost"), 0));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Error while saving"), std::string::npos) << boxes[0];
    EXPECT_EQ(Bytes(root_ / "templates"), before);
    EXPECT_EQ(MeasTemplateList(path).At(0).name, "Kept");
}

// The screens' names work on the program's list in the work folder.
class BasicMeasurementsTest : public MeasTemplateListTest {
protected:
    void SetUp() override {
        MeasTemplateListTest::SetUp();
        init_paths(P(L"work"));
        meas_template_list().Forget();
    }
    void TearDown() override {
        meas_template_list().Forget();
        MeasTemplateListTest::TearDown();
    }
    static std::filesystem::path File() { return std::filesystem::path(host::to_utf8(template_path())); }
};

TEST_F(BasicMeasurementsTest, NamesMatchShownOrStoredAndTheFileIsReadOncePerRun) {
    LoadBasicMeasurements();
    MeasTemplateList& list = meas_template_list();
    ASSERT_EQ(list.Count(), MeasTypeList::MakeDefaults().size());
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(IsBasicMeasurement(L"ISO RMS"));          // a built-in entry's stored name
    EXPECT_TRUE(IsBasicMeasurement(list.DisplayName(1)));  // and the name the lists show
    EXPECT_FALSE(IsBasicMeasurement(L"Pump 1"));
    EXPECT_FALSE(IsBasicMeasurement(L""));

    ASSERT_TRUE(list.Insert(Entry("Čerpadlo 1"), 0));  // makes the template folder
    ASSERT_TRUE(std::filesystem::exists(File()));
    const std::size_t count = list.Count();
    EXPECT_TRUE(IsBasicMeasurement(CString(host::from_utf8("Čerpadlo 1").c_str())));

    // The same run keeps its list; the next run reads the file.
    std::filesystem::remove(File());
    LoadBasicMeasurements();
    EXPECT_EQ(list.Count(), count);
    save_template_list();
    list.Forget();
    LoadBasicMeasurements();
    ASSERT_EQ(list.Count(), count);
    EXPECT_EQ(list.At(0).name, "Čerpadlo 1");
    EXPECT_EQ(list.At(0).definition.type, k2210::DataTypeSpec);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
