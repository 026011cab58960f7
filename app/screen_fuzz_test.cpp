// Every module screen under random input: the whole main dialog with the
// program's own screens, dialogs and demo board, driven by random keys,
// touches and texts (hostile names among them) for a seed; modal dialogs get
// the same input, since the events come from a timer that every modal run
// serves. Nothing may crash or trip a sanitizer, the input must keep flowing
// (a run stuck outside the message loop ends the process with its last
// events), and nothing may be written outside the work folder.
//
// K2_FUZZ_ITERATIONS sets the events per screen and layout (a short run by
// default; 10 000 for the long one); K2_FUZZ_SEED shifts the seeds.
//
// Each module screen (the launcher too) runs on a small layout (0 or 1) and on
// layout 2; the input also holds keypad codes, held keys, drags and wheel
// turns. "Stuck" is no input taken for two minutes; "outside" is checked in the
// program's folder, the home, the working and the temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "app/module_launcher.h"
#include "app/qm7_dlg.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "host/uptime.h"
#include "modules/screens/main_menu_dialog.h"
#include "modules/screens/screen.h"
#include "modules/startup/exit_requests.h"
#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"
#include "platform/config/config.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table_test_util.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/system/power/power_management.h"
#include "platform/system/process/machine_backend.h"
#include "measure/instrument/analysis_settings.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/source_dir.h"

namespace {

namespace fs = std::filesystem;
namespace ht = host::ui::testing;

// Texts typed into whatever has the focus: names that try to leave their
// folder, names the file system refuses, format directives, long and
// non-ASCII texts, control characters.
const std::vector<std::wstring>& hostile_texts() {
    static const std::vector<std::wstring> texts{
        L"../../escaped", L"..\\..\\escaped", L"/tmp/k2_fuzz_absolute", L"\\\\server\\share", L"C:\\x", L"..",
        L".", L"con", L"a/b", L"name.", L"name ", L" ", L"%s%n%d%x%S", L"%I64d%%", L"*?<>|:\"",
        std::wstring(300, L'w'), L"\u00e4\u00f6\u00fc\u00df\u20ac", L"\U0001F600\U0001F680", L"\u202e\u0301x",
        L"\t\r\n", L"\x01\x1b", L"-1", L"1e309", L"NaN", L"0x7fffffff", L"99999999999999999999", L"12.5",
        L"Pump", L"Fan", L"Recorder01",
    };
    return texts;
}

struct Case {
    int module;
    int layout;
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return "Module" + std::to_string(info.param.module) + "Layout" + std::to_string(info.param.layout);
}

std::vector<Case> all_cases() {
    // Every module with a screen (the launcher is module 0): on a small layout (0 or 1 in
    // turn) and on the large one.
    const int modules[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 18, 19, 20};
    std::vector<Case> cases;
    int turn = 0;
    for (int m : modules) {
        cases.push_back({m, turn++ % 2});
        cases.push_back({m, 2});
    }
    return cases;
}

// The random input, one event per tick of its timer. Its last events are
// kept for the report of a run that stops taking input.
class InputFuzzer : public CWnd {
public:
    InputFuzzer(std::uint32_t seed, int events, int width, int height)
        : rng_(seed), events_(events), width_(width), height_(height) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, kTickMs);
    }
    static constexpr UINT kTickMs = 10;

    int Sent() const { return sent_.load(); }
    bool Finished() const { return sent_.load() >= events_; }
    // Ticks since the events ran out: each presses Escape (now and then Enter), so that
    // every open dialog closes and the test's loop gets back to the top.
    long Draining() const { return drained_.load(); }
    std::atomic<long> ticks{0};
    // The kinds of window that had the focus while the input came (what the run reached).
    std::string Reached() const {
        std::string out;
        for (const std::string& n : focused_) out += " " + n;
        return out;
    }
    std::string Recent() const {
        std::lock_guard<std::mutex> g(recentLock_);
        std::string out;
        for (const std::string& e : recent_) out += "  " + e + "\n";
        return out;
    }

protected:
    void OnTimer(UINT_PTR) override {
        ++ticks;
        if (CWnd* f = CWnd::GetFocus()) focused_.insert(typeid(*f).name());
        if (Finished()) {
            const long n = ++drained_;
            if (n > 3000) {
                CWnd* f = CWnd::GetFocus();
                std::fprintf(stderr, "3000 times Escape and Enter left %s open after:\n%s",
                             f ? typeid(*f).name() : "a window without the focus", Recent().c_str());
                std::abort();
            }
            const UINT vk = n % 10 == 9 ? VK_RETURN : VK_ESCAPE;
            if (n <= 20) Note(std::string("closing key ") + std::to_string(vk));
            ht::key(vk);
            return;
        }
        Send();
        ++sent_;
    }

private:
    void Note(std::string e) {
        CWnd* f = CWnd::GetFocus();
        const std::string at = f ? std::string(" (focus: ") + typeid(*f).name() + ")" : std::string();
        std::lock_guard<std::mutex> g(recentLock_);
        recent_.push_back(std::to_string(sent_.load()) + ": " + std::move(e) + at);
        if (recent_.size() > 40) recent_.erase(recent_.begin());
    }
    POINT Point() {
        return POINT{static_cast<LONG>(rng_() % static_cast<unsigned>(width_)),
                     static_cast<LONG>(rng_() % static_cast<unsigned>(height_))};
    }
    void Send() {
        static const UINT keys[] = {VK_RETURN, VK_ESCAPE, VK_TAB,   VK_BACK,  VK_SPACE,  VK_LEFT,  VK_RIGHT,
                                    VK_UP,     VK_DOWN,   VK_PRIOR, VK_NEXT,  VK_HOME,   VK_END,   VK_DELETE,
                                    VK_INSERT, VK_F1,     VK_F2,    VK_F3,    VK_F4,     VK_F5,    VK_F6,
                                    VK_F7,     VK_F8,     VK_F9,    VK_F10,   VK_F11,    VK_F12,   '0',
                                    '1',       '5',       '9',      'A',      'B',       'M',      'Z',
                                    VK_ADD,    VK_SUBTRACT, VK_DECIMAL, VK_OEM_PERIOD, VK_OEM_MINUS};
        const unsigned pick = rng_() % 100;
        if (pick < 52) {
            const UINT vk = keys[rng_() % (sizeof keys / sizeof keys[0])];
            Note("key " + std::to_string(vk));
            ht::key(vk);
        } else if (pick < 55) {
            // The keypad's own codes (the PC link, the power key and the like).
            const UINT vk = VK_F13 + rng_() % 12;
            Note("keypad " + std::to_string(vk));
            ht::key(vk);
        } else if (pick < 58) {
            const UINT vk = keys[rng_() % (sizeof keys / sizeof keys[0])];
            const int repeats = static_cast<int>(rng_() % 30);
            Note("hold " + std::to_string(vk) + " x" + std::to_string(repeats));
            ht::key_down(vk);
            for (int i = 0; i < repeats; ++i) ht::key_down(vk, true);
            ht::key_up(vk);
        } else if (pick < 68) {
            const auto& texts = hostile_texts();
            std::wstring text = texts[rng_() % texts.size()];
            if (rng_() % 3 == 0) {
                text.clear();
                for (unsigned n = 1 + rng_() % 12; n > 0; --n) text += static_cast<wchar_t>(0x20 + rng_() % 0x2000);
            }
            Note("text " + host::to_utf8(text));
            ht::chars(text.c_str());
        } else if (pick < 90) {
            const POINT p = Point();
            Note("touch " + std::to_string(p.x) + "," + std::to_string(p.y));
            ht::click(nullptr, p);
        } else if (pick < 93) {
            const POINT p = Point();
            Note("double touch " + std::to_string(p.x) + "," + std::to_string(p.y));
            ht::double_click(nullptr, p);
        } else if (pick < 96) {
            // A drag: down, a few moves, up somewhere else.
            const POINT a = Point(), b = Point();
            Note("drag " + std::to_string(a.x) + "," + std::to_string(a.y) + " to " + std::to_string(b.x) + "," +
                 std::to_string(b.y));
            ht::mouse_down(nullptr, a);
            for (int i = 1; i <= 4; ++i)
                ht::mouse_move(nullptr, POINT{a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4}, MK_LBUTTON);
            ht::mouse_up(nullptr, b);
        } else {
            const POINT p = Point();
            const int delta = rng_() % 2 ? 120 : -120;
            Note("wheel " + std::to_string(delta));
            ht::wheel(nullptr, p, delta);
        }
    }

    std::mt19937 rng_;
    const int events_;
    const int width_, height_;
    std::atomic<int> sent_{0};
    std::atomic<long> drained_{0};
    std::set<std::string> focused_;
    mutable std::mutex recentLock_;
    std::vector<std::string> recent_;
};

// Every file under `root` with its size and last-write time, `skip` left out.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const fs::path& root,
                                                                             const fs::path& skip = {}) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!skip.empty() && it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code e2;
        const auto size = it->is_regular_file(e2) ? it->file_size(e2) : 0;
        files[fs::relative(it->path(), root, e2).string()] = {size, it->last_write_time(e2)};
    }
    return files;
}

class ScreenFuzz : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::path(::testing::TempDir()) / ("k2fuzz_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(root_);
        // The program's own folder as installed (coefficients, skin, templates, help), the work
        // folder, and empty folders for the home, the working directory and the temporary files.
        const fs::path bin = root_ / "App" / "bin";
        fs::create_directories(bin);
        const fs::path src = testsupport::source_dir();
        fs::copy(testsupport::coef_dir(), bin / "QM7coef", fs::copy_options::recursive);
        fs::copy(src / "skin" / "Bmp", bin / "Bmp", fs::copy_options::recursive);
        fs::copy(src / "skin" / "QM7template", bin / "QM7template", fs::copy_options::recursive);
        fs::copy(src / "skin" / "help", bin / "help", fs::copy_options::recursive);
        fs::copy(src / "skin" / "help", bin / "help2", fs::copy_options::recursive);
        for (const char* d : {"work", "home", "cwd", "tmp"}) fs::create_directories(root_ / d);
        programBefore_ = snapshot(root_ / "App");

        oldCwd_ = fs::current_path();
        fs::current_path(root_ / "cwd");
        for (const char* v : {"HOME", "TMPDIR", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
            const char* was = std::getenv(v);
            savedEnv_.emplace_back(v, was ? std::optional<std::string>(was) : std::nullopt);
        }
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", (root_ / "work" / "sound.raw").c_str(), 1);
        ::setenv("K2_SHM_NAMESPACE", ("k2fuzz" + std::to_string(::getpid())).c_str(), 1);

        table_.Save();
        reset_settings_records();
        savedGlobals_ = instrument_globals();
        exit_requests().shutdownBlocked = false;
        main_dialog_state() = MainDialogState();
        k2210::set_mount_table_source([] { return k2210::MountTable(); });
        host::set_uptime_source([] { return std::uint64_t{3600000}; });
        set_power_backend(std::make_shared<PowerBackend>());
        machine_ = std::make_shared<RecordingMachineBackend>();
        set_machine_backend(machine_);
        settings_menu_runner() = run_main_menu;
        set_program_path_for_tests(host::from_utf8((bin / "lumendeck").string()));
    }
    void TearDown() override {
        dlg_.reset();
        fuzzer_.reset();
        host::ui::set_main_window(nullptr);
        ui_.reset();
        settings_menu_runner() = nullptr;
        set_program_path_for_tests(L"");
        set_machine_backend(nullptr);
        set_power_backend(nullptr);
        host::set_uptime_source(nullptr);
        k2210::set_mount_table_source(nullptr);
        instrument_globals() = savedGlobals_;
        reset_settings_records();
        instrument().currentModuleId = 0;
        set_current_module_id(0);
        table_.Restore();
        for (const auto& [name, value] : savedEnv_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        ::unsetenv("K2_SHM_NAMESPACE");
        fs::current_path(oldCwd_);
        if (!HasFailure()) fs::remove_all(root_);
    }

    // The work folder's settings: the layout and a demo board, then paths and settings loaded.
    void Settings(int layout) {
        init_paths(host::from_utf8((root_ / "work").string()));
        {
            Tools::Config cfg(app_paths().settings_file_path);
            cfg.SetValue(L"globals", L"facelift", std::to_wstring(layout).c_str());
            cfg.SetValue(L"SIGNAL SOURCE 0", L"type", L"2");
            cfg.SetValue(L"SIGNAL SOURCE 0", L"name", L"D1");
            ASSERT_TRUE(cfg.Save());
        }
        AppSettings& settings = app_settings();
        settings.SetPaths(app_paths().settings_file_path, app_paths().profiles_dir);
        settings.LoadAll(true);
    }
    // The dialog (again, after the input closed it) with the real dialogs of the program.
    void StartDialog() {
        dlg_.reset();
        host::ui::set_main_window(nullptr);
        dlg_ = std::make_unique<CQM7Dlg>();
        dlg_->sleep = [](DWORD) {};
        dlg_->diskSpace = [](const std::wstring&, WorkDiskSpace& space) {
            space = WorkDiskSpace{50, 50, 100};
            return true;
        };
        dlg_->ejectVolume = [](const CString&) { return true; };
        dlg_->Start();
        ht::run_until_idle();
    }
    bool DialogAlive() const { return dlg_ && IsWindow(dlg_->m_hWnd); }

    fs::path root_;
    std::unique_ptr<ht::UiTestScope> ui_;
    std::unique_ptr<InputFuzzer> fuzzer_;
    std::unique_ptr<CQM7Dlg> dlg_;
    std::shared_ptr<RecordingMachineBackend> machine_;
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> programBefore_;

private:
    board_table_testing::SavedBoardTable table_;
    InstrumentGlobals savedGlobals_;
    fs::path oldCwd_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

TEST_P(ScreenFuzz, RandomInputNeitherBreaksNorStopsTheProgramAndWritesOnlyTheWorkFolder) {
    const Case c = GetParam();
    const int events = testsupport::fuzz_rounds(150);
    const char* shift = std::getenv("K2_FUZZ_SEED");
    const std::uint32_t seed =
        static_cast<std::uint32_t>(c.module * 7 + c.layout) * 7919u + (shift ? static_cast<std::uint32_t>(std::atol(shift)) : 0u);
    std::printf("module %d, layout %d, seed %u, %d events\n", c.module, c.layout, seed, events);
    log_testing::MainLogCapture log;
    Settings(c.layout);
    const int w = c.layout == 0 ? 800 : 1280, h = c.layout == 0 ? 600 : 800;
    ui_ = std::make_unique<ht::UiTestScope>(w, h);
    fuzzer_ = std::make_unique<InputFuzzer>(seed, events, w, h);

    // The watch: input that stops flowing for two minutes is a hang.
    std::atomic<bool> over{false};
    std::thread watch;
    struct EndWatch {
        std::atomic<bool>& over;
        std::thread& watch;
        ~EndWatch() {
            over = true;
            if (watch.joinable()) watch.join();
        }
    } endWatch{over, watch};
    watch = std::thread([&] {
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!over) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const long now = fuzzer_->ticks.load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::minutes(2)) {
                std::fprintf(stderr, "module %d, layout %d, seed %u: no input taken for two minutes after:\n%s",
                             c.module, c.layout, seed, fuzzer_->Recent().c_str());
                std::abort();
            }

        }
    });

    int starts = 0, opens = 0;
    // What a handler lets escape into the message loop would end the program.
    const auto escaped = [&](const std::string& what) {
        ADD_FAILURE() << "module " << c.module << ", layout " << c.layout << ", seed " << seed << ": " << what
                      << " escaped a handler after:\n"
                      << fuzzer_->Recent();
    };
    try {
    while (!fuzzer_->Finished()) {
        if (!DialogAlive()) {
            ++starts;
            StartDialog();
            continue;
        }
        // The module under test comes back whenever the input left it.
        if (c.module != 0 && dlg_->moduleScreen() == nullptr) {
            ++opens;
            dlg_->OpenModule(c.module, CString());
            ht::run_until_idle();
            continue;
        }
        ht::advance(InputFuzzer::kTickMs);
    }
    } catch (const utils::UtilsError& e) {
        escaped("utils::UtilsError \"" + host::to_utf8(e.Text(L" / ").GetString()) + "\"");
        return;
    } catch (const fs::filesystem_error& e) {
        escaped(std::string("std::filesystem_error \"") + e.what() + "\" on \"" + e.path1().string() + "\"");
        return;
    } catch (const std::exception& e) {
        escaped(std::string("std::exception \"") + e.what() + "\"");
        return;
    } catch (...) {
        escaped("an exception");
        return;
    }
    // Every dialog closed (the input presses Escape from now on), then the program ended as
    // its window's close ends it.
    for (int i = 0; i < 200 && DialogAlive(); ++i) {
        ht::advance(InputFuzzer::kTickMs);
        if (i == 100) dlg_->PostMessage(WM_CLOSE);
    }
    const long taken = fuzzer_->ticks.load();
    std::printf("reached:%s\n", fuzzer_->Reached().c_str());
    over = true;
    watch.join();
    fuzzer_.reset();
    dlg_.reset();
    host::ui::set_main_window(nullptr);
    ui_.reset();
    std::printf("%d events in %ld ticks, %d starts of the dialog, %d openings of the module, %zu machine requests\n",
                events, taken, starts, opens, machine_->Requests().size());

    // Nothing outside the work folder: the program's folder as it was, nothing in the home,
    // the working directory or (once the run is over) the temporary folder, nothing beside.
    EXPECT_EQ(snapshot(root_ / "App"), programBefore_) << "the program's folder changed";
    for (const char* d : {"home", "cwd", "tmp"})
        EXPECT_TRUE(fs::is_empty(root_ / d)) << d << " got files: " << snapshot(root_ / d).begin()->first;
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(root_)) beside.push_back(e.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"App", "cwd", "home", "tmp", "work"}));
    std::vector<std::string> aboveTheTest;
    for (const auto& e : fs::directory_iterator(root_.parent_path())) {
        const std::string n = e.path().filename().string();
        if (n.find("escaped") != std::string::npos) aboveTheTest.push_back(n);
    }
    EXPECT_TRUE(aboveTheTest.empty()) << aboveTheTest.front();
    EXPECT_FALSE(fs::exists("/tmp/k2_fuzz_absolute"));
}

INSTANTIATE_TEST_SUITE_P(FuzzScreens, ScreenFuzz, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
