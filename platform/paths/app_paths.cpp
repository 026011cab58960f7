#include "platform/paths/app_paths.h"

#include <algorithm>
#include <cwctype>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/base/stream_file_text.h"
#include "platform/base/text_fragments.h"

namespace {

AppPaths g_paths;
std::wstring g_program_override;

bool is_sep(wchar_t c) { return c == L'\\' || c == L'/'; }

// Up to (not including) the last separator; the whole text when there is
// none or the only one is the first character.
std::wstring up_to_last_sep(const std::wstring& p) {
    std::size_t i = p.size();
    while (i-- > 0)
        if (is_sep(p[i])) break;
    if (i == static_cast<std::size_t>(-1) || i == 0) return p;
    return p.substr(0, i);
}

bool exists(const std::wstring& path) {
    struct stat st {};
    return ::stat(host::native_path(path).c_str(), &st) == 0;
}

void make_dirs(const std::wstring& path) {
    std::error_code ec;
    std::filesystem::create_directories(host::native_path(path), ec);
}

std::wstring running_program() {
    if (!g_program_override.empty()) return g_program_override;
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::wstring() : host::wide_path(p.string());
}

std::wstring lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

FILETIME local_filetime_of(std::int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    if (localtime_r(&tt, &tm) == nullptr) return host::unix_to_filetime(t);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    FILETIME ft{};
    if (tm.tm_year + 1900 < 1601 || !SystemTimeToFileTime(&st, &ft)) return FILETIME{};
    return ft;
}

// Seconds since 1970 of a file time read by stat; the current time when the
// file cannot be found; 0 before the year 1900.
std::int64_t checked_time(bool ok, std::int64_t t) {
    if (!ok) return static_cast<std::int64_t>(std::time(nullptr));
    constexpr std::int64_t kYear1900 = -2208988800LL;
    return t < kYear1900 ? 0 : t;
}

}  // namespace

const AppPaths& app_paths() { return g_paths; }

void set_program_path_for_tests(const std::wstring& path) { g_program_override = path; }

void init_paths(const std::wstring& workdir_switch) {
    AppPaths p;
    p.program_path = running_program();
    if (p.program_path.size() >= 2 && p.program_path[1] == L':') p.program_drive = p.program_path.substr(0, 2);
    p.program_dir = up_to_last_sep(p.program_path);
    p.program_parent_dir = up_to_last_sep(p.program_dir);

    std::wstring work = workdir_switch;
    if (work.empty())
        work = read_path_file_string(L"PATHS", L"workdir", L"", join_path(p.program_parent_dir, L"QM7.ini"));
    if (work.empty()) work = p.program_parent_dir;
    if (!exists(work)) make_dirs(work);

    p.data_dir = join_path(work, L"data");
    p.data_disk_fallback_dir = join_path(work, L"QM8_DISC");
    if (!exists(p.data_dir)) make_dirs(p.data_dir);
    p.work_root = work + host::kPathSepText;

    p.analyser_projects_dir = join_path(p.data_dir, L"QM7analyser");
    p.octave_projects_dir = join_path(p.data_dir, L"QM7octave");
    p.balancer_projects_dir = join_path(p.data_dir, L"QM7balancer");
    p.recorder_projects_dir = join_path(p.data_dir, L"QM7recorder");
    p.route_projects_dir = join_path(p.data_dir, L"QM7route");
    p.runup_projects_dir = join_path(p.data_dir, L"QM7runup");
    p.settings_file_path = join_path(p.data_dir, L"QM7.cfg");
    p.colors_dir = join_path(p.data_dir, L"QM7colors");
    p.log_dir = join_path(p.data_dir, L"QM7log");

    p.data_bitmaps_dir = join_path(p.data_dir, L"Bmp");
    p.program_bitmaps_dir = join_path(p.program_dir, L"Bmp");
    p.language_dir = join_path(p.program_dir, L"QM7lang");
    p.language_brand_dir = join_path(p.program_dir, L"QM7langbrand");
    p.filter_coef_dir = join_path(p.program_dir, L"QM7coef");
    p.lp_coef_file = join_path(p.filter_coef_dir, L"LP.txt");
    p.hp_coef_file = join_path(p.filter_coef_dir, L"HP.txt");
    p.ihp_coef_file = join_path(p.filter_coef_dir, L"IHP.txt");
    p.iihp_coef_file = join_path(p.filter_coef_dir, L"IIHP.txt");
    p.devcon_path = join_path(p.program_dir, L"devcon.exe");

    p.data_template_dir = join_path(p.data_dir, L"QM7template");
    p.program_template_dir = join_path(p.program_dir, L"QM7template");
    p.balancer_protocol_dir = join_path(p.data_dir, L"QM7balancer_protocol");
    p.user_notices_file = join_path(p.data_template_dir, L"user_notices.txt");
    p.database_dir = join_path(p.data_dir, L"Dtb");
    p.bearing_database_file = join_path(p.database_dir, L"bdx01.qm7");
    p.profiles_dir = join_path(p.data_dir, L"Profiles");

    p.balancer_bitmaps_dir = join_path(p.program_bitmaps_dir, L"balancer");
    const std::wstring pelto = join_path(p.program_bitmaps_dir, L"pelto");
    for (const wchar_t* n : {L"unbalance.bmp", L"looseness.bmp", L"misalignment.bmp", L"other.bmp", L"bearing.bmp",
                             L"motor.bmp", L"iso.bmp"})
        p.pelto_fault_pictures.push_back(join_path(pelto, n));
    const std::wstring mavel = join_path(p.program_bitmaps_dir, L"mavel");
    p.mavel_oiler_pictures.push_back(join_path(mavel, L"oiler_green1.emf"));
    for (const wchar_t* colour : {L"yellow", L"red"})
        for (int i = 1; i <= 5; ++i)
            p.mavel_oiler_pictures.push_back(join_path(mavel, std::wstring(L"oiler_") + colour + std::to_wstring(i) + L".emf"));

    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&now, &tm) == nullptr) throw std::invalid_argument("init_paths: local time not available");
    char buf[128];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y_%m_%d_%H_%M_%S", &tm);
    p.start_time_text = n ? host::from_utf8(std::string(buf, n)) : std::wstring();

    g_paths = std::move(p);

    // The start-up folders, one level each, failures ignored, then the
    // version file.
    for (const std::wstring* d : {&g_paths.data_dir, &g_paths.log_dir, &g_paths.analyser_projects_dir,
                                  &g_paths.balancer_projects_dir, &g_paths.route_projects_dir,
                                  &g_paths.runup_projects_dir, &g_paths.recorder_projects_dir,
                                  &g_paths.octave_projects_dir})
        ::mkdir(host::native_path(*d).c_str(), 0777);
    write_version_file(g_paths.data_dir);
}

std::wstring models_dir() { return join_path(g_paths.data_dir, L"models"); }
std::wstring averaging_dir() { return join_path(g_paths.data_dir, L"Averaging"); }
std::wstring brand_file_path() { return join_path(g_paths.data_dir, L"brand.txt"); }
std::wstring calib_cfg_path() { return join_path(g_paths.data_dir, L"calib.cfg"); }
std::wstring nodra_tool_dir() { return join_path(g_paths.program_dir, L"qm7nodra"); }
std::wstring demo_dir() { return join_path(g_paths.data_dir, L"demo"); }
std::wstring generator_dir() { return join_path(g_paths.data_dir, L"Generator"); }
std::wstring generator_templates_dir() { return join_path(g_paths.data_dir, L"GeneratorTemplates"); }
std::wstring help_dir(int kind) { return join_path(g_paths.program_dir, kind >= 2 ? L"help2" : L"help"); }
std::wstring math_file_path() { return join_path(g_paths.data_dir, L"math.txt"); }
std::wstring template_dir() { return g_paths.data_template_dir; }
std::wstring meas_templates_name() { return L"meas_templates"; }
std::wstring template_path() { return join_path(g_paths.data_template_dir, meas_templates_name()); }
std::wstring online_cfg_path() { return join_path(g_paths.data_dir, L"online.cfg"); }
std::wstring regulators_cfg_path(const std::wstring& name) {
    return join_path(g_paths.data_dir, L"regulators_" + name + L".cfg");
}
std::wstring meas_log_dir() { return join_path(g_paths.log_dir, L"_meas"); }
std::wstring regulator_dir() { return join_path(g_paths.program_parent_dir, L"regulator"); }
std::wstring script_ex_cfg_path() { return join_path(g_paths.data_dir, L"scriptEx.cfg"); }
std::wstring sensors_dir() { return join_path(g_paths.data_dir, L"Sensors"); }
std::wstring nodra_json_path() { return join_path(sensors_dir(), L"nodra.json"); }
std::wstring sensors_json_path() { return join_path(sensors_dir(), L"sensors.json"); }
std::wstring wav_dir() { return join_path(g_paths.data_dir, L"wav"); }

std::wstring sensor_file_path(const char* utf8_name) {
    if (utf8_name == nullptr) return std::wstring();
    const std::wstring name = host::from_utf8(utf8_name);
    // Names come from the keyboard and from files a PC wrote: a separator
    // would lead out of the sensors folder.
    if (name.find_first_of(L"\\/") != std::wstring::npos) return std::wstring();
    return join_path(sensors_dir(), name + L".lin");
}

std::vector<std::wstring> sensor_names() { return file_titles_in(sensors_dir(), L".lin"); }

void settings_file_in(const std::wstring& folder, std::wstring& out) { out = join_path(folder, L"QM7.cfg"); }

void write_version_file(const std::wstring& folder) {
    const int fd = host::open_file(join_path(folder, L"qm7ver").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] const auto n = ::write(fd, "2", 1);
    ::close(fd);
}

std::vector<std::wstring> list_files_with_extension(const std::wstring& folder, const std::wstring& ext) {
    std::vector<std::wstring> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(host::native_path(folder), ec);
    if (ec) return names;
    const std::wstring lext = lower(ext);
    for (const auto& e : it) {
        std::error_code ec2;
        if (e.is_directory(ec2)) continue;
        const std::wstring name = host::wide_path(e.path().filename().string());
        if (name.size() >= lext.size() && lower(name.substr(name.size() - lext.size())) == lext) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> file_titles_in(const std::wstring& folder, const std::wstring& ext) {
    auto names = list_files_with_extension(folder, ext);
    for (auto& n : names) {
        const auto dot = n.rfind(L'.');
        if (dot != std::wstring::npos) n.resize(dot);
    }
    return names;
}

std::int64_t file_mtime(const std::wstring& path) {
    struct stat st {};
    const bool ok = ::stat(host::native_path(path).c_str(), &st) == 0;
    return checked_time(ok, ok ? static_cast<std::int64_t>(st.st_mtime) : 0);
}

FILETIME file_mtime_filetime(const std::wstring& path) { return local_filetime_of(file_mtime(path)); }

bool file_changed_since(const std::wstring& path, FILETIME& stored) {
    const FILETIME now = file_mtime_filetime(path);
    if (CompareFileTime(&now, &stored) == 0) return false;
    stored = now;
    return true;
}

std::int64_t file_ctime(const std::wstring& path) {
    struct statx sx {};
    const std::string native = host::native_path(path);
    if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_CTIME, &sx) != 0)
        return checked_time(false, 0);
    const std::int64_t t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    return checked_time(true, t);
}

FILETIME file_ctime_filetime(const std::wstring& path) { return local_filetime_of(file_ctime(path)); }

std::wstring read_path_file_string(const std::wstring& section, const std::wstring& key, const std::wstring& def,
                                   const std::wstring& file) {
    (void)def;  // the reader's own default is empty; a missing key gives ""
    StreamFileText f;
    std::vector<std::wstring> lines;
    if (!f.OpenRead(file.c_str(), 0) || !f.ReadLines(lines)) return std::wstring();
    const std::wstring lsection = lower(section), lkey = lower(key);
    bool in_section = false;
    for (const auto& line : lines) {
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            in_section = lower(trimmed_copy(line.substr(1, line.size() - 2))) == lsection;
            continue;
        }
        if (!in_section || line.empty() || line.front() == L';') continue;
        const auto eq = line.find(L'=');
        if (eq == std::wstring::npos || lower(trimmed_copy(line.substr(0, eq))) != lkey) continue;
        std::wstring value = trimmed_copy(line.substr(eq + 1));
        if (value.size() >= 2 && ((value.front() == L'"' && value.back() == L'"') ||
                                  (value.front() == L'\'' && value.back() == L'\'')))
            value = value.substr(1, value.size() - 2);
        if (value.size() > 1023) value.resize(1023);
        return value;
    }
    return std::wstring();
}
