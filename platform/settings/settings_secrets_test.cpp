#include "platform/settings/settings_secrets.h"

#include <gtest/gtest.h>

#include "platform/config/config.h"
#include "testsupport/temp_dir_test.h"

namespace {

class SettingsSecretsTest : public testsupport::TempDirTest {};

// The copy holds every section and entry but the secret ones, an empty section too; an
// existing target is never replaced, a missing source copies nothing.
TEST_F(SettingsSecretsTest, TheCopyLeavesTheSecretsOutAndReplacesNothing) {
    {
        Tools::Config source(P(L"QM7.cfg"));
        source.SetValue(L"globals", L"nodra password", L"s3cret");
        source.SetValue(L"globals", L"enable nodra", L"1");
        source.Section(L"empty");
        source.SetValue(L"other", L"nodra password", L"not a secret here");
        ASSERT_TRUE(source.Save());
    }
    int leftOut = -1;
    ASSERT_TRUE(settings_secrets::write_copy_without_secrets(P(L"QM7.cfg"), P(L"QM7.cfg.cpy"), &leftOut));
    EXPECT_EQ(leftOut, 1);
    {
        const Tools::Config copy(P(L"QM7.cfg.cpy"));
        EXPECT_EQ(copy.Find(L"globals", L"nodra password", L"none"), L"none");
        EXPECT_EQ(copy.Find(L"globals", L"enable nodra", L""), L"1");
        EXPECT_EQ(copy.Find(L"other", L"nodra password", L""), L"not a secret here");
        ASSERT_EQ(copy.Sections().size(), 3u);
        EXPECT_EQ(copy.Sections()[1].first, L"empty");
    }
    const Tools::Config source(P(L"QM7.cfg"));
    EXPECT_EQ(source.Find(L"globals", L"nodra password", L""), L"s3cret");

    Put("taken.cpy", "older");
    EXPECT_FALSE(settings_secrets::write_copy_without_secrets(P(L"QM7.cfg"), P(L"taken.cpy")));
    EXPECT_EQ(Read("taken.cpy"), "older");
    EXPECT_FALSE(settings_secrets::write_copy_without_secrets(P(L"missing.cfg"), P(L"other.cpy")));
    EXPECT_FALSE(Exists("other.cpy"));
}

}  // namespace
