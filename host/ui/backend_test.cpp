#include "host/ui/backend.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace hu = host::ui;

namespace {

TEST(UiOptions, CommandLineChoosesBackendAndScreen) {
    const char* argv[] = {"prog", "--backend=sdl", "--screen=1140x800", "--fullscreen", "--keymap=keys.txt", "--other"};
    const auto o = hu::parse_options(6, argv);
    EXPECT_EQ(o.backend, "sdl");
    EXPECT_EQ(o.width, 1140);
    EXPECT_EQ(o.height, 800);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.key_map_file, "keys.txt");
    const char* none[] = {"prog"};
    EXPECT_EQ(hu::parse_options(1, none).backend, "offscreen");
    for (const char* bad : {"--backend=x11", "--screen=800", "--screen=0x600", "--screen=800x600x2", "--screen=99999x10"}) {
        const char* a[] = {"prog", bad};
        EXPECT_THROW(hu::parse_options(2, a), std::invalid_argument) << bad;
    }
}

TEST(UiOptions, KeyMapMapsInstrumentKeysAndRejectsBadLines) {
    const auto base = hu::default_key_map();
    EXPECT_EQ(base.at("F13"), VK_F13);
    EXPECT_EQ(base.at("F24"), VK_F24);
    EXPECT_EQ(base.at("Return"), VK_RETURN);
    const auto m = hu::parse_key_map("# instrument keypad\nF1 = 0x7C\n\nKeypad 5 = 135\n= = 187\n");
    EXPECT_EQ(m.at("F1"), VK_F13);
    EXPECT_EQ(m.at("Keypad 5"), VK_F24);
    EXPECT_EQ(m.at("="), 187u);
    EXPECT_EQ(m.at("F2"), VK_F2);  // the rest keeps the defaults
    for (const char* bad : {"F1", "F1 =", "= 12", "F1 = twelve", "F1 = 0", "F1 = 300"})
        EXPECT_THROW(hu::parse_key_map(bad), std::invalid_argument) << bad;
}

}  // namespace
