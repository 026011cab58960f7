#include "app/journeys/journey_test_util.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/main_dialog_run.h"
#include "app/program_version.h"
#include "host/codepage.h"
#include "host/file_modes.h"
#include "host/ui/surface.h"
#include "host/ui/wnd.h"
#include "modules/startup/qm7_app.h"
#include "platform/base/product_identity.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/wait_until.h"

namespace journey_testing {

namespace fs = std::filesystem;

namespace {

std::wstring one_line(const std::wstring& text) {
    std::wstring out;
    bool space = false;
    for (wchar_t c : text) {
        if (c == L'\r' || c == L'\n' || c == L'\t' || c == L' ') {
            space = !out.empty();
            continue;
        }
        if (space) out += L' ';
        space = false;
        out += c;
    }
    return out;
}

std::string safe_name(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return name;
}

// The folder of this test's pictures, emptied: <build>/journeys/<Suite>.<Test>.
fs::path picture_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("journey");
    const fs::path folder = fs::path(K2_JOURNEY_PICTURES_DIR) / safe_name(name);
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return folder;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds t) {
    // A loaded machine (a sanitizer build beside other work) may ask for more patience.
    const char* factor = std::getenv("K2_JOURNEY_TIME_FACTOR");
    const double f = factor ? std::atof(factor) : 1.0;
    return f > 1.0 ? std::chrono::milliseconds(static_cast<long long>(t.count() * f)) : t;
}

}  // namespace

std::string layout_name(const ::testing::TestParamInfo<int>& info) { return "layout" + std::to_string(info.param); }

fs::path kept_work_folder(const std::string& name, int layout) {
    return fs::path(K2_JOURNEY_PICTURES_DIR).parent_path() / "journey_work" / (name + "_layout" + std::to_string(layout));
}

std::size_t changed_pixels(const host::ui::Image& a, const host::ui::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return a.pixels().size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
    return n;
}

Journey::Journey(JourneyOptions options) : options_(std::move(options)) {
    pictures_ = picture_folder();
    std::error_code ec;
    if (!options_.workFolder.empty()) {
        work_ = options_.workFolder;
    } else {
        work_ = fs::path(::testing::TempDir()) /
                ("journey_" + std::to_string(::getpid()) + "_" + pictures_.filename().string());
        fs::remove_all(work_, ec);
    }
    fs::create_directories(work_, ec);
}

Journey::~Journey() {
    if (ui_.joinable()) {
        if (!ended_) {
            CloseWindow();
            // A box may be up (a question of the close): Escape answers it, then the close again.
            for (int round = 0; round < 5 && !testsupport::wait_until([this] { return ended_.load(); }, 10.0, 20ms);
                 ++round) {
                Key(VK_ESCAPE);
                CloseWindow();
            }
        }
        if (!ended_) {
            std::fprintf(stderr, "journey: the program did not end; the screen showed: %s\n", ScreenSummary().c_str());
            std::abort();  // its thread cannot be left running
        }
        ui_.join();
    }
    if (::testing::Test::HasFailure())
        std::fprintf(stderr, "journey: the pictures of the steps are in %s\n", pictures_.c_str());
    std::error_code ec;
    if (!std::getenv("K2_KEEP_TEST_TMP")) {
        if (options_.workFolder.empty()) fs::remove_all(work_, ec);
        fs::remove_all(work_.parent_path() / (work_.filename().string() + "_run"), ec);
    }
}

bool Journey::Start(std::chrono::milliseconds timeout) {
    // The program keeps process-wide state (settings, the instrument, the loaded unit library)
    // from its start to its end, as lumendeck does: one run per process, as CTest runs each test.
    static std::atomic<bool> ranBefore{false};
    if (ranBefore.exchange(true)) {
        ADD_FAILURE() << "the program runs once per process: run one journey at a time (ctest does)";
        return false;
    }
    if (options_.prepare) options_.prepare(work_);
    // A session of its own (its runtime folder, where the program keeps its single-instance lock),
    // so that journeys running side by side and programs elsewhere on the machine never meet.
    const fs::path runtime = work_.parent_path() / (work_.filename().string() + "_run");
    std::error_code ec;
    fs::create_directories(runtime, ec);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace, ec);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    host::ui::set_draw_recording(true);
    ui_ = std::thread([this] { Run(); });
    started_ = true;
    return WaitFor(
        [this] {
            bool up = false;
            OnUi([&] {
                CWnd* main = AfxGetMainWnd();
                up = main && main->IsWindowVisible() && !main->children().empty();
            });
            return up && !Texts().empty();
        },
        timeout, "the main dialog's first screen");
}

void Journey::Run() {
    // The program's crash handler puts its own signal stack on the thread that makes the
    // application; a thread that ends (unlike lumendeck's main thread) gives its own back first.
    stack_t own{};
    const bool saved = ::sigaltstack(nullptr, &own) == 0;
    RunProgram();
    if (saved) ::sigaltstack(&own, nullptr);
    ended_ = true;
}

void Journey::RunProgram() {
    // As lumendeck's main does, on the offscreen display at the chosen size.
    set_product_program(ProductProgram::Lumendeck);
    host::restrict_file_creation(false);
    const std::string workdir = "-workdir:" + work_.string();
    const char* argv[] = {"lumendeck", workdir.c_str(), nullptr};
    host::ui::Options display;
    display.backend = "offscreen";
    display.width = options_.width;
    display.height = options_.height;
    CQM7App app;
    app.version = kProgramVersion;
    app.mainRun = [&] {
        if (options_.layout) app_settings().SaveLayoutStyle(*options_.layout, false);
        if (!options_.open.empty()) {
            instrument_globals().open = options_.open;
            app_settings().SaveGlobals();
        }
        run_main_dialog(display);
    };
    app.showError = [this](const CString& text) {
        std::lock_guard<std::mutex> lk(errorsMu_);
        startErrors_.push_back(host::to_utf8(text.GetString()));
    };
    app.InitInstance(2, argv);
    exitCode_ = app.ExitInstance();
}

void Journey::Post(UINT msg, WPARAM wp, LPARAM lp) { host::ui::post_input(msg, wp, lp); }

bool Journey::Settled(std::chrono::milliseconds timeout) {
    return WaitFor(
        [this] {
            bool idle = false;
            return OnUi([&] { idle = host::ui::ui_idle(); }) && idle;
        },
        timeout, "the program to handle its input");
}

void Journey::WaitForIdle() {
    // A user acts on what the screen shows once the program has done what it was doing: input
    // that came earlier would meet a screen half made (its keys not yet set).
    if (!started_ || ended_) return;
    // A screen whose repeating timers take longer than their period under a loaded machine always
    // has one due: once only timers have been due for a while, nothing else is left to handle.
    std::chrono::steady_clock::time_point timersSince{};
    WaitFor(
        [&] {
            bool idle = false, timersOnly = false;
            if (!OnUi([&] { idle = host::ui::ui_idle(&timersOnly); })) return true;
            if (idle) return true;
            const auto now = std::chrono::steady_clock::now();
            if (!timersOnly) {
                timersSince = {};
                return false;
            }
            if (timersSince == std::chrono::steady_clock::time_point{}) timersSince = now;
            return now - timersSince >= 2s;
        },
        kStep, "the program to be ready for input (nothing left to handle)");
}

void Journey::Note(const std::string& input) {
    // In the log's form of time, so that both read together.
    char when[40] = "";
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::size_t n = std::strftime(when, sizeof when, "%Y/%m/%d %H:%M:%S", &tm);
    std::snprintf(when + n, sizeof when - n, ".%03d", static_cast<int>(ms));
    inputs_.push_back(std::string(when) + " " + input);
    if (inputs_.size() > 8) inputs_.erase(inputs_.begin());
}

void Journey::Key(UINT vk) {
    WaitForIdle();
    Note("key 0x" + [vk] {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", vk);
        return std::string(hex);
    }());
    Post(WM_KEYDOWN, vk, 1);
    if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_TAB)
        Post(WM_CHAR, vk == VK_RETURN ? 13 : vk, 1);
    Post(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void Journey::HoldKey(UINT vk, int repeats) {
    WaitForIdle();
    Note("key 0x" + [vk] {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", vk);
        return std::string(hex);
    }() + " held for " + std::to_string(repeats) + " repeats");
    Post(WM_KEYDOWN, vk, 1);
    // A repeat has the previous-state bit (30) set, as the keyboard sends it.
    for (int i = 0; i < repeats; ++i) Post(WM_KEYDOWN, vk, static_cast<LPARAM>(0x40000001u));
    Post(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void Journey::Type(const std::wstring& text) {
    WaitForIdle();
    Note("text \"" + host::to_utf8(text) + "\"");
    for (wchar_t c : text) {
        const bool key = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
        const UINT vk = static_cast<UINT>(std::towupper(c));
        if (key) Post(WM_KEYDOWN, vk, 1);
        Post(WM_CHAR, static_cast<WPARAM>(c), 1);
        if (key) Post(WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    }
}

void Journey::Click(POINT p) {
    WaitForIdle();
    Note("click at " + std::to_string(p.x) + "," + std::to_string(p.y));
    const LPARAM at = MAKELPARAM(p.x, p.y);
    Post(WM_MOUSEMOVE, 0, at);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Post(WM_LBUTTONUP, 0, at);
}

void Journey::DoubleClick(POINT p) {
    // As the display gives it: the first click, then the second press as a double click.
    Click(p);  // waits for the program first
    const LPARAM at = MAKELPARAM(p.x, p.y);
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    Post(WM_LBUTTONUP, 0, at);
}

std::optional<POINT> Journey::EnabledKeyCentre(const std::wstring& caption) {
    const std::wstring wanted = one_line(caption);
    std::optional<POINT> centre;
    const std::vector<ScreenText> texts = Texts();
    for (const ScreenText& t : texts) {
        if (t.text != wanted) continue;
        // The key is the window a click on the caption reaches, as the display routes it (the
        // visible window there, enabled, within a modal loop's reach), and the caption lies on it
        // whole; its centre, where the harness clicks, reaches it too. A caption left on the
        // screen by a bar that no longer shows, or one under another window, is no key to press.
        CRect r;
        OnUi([&] {
            CWnd* key = host::ui::click_target(t.rect.CenterPoint());
            if (!key) return;
            CRect k;
            key->GetWindowRect(&k);
            CRect both;
            both.IntersectRect(&k, &t.rect);
            if (both != t.rect || host::ui::click_target(k.CenterPoint()) != key) return;
            r = k;
        });
        if (r.IsRectEmpty()) continue;
        // A key shows its caption (in one or two pieces) and nothing else; a list showing the
        // same text in a row is no key.
        const auto inside = std::count_if(texts.begin(), texts.end(), [&](const ScreenText& o) {
            return r.PtInRect(o.rect.CenterPoint()) != 0;
        });
        if (inside > 2) continue;
        centre = r.CenterPoint();
        break;
    }
    return centre;
}

bool Journey::ShowsKey(const std::wstring& caption) { return EnabledKeyCentre(caption).has_value(); }

bool Journey::PressKey(const std::wstring& caption, std::chrono::milliseconds timeout) {
    std::optional<POINT> at;
    if (!WaitFor([&] { return (at = EnabledKeyCentre(caption)).has_value(); }, timeout,
                 "an enabled key showing \"" + host::to_utf8(caption) + "\""))
        return false;
    Click(*at);
    return true;
}

std::optional<POINT> Journey::TextCentre(const std::wstring& text, std::chrono::milliseconds timeout) {
    const std::wstring wanted = one_line(text);
    std::optional<ScreenText> found;
    // Only a text a touch reaches (a row of a list that takes the click, not one under a box).
    const auto reachable = [&](const ScreenText& t) {
        bool taken = false;
        OnUi([&] { taken = host::ui::click_target(t.rect.CenterPoint()) != nullptr; });
        return taken;
    };
    if (!WaitFor([&] {
            return (found = FindText([&](const ScreenText& t) { return t.text == wanted && reachable(t); })).has_value();
        },
                 timeout, "the text \"" + host::to_utf8(text) + "\" to touch"))
        return std::nullopt;
    return found->rect.CenterPoint();
}

bool Journey::Touch(const std::wstring& text, std::chrono::milliseconds timeout) {
    const std::optional<POINT> at = TextCentre(text, timeout);
    if (at) Click(*at);
    return at.has_value();
}

bool Journey::DoubleTouch(const std::wstring& text, std::chrono::milliseconds timeout) {
    const std::optional<POINT> at = TextCentre(text, timeout);
    if (at) DoubleClick(*at);
    return at.has_value();
}

namespace {

std::vector<ScreenText> screen_texts(const std::vector<host::ui::DrawRecord>& records) {
    std::vector<ScreenText> out;
    for (const auto& r : records) {
        if (r.kind != host::ui::DrawRecord::Text) continue;
        std::wstring text = one_line(r.text);
        if (text.empty()) continue;
        out.push_back(ScreenText{std::move(text), r.rect, r.color});
    }
    return out;
}

}  // namespace

std::vector<ScreenText> Journey::Texts() {
    // Read when the program rests with nothing left to paint: between the paints of one change
    // (a parent's background, then its children) the screen shows a state nobody is meant to see.
    std::vector<host::ui::DrawRecord> records;
    const auto read = [&](bool atRestOnly) {
        bool done = false;
        OnUi([&] {
            if (atRestOnly && !host::ui::ui_idle()) return;
            const host::ui::Surface& screen = host::ui::desktop_surface();
            records = screen.records_in(CRect(0, 0, screen.width(), screen.height()));
            done = true;
        });
        return done;
    };
    if (!testsupport::wait_until([&] { return ended_.load() || read(true); }, scaled(kStep).count() / 1000.0, 2ms))
        read(false);
    return screen_texts(records);
}

std::vector<ScreenText> Journey::TextsNow() const {
    if (!started_ || ended_) return {};
    const host::ui::Surface& screen = host::ui::desktop_surface();
    return screen_texts(screen.records_in(CRect(0, 0, screen.width(), screen.height())));
}

std::optional<ScreenText> Journey::FindText(const std::function<bool(const ScreenText&)>& match) {
    for (ScreenText& t : Texts())
        if (match(t)) return std::move(t);
    return std::nullopt;
}

bool Journey::Shows(const std::wstring& text) {
    const std::wstring wanted = one_line(text);
    return FindText([&](const ScreenText& t) { return t.text == wanted; }).has_value();
}

bool Journey::ShowsPart(const std::wstring& part) {
    return FindText([&](const ScreenText& t) { return t.text.find(part) != std::wstring::npos; }).has_value();
}

std::optional<double> Journey::NumberAfter(const std::wstring& key) {
    const auto number_at = [&](const std::wstring& text, double* value) {
        const std::size_t at = text.find(key);
        if (at == std::wstring::npos) return false;
        const wchar_t* from = text.c_str() + at + key.size();
        wchar_t* end = nullptr;
        const double v = std::wcstod(from, &end);
        if (end == from) return false;
        if (value) *value = v;
        return true;
    };
    const auto t = FindText([&](const ScreenText& s) { return number_at(s.text, nullptr); });
    double v = 0.0;
    if (!t || !number_at(t->text, &v)) return std::nullopt;
    return v;
}

bool Journey::AnswerStartBoxes(const std::function<bool()>& arrived, const std::string& what) {
    static const std::wstring kBoxes[] = {L"runs in new user interface", L"of disc is full"};
    const auto box_shown = [&]() -> const std::wstring* {
        for (const std::wstring& b : kBoxes)
            if (ShowsPart(b)) return &b;
        return nullptr;
    };
    for (int press = 0; press < 8; ++press) {
        const std::wstring* shown = nullptr;
        if (!WaitFor(
                [&] {
                    shown = box_shown();
                    return shown != nullptr || arrived();
                },
                90s, what + " or a box of the start"))
            return false;
        if (!shown) return true;
        // The next box may follow at once: wait for this one to go, not for every box. A box
        // shown before it takes the keys stays after its Enter: a user presses again.
        const std::wstring text = *shown;
        Key(VK_RETURN);
        testsupport::wait_until([&] { return !ShowsPart(text); }, 5.0, 50ms);
    }
    return WaitFor([&] { return box_shown() == nullptr && arrived(); }, 20s, what);
}

bool Journey::ReachLauncher(const std::wstring& first) {
    return AnswerStartBoxes([&] { return Shows(first); }, "the first screen");
}

host::ui::Image Journey::Screenshot() {
    host::ui::Image picture;
    OnUi([&] {
        const host::ui::Surface& screen = host::ui::desktop_surface();
        screen.flush();
        picture = host::ui::Image(screen.width(), screen.height());
        for (int y = 0; y < screen.height(); ++y) {
            const std::uint32_t* row = screen.row(y);
            for (int x = 0; x < screen.width(); ++x) picture.at(x, y) = 0xFF000000u | (row[x] & 0xFFFFFFu);
        }
    });
    return picture;
}

std::string Journey::ScreenSummary() {
    std::vector<ScreenText> texts = Texts();
    // Reading order: by line (texts whose middles lie within a few pixels), then from the left.
    std::stable_sort(texts.begin(), texts.end(), [](const ScreenText& a, const ScreenText& b) {
        const int ya = a.rect.CenterPoint().y, yb = b.rect.CenterPoint().y;
        if (std::abs(ya - yb) > 4) return ya < yb;
        return a.rect.left < b.rect.left;
    });
    std::string out;
    for (const ScreenText& t : texts) {
        if (!out.empty()) out += " | ";
        out += host::to_utf8(t.text);
    }
    return out.empty() ? std::string("(no text)") : out;
}

bool Journey::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout, const std::string& what) {
    const bool ended_before = ended_;
    bool held = false;
    testsupport::wait_until([&] { return (held = condition()) || (!ended_before && ended_.load()); },
                            scaled(timeout).count() / 1000.0, 20ms);
    if (held) return true;
    ++step_;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d", step_);
    const fs::path picture = pictures_ / (std::string(prefix) + "_failed_" + safe_name(what.substr(0, 60)) + ".png");
    if (!ended_) host::ui::save_png(Screenshot(), picture.string());
    // The last inputs and the end of the program's log, with their times, say what happened last.
    const std::string log = Log();
    std::size_t from = log.size();
    for (int lines = 0; lines <= 12 && from != std::string::npos && from > 0; ++lines) from = log.rfind('\n', from - 1);
    std::string inputs;
    for (const std::string& i : inputs_) inputs += "\n  " + i;
    ADD_FAILURE() << (ended_ && !ended_before ? "the program ended while waiting for " : "waited in vain for ") << what
                  << " (" << scaled(timeout).count() << " ms); the screen showed: " << ScreenSummary()
                  << (ended_ ? "" : "\npicture: " + picture.string()) << "\nthe last inputs:" << inputs
                  << "\nthe end of the log:\n" << log.substr(from == std::string::npos ? 0 : from + 1);
    return false;
}

bool Journey::WaitForText(const std::wstring& text, std::chrono::milliseconds timeout) {
    return WaitFor([&] { return Shows(text); }, timeout, "the text \"" + host::to_utf8(text) + "\"");
}

void Journey::Step(const std::string& name) {
    WaitForIdle();  // the picture once the program has painted what it was doing
    ++step_;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d", step_);
    const fs::path picture = pictures_ / (std::string(prefix) + "_" + safe_name(name) + ".png");
    std::string error;
    if (!host::ui::save_png(Screenshot(), picture.string(), &error))
        ADD_FAILURE() << "the picture of step " << name << " was not saved: " << error;
}

bool Journey::OnUi(const std::function<void()>& call, std::chrono::milliseconds timeout) {
    if (!started_ || ended_) return false;
    return host::ui::run_on_ui_thread(call, timeout);
}

void Journey::CloseWindow() {
    OnUi([] {
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
    });
}

bool Journey::WaitForEnd(std::chrono::milliseconds timeout) {
    if (!testsupport::wait_until([this] { return ended_.load(); }, scaled(timeout).count() / 1000.0, 20ms)) {
        ADD_FAILURE() << "the program did not end within " << scaled(timeout).count()
                      << " ms; the screen showed: " << ScreenSummary();
        return false;
    }
    if (ui_.joinable()) ui_.join();
    return true;
}

std::string Journey::Log() const {
    std::string all;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(DataFolder() / "QM7log", ec))
        if (e.path().extension() == ".log" && e.path().filename().string().find("_(usb)") == std::string::npos)
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    return all;
}

std::vector<std::string> Journey::StartErrors() {
    std::lock_guard<std::mutex> lk(errorsMu_);
    return startErrors_;
}

}  // namespace journey_testing
