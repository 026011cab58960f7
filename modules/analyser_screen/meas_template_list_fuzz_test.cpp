// Damaged template files (the list of basic measurements, imported from the
// data disk): the list takes what it can (the built-in entries when nothing
// is read) without a crash or an overrun (the sanitizers watch), every entry
// it shows makes a definition, and what it holds saves and reads back whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "host/codepage.h"
#include "modules/analyser_screen/meas_template_list.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_catalogue.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class MeasTemplateListFuzz : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        k2210::text_catalogue().RegisterSections();
        previous_ = utils::set_message_box_hook([](const CString&, const CString&) {});
    }
    void TearDown() override {
        utils::set_message_box_hook(previous_);
        TempDirTest::TearDown();
    }
    utils::MessageBoxHook previous_;
};

TEST_F(MeasTemplateListFuzz, DamagedTemplateFilesGiveUsableEntries) {
    MeasTypeList seedList;
    seedList.Reset();
    seedList.Insert({0, "Pump", k2210::make_spectrum_definition(400, 1600.0f, 0)}, 0);
    seedList.Insert({0, "Fan", k2210::make_definition(4)}, 3);
    {
        k2210::StreamFile f;
        ASSERT_TRUE(f.Create(P(L"seed").c_str()));
        ASSERT_TRUE(seedList.Save(f));
        ASSERT_EQ(f.Commit(), 0);
    }
    std::ifstream in(N("seed"), std::ios::binary);
    const Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::wstring path = P(L"templates"), copy = P(L"copy");
    const long runs = k2210::fuzzing::run_mutations({seed}, [&](const Bytes& input) {
        std::filesystem::remove(N("templates.backup"));
        Put("templates", std::string(input.begin(), input.end()));
        MeasTemplateList list(path);
        const std::size_t n = list.Count();
        EXPECT_GT(n, 0u);
        EXPECT_LE(n, input.size() + MeasTypeList::MakeDefaults().size());
        for (std::size_t i = 0; i < n; ++i) {
            (void)list.DisplayName(i);
            (void)list.MakeDefinition(i);
        }
        std::filesystem::copy_file(N("templates"), N("copy"), std::filesystem::copy_options::overwrite_existing);
        MeasTemplateList saved(copy);
        if (saved.Count() > 0 && saved.Insert(list.At(0), 0)) {
            MeasTemplateList back(copy);
            EXPECT_EQ(back.Count(), saved.Count());
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
