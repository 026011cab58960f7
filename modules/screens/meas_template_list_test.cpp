// The template list: the built-in entries without a file, a change saved
// whole and read back by a fresh list, a damaged file keeping what it held.
#include "modules/screens/meas_template_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/defs/definition_builders.h"
#include "host/codepage.h"
#include "platform/localisation/text_catalogue.h"
#include "testsupport/temp_dir_test.h"

namespace {

class MeasTemplateListTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        k2210::text_catalogue().RegisterSections();
        path = host::from_utf8((root_ / "templates").string());
    }
    std::wstring path;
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
}

TEST_F(MeasTemplateListTest, AFileThatHoldsNothingReadableGivesTheBuiltInEntries) {
    std::ofstream(root_ / "templates", std::ios::binary) << "garbage that is no list";
    MeasTemplateList list(path);
    EXPECT_EQ(list.Count(), MeasTypeList::MakeDefaults().size());
}

}  // namespace
