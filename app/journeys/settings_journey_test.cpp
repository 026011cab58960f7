// The instrument-wide settings as a user changes them from the settings menu:
// the language (a second language file beside the program is offered, chosen by
// the keys, and the screens speak it; the built-in English is chosen back), the units and
// the date format (the clock shows it), the appearance (a colour scheme applied
// at once; an interface style kept for the next start when the restart is
// declined) and the about box; by the soft keys and by the touch panel.
//
// What it checks, in order:
// - `JourneySettings`: from the settings menu, a second language file beside the program offered
//   with the built-in English and chosen by the keys (Down to its row and Enter, Down or Up in its
//   list and Enter), the menu and the dialogs speaking it, English chosen back the same way, each
//   saved
// - imperial units kept
// - the date format on the clock
// - the white scheme at once, another interface style kept for the next start when the restart is
//   declined (all read back from the settings file)
// - the about box saying "no battery" on a machine without one and "Built:" the program file's
//   date
// - the run-up settings (a typed memory size, "hours" chosen, kept when opened again; 20000 MB
//   answered by the box and the limit, Escape keeping the saved size) and the speed check (Use
//   chosen, the expected speed typed, kept) by the keypad's keys
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/journeys/journey_files_test_util.h"
#include "app/journeys/journey_test_util.h"
#include "host/codepage.h"
#include "platform/localisation/text_catalogue.h"
#include "platform/paths/app_paths.h"
#include "platform/system/power/power_management.h"

namespace {

namespace fs = std::filesystem;
using namespace journey_testing;

// The second language: the catalogue's own texts with a few of them translated.
std::wstring second_language() {
    k2210::text_catalogue().RegisterSections();
    std::wstring text = k2210::text_catalogue().ToText();
    for (const auto& [from, to] : {std::pair<std::wstring, std::wstring>{L"Language=*Language", L"Language=Sprache"}}) {
        for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// A program folder of this journey's own beside its work folder: the program's folders
// reached through links, the simulated unit's library copied (a library is loaded only from
// a file nobody else may write), and a language folder holding the second language. The
// program is then started from it, as an installation with that language file is.
fs::path own_program_folder(const fs::path& work) {
    const fs::path own = work.parent_path() / (work.filename().string() + "_program");
    std::error_code ec;
    fs::remove_all(own, ec);
    fs::create_directories(own / "QM7lang");
    for (const auto& entry : fs::directory_iterator(program_folder())) {
        const std::string name = entry.path().filename().string();
        if (name == "QM7lang") continue;
        if (name == "libk2_usb_unit_sim.so") fs::copy_file(entry.path(), own / name, ec);
        else if (entry.is_directory()) fs::create_directory_symlink(entry.path(), own / name, ec);
    }
    // The program file itself, whose write time the about box shows as the build's.
    fs::create_symlink(fs::read_symlink("/proc/self/exe"), own / "k2_journeys", ec);
    const std::wstring text = second_language();
    std::ofstream(own / "QM7lang" / "TST.txt", std::ios::binary) << "\xFF\xFE" + host::to_utf16le_bytes(text);
    return own;
}

// The date as the clock shows it in a format ("29.12.2026", "2026/12/29").
std::wstring today(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return host::from_utf8(buf);
}

// The [globals] value of `key` in the data folder's settings file, as the program wrote it.
std::wstring saved_global(const fs::path& data, const std::wstring& key) {
    const std::string bytes = file_text(data / "QM7.cfg");
    if (bytes.size() < 2) return L"";
    const std::wstring text = host::from_utf16le_bytes(bytes.substr(2));
    const std::size_t section = text.find(L"[globals]");
    const std::size_t at = text.find(L"\n" + key + L"=", section);
    if (section == std::wstring::npos || at == std::wstring::npos) return L"";
    const std::size_t from = at + key.size() + 2;
    return text.substr(from, text.find_first_of(L"\r\n", from) - from);
}

class JourneySettings : public ::testing::TestWithParam<int> {
protected:
    int Layout() const { return GetParam(); }
    JourneyOptions Options() {
        JourneyOptions o = JourneyOptions::ForLayout(Layout());
        o.prepare = [this](const fs::path& work) {
            program_ = own_program_folder(work);
            set_program_path_for_tests(host::from_utf8((program_ / "k2_journeys").string()));
        };
        return o;
    }
    void TearDown() override {
        set_program_path_for_tests(L"");
        set_power_backend(nullptr);
        std::error_code ec;
        if (!program_.empty()) fs::remove_all(program_, ec);
    }
    // The settings menu: the touch panel's MENU, F8 on the soft keys; then the item run.
    bool RunItem(Journey& j, const std::wstring& item) {
        if (Layout() == 2) {
            if (!j.PressKey(L"MENU")) return false;
        } else {
            j.Key(VK_F8);
        }
        return j.DoubleTouch(item);
    }
    // The same by the keys: on the soft keys the settings panel's rows gone through by Down until
    // `item` is the chosen one (drawn in a colour of its own among the rows of its column), opened
    // by Enter. The touch panel's menu, a grid of every item: a double tap.
    bool RunItemByKeys(Journey& j, const std::wstring& item) {
        if (Layout() == 2) return RunItem(j, item);
        j.Key(VK_F8);
        const auto chosen = [&] {
            const std::vector<ScreenText> texts = j.Texts();
            const auto it = std::find_if(texts.begin(), texts.end(), [&](const ScreenText& t) { return t.text == item; });
            if (it == texts.end()) return false;
            int same = 0, column = 0;
            for (const ScreenText& t : texts) {
                if (t.rect.left != it->rect.left) continue;
                ++column;
                if (t.color == it->color) ++same;
            }
            return column > 2 && same == 1;
        };
        if (!j.Settled(20s)) return false;
        for (int n = 0; n < 40 && !chosen(); ++n) {
            j.Key(VK_DOWN);
            if (!j.Settled(20s)) return false;
        }
        if (!j.WaitFor(chosen, 20s, "the row " + host::to_utf8(item) + " chosen by Down")) return false;
        j.Key(VK_RETURN);
        return true;
    }
    // A row's caption as the dialogs show it: with a colon on the soft-key layouts.
    std::wstring Row(const std::wstring& caption) const { return Layout() == 2 ? caption : caption + L":"; }
    // A row of a settings dialog opened and one of its choices taken.
    bool Choose(Journey& j, const std::wstring& row, const std::wstring& choice) {
        return choose_in_row(j, Row(row), choice) &&
               j.WaitFor([&] { return text_beside(j, Row(row)) == choice; }, 20s,
                         "the choice " + host::to_utf8(choice) + " shown");
    }
    // The language: its own item on the touch panel, whose list shows at once; a row of the
    // global settings on the soft keys (the row named `item` in the language shown), reached
    // by Down and opened by Enter. Both languages are offered and `language` is taken by the
    // keypad's way, Down or Up from the language in use and Enter, then saved.
    bool ChooseLanguage(Journey& j, const std::wstring& item, const std::wstring& language) {
        if (Layout() == 2) {
            if (!RunItem(j, item)) return false;
        } else {
            if (!RunItem(j, L"Global Settings")) return false;
            // The dialog opens on its first row: as many Downs as rows above the language's.
            std::optional<ScreenText> label;
            if (!j.WaitFor([&] { return (label = j.FindText([&](const ScreenText& t) { return t.text == Row(item); })).has_value(); },
                           20s, "the language row"))
                return false;
            int above = 0;
            for (const ScreenText& t : j.Texts())
                if (t.rect.left == label->rect.left && t.rect.top < label->rect.top && t.text.ends_with(L":")) ++above;
            for (int row = 0; row < above; ++row) j.Key(VK_DOWN);
            j.Key(VK_RETURN);
        }
        // The list's entries: the languages shown beside the row's own value, top to bottom.
        std::wstring current;
        std::vector<ScreenText> entries;
        if (!j.WaitFor(
                [&] {
                    const auto row = labelled(j, Row(item));
                    if (!row) return false;
                    current = row->second.text;
                    entries.clear();
                    for (const ScreenText& t : j.Texts())
                        if ((t.text == L"ENG" || t.text == L"TST") && t.rect != row->second.rect) entries.push_back(t);
                    return entries.size() == 2;
                },
                20s, "both languages offered"))
            return false;
        j.Step("languages offered");
        std::sort(entries.begin(), entries.end(), [](const ScreenText& a, const ScreenText& b) { return a.rect.top < b.rect.top; });
        auto index = [&](const std::wstring& text) {
            return static_cast<int>(std::find_if(entries.begin(), entries.end(), [&](const ScreenText& t) { return t.text == text; }) -
                                    entries.begin());
        };
        const int steps = index(language) - index(current);
        for (int n = 0; n < std::abs(steps); ++n) j.Key(steps > 0 ? VK_DOWN : VK_UP);
        j.Key(VK_RETURN);
        if (!j.WaitFor([&] { return text_beside(j, Row(item)) == language; }, 20s, "the language taken by Enter")) return false;
        j.Step("language chosen");
        return j.PressKey(L"Save");
    }
    // The launcher again, known by its keys.
    static bool AtLauncher(Journey& j) {
        return j.WaitFor([&] { return j.ShowsKey(L"Sensors") && !j.ShowsKey(L"Save"); }, 20s, "the launcher");
    }
    fs::path program_;
};

TEST_P(JourneySettings, LanguageUnitsDateAppearanceAndTheAboutBox) {
    Journey j(Options());
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    j.Step("launcher");

    // The language: both the built-in English and the second file are offered; the second is
    // chosen and the menu and the dialogs speak it (its item and row are "Sprache"); English
    // comes back the same way.
    ASSERT_TRUE(ChooseLanguage(j, L"Language", L"TST"));
    ASSERT_TRUE(AtLauncher(j));
    EXPECT_EQ(saved_global(j.DataFolder(), L"language"), L"TST");
    ASSERT_TRUE(ChooseLanguage(j, L"Sprache", L"ENG"));
    ASSERT_TRUE(AtLauncher(j));
    EXPECT_EQ(saved_global(j.DataFolder(), L"language"), L"ENG");
    ASSERT_TRUE(RunItem(j, Layout() == 2 ? L"Language" : L"Global Settings"));
    ASSERT_TRUE(j.WaitFor([&] { return labelled(j, Row(L"Language")).has_value(); }, 20s, "the row in English again"));
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(AtLauncher(j));

    // The units: imperial, kept when the dialog opens again.
    ASSERT_TRUE(RunItem(j, L"Global Settings"));
    ASSERT_TRUE(Choose(j, L"Units", L"imperial"));
    j.Step("imperial units");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(AtLauncher(j));
    EXPECT_EQ(saved_global(j.DataFolder(), L"units type"), L"1");
    ASSERT_TRUE(RunItem(j, L"Global Settings"));
    ASSERT_TRUE(j.WaitForText(L"imperial"));
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(AtLauncher(j));

    // The date format: the global settings on the soft-key layouts, the date and time on the
    // touch panel; the clock shows the date in it.
    ASSERT_TRUE(j.WaitForText(today("%d.%m.%Y")));
    ASSERT_TRUE(RunItem(j, Layout() == 2 ? L"Date/Time" : L"Global Settings"));
    ASSERT_TRUE(Choose(j, L"Date Format", L"yyyy/mm/dd"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitForText(today("%Y/%m/%d")));
    j.Step("date format");
    EXPECT_EQ(saved_global(j.DataFolder(), L"date format"), L"1");

    // The appearance: the white scheme at once, black again; another interface style waits
    // for the next start when the restart is declined.
    ASSERT_TRUE(RunItem(j, L"Appearance"));
    ASSERT_TRUE(Choose(j, L"Background Color", L"white"));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(AtLauncher(j));
    j.Step("white scheme");
    EXPECT_EQ(saved_global(j.DataFolder(), L"color scheme"), L"1");
    ASSERT_TRUE(RunItem(j, L"Appearance"));
    ASSERT_TRUE(Choose(j, L"Background Color", L"black"));
    const std::wstring other = Layout() == 2 ? L"Old (QM7 II)" : L"New (QM8)";
    ASSERT_TRUE(Choose(j, L"Interface Style", other));
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Restart now?"); }, 20s, "the restart question"));
    j.Step("restart question");
    ASSERT_TRUE(j.PressKey(L"No"));
    ASSERT_TRUE(AtLauncher(j));
    EXPECT_EQ(saved_global(j.DataFolder(), L"facelift"), Layout() == 2 ? L"1" : L"2");
    EXPECT_EQ(saved_global(j.DataFolder(), L"color scheme"), L"0");

    // The about box: the program's facts; without a battery it says so.
    ASSERT_TRUE(RunItem(j, L"About..."));
    ASSERT_TRUE(j.WaitForText(L"Battery:"));
    j.Step("about");
    // "Built:" the program file's write time, in the date format chosen above.
    {
        const fs::path exe = fs::read_symlink("/proc/self/exe");
        struct stat st {};
        ASSERT_EQ(::stat(exe.c_str(), &st), 0);
        std::tm tm{};
        localtime_r(&st.st_mtime, &tm);
        char day[32];
        std::strftime(day, sizeof day, "%Y/%m/%d", &tm);
        const std::optional<std::wstring> built = text_beside(j, L"Built:");
        ASSERT_TRUE(built.has_value()) << j.ScreenSummary();
        EXPECT_NE(built->find(host::from_utf8(day)), std::wstring::npos) << host::to_utf8(*built);
    }
    std::error_code ec;
    bool battery = false;
    for (const auto& e : fs::directory_iterator("/sys/class/power_supply", ec))
        battery = battery || e.path().filename().string().rfind("BAT", 0) == 0;
    if (!battery) {
        EXPECT_TRUE(j.Shows(L"no battery")) << j.ScreenSummary();
        EXPECT_FALSE(j.ShowsPart(L"100%")) << j.ScreenSummary();
    }
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(AtLauncher(j));

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// The [section] value of `key` in the data folder's settings file, as the program wrote it.
std::wstring saved_value(const fs::path& data, const std::wstring& section, const std::wstring& key) {
    const std::string bytes = file_text(data / "QM7.cfg");
    if (bytes.size() < 2) return L"";
    const std::wstring text = host::from_utf16le_bytes(bytes.substr(2));
    const std::size_t at = text.find(L"[" + section + L"]");
    if (at == std::wstring::npos) return L"";
    const std::size_t end = text.find(L"\n[", at + 1);
    const std::size_t k = text.find(L"\n" + key + L"=", at);
    if (k == std::wstring::npos || k > end) return L"";
    const std::size_t from = k + key.size() + 2;
    return text.substr(from, text.find_first_of(L"\r\n", from) - from);
}

// The run-up settings and the speed check from the settings menu, by the keypad's keys alone:
// a value chosen from a row's list, one typed, saved, and both shown again when the dialog
// opens again; a typed memory size above the 10000 MB limit answered by the box and stored as
// the limit, and, the dialog left by Escape, the saved size kept.
TEST_P(JourneySettings, RunupAndSpeedCheckDialogsKeepWhatWasChosenAndTyped) {
    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    // The speed check is offered where the instrument enables it.
    o.prepare = [](const fs::path& work) { write_unit_settings(work, {L"[globals]", L"enable speed check=1"}); };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    const auto value = [&](const std::wstring& row) { return text_beside(j, Row(row)).value_or(L""); };
    const auto shows = [&](const std::wstring& row, const std::wstring& v, const std::string& what) {
        return j.WaitFor([&] { return value(row) == v; }, 20s, what);
    };
    // A row's list opened by Enter, `steps` Downs (Ups when negative) and Enter.
    const auto pick = [&](int steps) {
        j.Key(VK_RETURN);
        ASSERT_TRUE(j.Settled(20s));
        for (int n = 0; n < std::abs(steps); ++n) j.Key(steps > 0 ? VK_DOWN : VK_UP);
        j.Key(VK_RETURN);
    };
    const auto type = [&](const std::wstring& text) {
        j.Key(VK_RETURN);
        ASSERT_TRUE(j.Settled(20s));
        j.Type(text);
        j.Key(VK_RETURN);
    };

    // The run-up settings: the memory size typed on the first row, "hours" chosen as the time unit.
    ASSERT_TRUE(RunItem(j, L"Runup"));
    ASSERT_TRUE(shows(L"Max Memory Size [MB]", L"1000", "the run-up settings"));
    j.Step("runup settings");
    type(L"2500");
    ASSERT_TRUE(shows(L"Max Memory Size [MB]", L"2500", "the typed memory size"));
    j.Key(VK_DOWN);
    pick(1);  // days, hours, minutes
    ASSERT_TRUE(shows(L"Time Unit", L"hours", "hours taken"));
    EXPECT_TRUE(j.Shows(Row(L"Length[hours]"))) << j.ScreenSummary();
    j.Step("runup changed");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(AtLauncher(j));
    EXPECT_EQ(saved_value(j.DataFolder(), L"RUNUP GLOBALS", L"max memory size"), L"2500");
    EXPECT_EQ(saved_value(j.DataFolder(), L"RUNUP GLOBALS", L"time unit"), L"1");
    ASSERT_TRUE(RunItem(j, L"Runup"));
    ASSERT_TRUE(shows(L"Max Memory Size [MB]", L"2500", "the memory size kept"));
    EXPECT_EQ(value(L"Time Unit"), L"hours");
    // Above the limit: the box, then the limit in the row; Escape hands nothing back.
    type(L"20000");
    ASSERT_TRUE(j.WaitFor([&] { return j.ShowsPart(L"Max Memory Size [MB]: must be less or equal to 10000"); }, 20s,
                          "the box for 20000 MB"));
    j.Step("memory above the limit");
    j.Key(VK_RETURN);
    ASSERT_TRUE(shows(L"Max Memory Size [MB]", L"10000", "the limit in the row"));
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(AtLauncher(j));
    EXPECT_EQ(saved_value(j.DataFolder(), L"RUNUP GLOBALS", L"max memory size"), L"2500");
    ASSERT_TRUE(RunItem(j, L"Runup"));
    ASSERT_TRUE(shows(L"Max Memory Size [MB]", L"2500", "the saved size after Escape"));
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(AtLauncher(j));

    // The speed check: "yes" chosen for Use (above "no" in its list), the expected speed typed.
    ASSERT_TRUE(RunItem(j, L"Speed Check"));
    ASSERT_TRUE(shows(L"Use", L"no", "the speed check's settings"));
    pick(-1);
    ASSERT_TRUE(shows(L"Use", L"yes", "yes taken"));
    j.Key(VK_DOWN);
    j.Key(VK_DOWN);
    type(L"25");
    ASSERT_TRUE(shows(L"Expected Speed [Hz]", L"25", "the typed speed"));
    j.Step("speed check changed");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(AtLauncher(j));
    ASSERT_TRUE(RunItem(j, L"Speed Check"));
    ASSERT_TRUE(shows(L"Use", L"yes", "yes kept"));
    EXPECT_EQ(value(L"Expected Speed [Hz]"), L"25");
    j.Step("speed check kept");
    j.Key(VK_ESCAPE);
    ASSERT_TRUE(AtLauncher(j));

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

// A display with a backlight in front of the program, as the kernel shows one: a device folder
// with "max_brightness" and "brightness". The program is given it in place of the machine's own
// (which a test machine rarely has); `brightness` reads what the program wrote there.
struct SimulatedBacklight {
    fs::path device;
    void Install(const fs::path& work, int percent) {
        device = work / "backlight" / "panel";
        fs::create_directories(device);
        std::ofstream(device / "max_brightness") << "100\n";
        std::ofstream(device / "brightness") << percent << "\n";
        set_power_backend(std::make_shared<BacklightPowerBackend>((work / "backlight").string()));
    }
    std::string brightness() const {
        std::string text = file_text(device / "brightness");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
};

// The display, keyboard and shortcut settings from the settings menu, by the keypad's keys: each
// value changed, applied where the instrument shows it, saved, and left as it was when the dialog
// is left by Escape.
TEST_P(JourneySettings, DisplayKeyboardAndShortcutsApplyWhatIsSavedAndEscapeKeepsTheOldValue) {
    JourneyOptions o = JourneyOptions::ForLayout(Layout());
    SimulatedBacklight backlight;
    // An instrument (not the program in a desktop window, which offers neither dialog) with a
    // display whose brightness it may set.
    o.prepare = [&](const fs::path& work) {
        write_unit_settings(work, {L"[globals]", L"virtual use window=0"});
        backlight.Install(work, 80);
    };
    Journey j(o);
    ASSERT_TRUE(j.Start());
    ASSERT_TRUE(j.ReachLauncher());
    const auto value = [&](const std::wstring& row) { return text_beside(j, Row(row)).value_or(L""); };
    const auto shows = [&](const std::wstring& row, const std::wstring& v, const std::string& what) {
        return j.WaitFor([&] { return value(row) == v; }, 20s, what);
    };
    // A row's list opened by Enter (it opens on the row's value), `steps` Downs (Ups when
    // negative) and Enter.
    const auto pick = [&](int steps) {
        j.Key(VK_RETURN);
        ASSERT_TRUE(j.Settled(20s));
        for (int n = 0; n < std::abs(steps); ++n) j.Key(steps > 0 ? VK_DOWN : VK_UP);
        j.Key(VK_RETURN);
    };
    // Whether the settings menu offers `item` (the menu opened and closed again by Escape).
    const auto menu_offers = [&](const std::wstring& item) {
        if (Layout() == 2) {
            EXPECT_TRUE(j.PressKey(L"MENU"));
        } else {
            j.Key(VK_F8);
        }
        EXPECT_TRUE(j.WaitForText(L"Display"));
        const bool offered = j.Shows(item);
        j.Key(VK_ESCAPE);
        EXPECT_TRUE(AtLauncher(j));
        return offered;
    };

    // The display: the brightness box opened from its row steps the display down ten percent at
    // once; the row shows where it ended. On the key panel's style the touch screen is switched
    // off as well, and the calculator, which needs it, leaves the settings menu.
    if (Layout() == 2) {
        EXPECT_TRUE(menu_offers(L"Calculator"));
    }
    ASSERT_TRUE(RunItemByKeys(j, L"Display"));
    ASSERT_TRUE(shows(L"Brightness [%]", L"80", "the display settings"));
    EXPECT_EQ(Layout() == 2, labelled(j, Row(L"Enable Touchscreen")).has_value()) << j.ScreenSummary();
    j.Step("display settings");
    // Its only row on the soft-key layouts, which such a dialog opens at once; Enter on the
    // key panel's, below which the touch screen's row follows.
    if (Layout() == 2) j.Key(VK_RETURN);
    ASSERT_TRUE(j.WaitForText(L"80%"));
    j.Key(VK_DOWN);
    ASSERT_TRUE(j.WaitForText(L"70%"));
    EXPECT_EQ(backlight.brightness(), "70");
    j.Step("brightness box");
    j.Key(VK_RETURN);
    ASSERT_TRUE(shows(L"Brightness [%]", L"70", "the brightness the box ended with"));
    if (Layout() == 2) {
        j.Key(VK_DOWN);
        ASSERT_TRUE(shows(L"Enable Touchscreen", L"yes", "the touch screen on"));
        pick(1);  // yes, no
        ASSERT_TRUE(shows(L"Enable Touchscreen", L"no", "no taken"));
    }
    j.Step("display changed");
    ASSERT_TRUE(j.PressKey(L"Save"));
    ASSERT_TRUE(AtLauncher(j));
    EXPECT_EQ(backlight.brightness(), "70");
    if (Layout() == 2) {
        EXPECT_EQ(saved_global(j.DataFolder(), L"enable touchscreen"), L"off");
        EXPECT_FALSE(menu_offers(L"Calculator"));
        // Switched on again and left by Escape: still off.
        ASSERT_TRUE(RunItemByKeys(j, L"Display"));
        ASSERT_TRUE(shows(L"Enable Touchscreen", L"no", "the touch screen kept off"));
        j.Key(VK_DOWN);
        pick(-1);
        ASSERT_TRUE(shows(L"Enable Touchscreen", L"yes", "yes taken"));
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(AtLauncher(j));
        EXPECT_EQ(saved_global(j.DataFolder(), L"enable touchscreen"), L"off");
        EXPECT_FALSE(menu_offers(L"Calculator"));
        // Switched on and saved: the calculator back.
        ASSERT_TRUE(RunItemByKeys(j, L"Display"));
        ASSERT_TRUE(shows(L"Enable Touchscreen", L"no", "the touch screen still off"));
        j.Key(VK_DOWN);
        pick(-1);
        ASSERT_TRUE(shows(L"Enable Touchscreen", L"yes", "yes taken again"));
        ASSERT_TRUE(j.PressKey(L"Save"));
        ASSERT_TRUE(AtLauncher(j));
        EXPECT_EQ(saved_global(j.DataFolder(), L"enable touchscreen"), L"on");
        EXPECT_TRUE(menu_offers(L"Calculator"));
    }

    // The keyboard and the shortcuts (the launcher's keys on the key panel) are items of the key
    // panel's menu only: the soft keys' settings panel, shown whole, offers neither.
    if (Layout() != 2) {
        j.Key(VK_F8);
        ASSERT_TRUE(j.WaitForText(L"Display"));
        EXPECT_FALSE(j.Shows(L"Keyboard") || j.Shows(L"Shortcuts")) << j.ScreenSummary();
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(AtLauncher(j));
    } else {
        // The keyboard's backlight: the dialog's only row, whose list it opens at once; on, shown so
        // when the dialog opens again; off and Escape keeps it on. (The switch lives for the session:
        // no settings file holds it.)
        const auto keyboard_list = [&](const std::wstring& current, int steps) {
            ASSERT_TRUE(RunItem(j, L"Keyboard"));
            ASSERT_TRUE(shows(L"Keyboard Backlight", current, "the keyboard settings"));
            ASSERT_TRUE(j.WaitFor([&] { return j.Shows(L"on") && j.Shows(L"off"); }, 20s, "the backlight's list open"));
            for (int n = 0; n < std::abs(steps); ++n) j.Key(steps > 0 ? VK_DOWN : VK_UP);
            j.Key(VK_RETURN);
        };
        keyboard_list(L"off", -1);  // on, off
        ASSERT_TRUE(shows(L"Keyboard Backlight", L"on", "on taken"));
        j.Step("keyboard changed");
        ASSERT_TRUE(j.PressKey(L"Save"));
        ASSERT_TRUE(AtLauncher(j));
        keyboard_list(L"on", 1);
        ASSERT_TRUE(shows(L"Keyboard Backlight", L"off", "off taken"));
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(AtLauncher(j));
        ASSERT_TRUE(RunItem(j, L"Keyboard"));
        ASSERT_TRUE(shows(L"Keyboard Backlight", L"on", "on kept after Escape"));
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(AtLauncher(j));

        // The shortcuts: the second, unused, given the global settings (the item after "not used"
        // in its list); the launcher's second key shows it and opens them.
        ASSERT_TRUE(RunItem(j, L"Shortcuts"));
        ASSERT_TRUE(shows(L"2", L"not used", "the shortcuts"));
        j.Step("shortcuts");
        j.Key(VK_DOWN);
        pick(1);
        ASSERT_TRUE(shows(L"2", L"Global Settings", "the global settings on the second shortcut"));
        j.Step("shortcut changed");
        ASSERT_TRUE(j.PressKey(L"Save"));
        ASSERT_TRUE(AtLauncher(j));
        EXPECT_EQ(saved_value(j.DataFolder(), L"SHORTCUTS", L"2"), L"1");
        ASSERT_TRUE(j.PressKey(L"Global Settings"));
        ASSERT_TRUE(j.WaitFor([&] { return labelled(j, Row(L"Units")).has_value(); }, 20s, "the global settings by the shortcut"));
        j.Step("global settings by the shortcut");
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(AtLauncher(j));
        // Another item chosen and left by Escape: the saved one stays.
        ASSERT_TRUE(RunItem(j, L"Shortcuts"));
        ASSERT_TRUE(shows(L"2", L"Global Settings", "the shortcut kept"));
        j.Key(VK_DOWN);
        pick(1);
        ASSERT_TRUE(j.WaitFor([&] { return value(L"2") != L"Global Settings"; }, 20s, "another item taken"));
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(AtLauncher(j));
        EXPECT_EQ(saved_value(j.DataFolder(), L"SHORTCUTS", L"2"), L"1");
        EXPECT_TRUE(j.ShowsKey(L"Global Settings")) << j.ScreenSummary();
        ASSERT_TRUE(RunItem(j, L"Shortcuts"));
        ASSERT_TRUE(shows(L"2", L"Global Settings", "the shortcut kept after Escape"));
        j.Key(VK_ESCAPE);
        ASSERT_TRUE(AtLauncher(j));
    }

    j.CloseWindow();
    ASSERT_TRUE(j.WaitForEnd());
    EXPECT_EQ(j.ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(, JourneySettings, ::testing::Values(0, 1, 2), layout_name);

}  // namespace
