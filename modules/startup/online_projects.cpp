#include "modules/startup/online_projects.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/records/cell_record.h"
#include "core/script/script_data.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/station/online_script.h"
#include "platform/base/logger.h"
#include "platform/files/data_disk.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "project/analyser/project_analyser.h"
#include "services/datadisk/data_disk_exchange.h"
#include "services/ui/user_dialogs.h"

namespace {

// The project name comes from a file: it must name one folder inside the
// projects folder and on the disk, nothing above or beside it.
bool plain_folder_name(const std::wstring& name) {
    if (!k2210::is_valid_file_name(name) || name.find(L"..") != std::wstring::npos) return false;
    return std::none_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7f; });
}

k2210::CellRecord root_cell(const OnlineScript& script, const std::wstring& projectName) {
    k2210::CellRecord root = k2210::CellRecord::Default();
    root.id = 0;
    root.parentId = 0;
    root.payload.kind = k2210::MeasPlace;
    // The record keeps 49 bytes: a long name is cut before a character, never inside one.
    std::string name = host::to_utf8(projectName);
    if (name.size() >= k2210::kCellNameSize) {
        std::size_t n = k2210::kCellNameSize - 1;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
        name.resize(n);
    }
    root.SetName(name.c_str(), CP_UTF8);
    script.script.GetPlaceChain(root.payload.place);
    return root;
}

// The empty "script.qm7" in <disk>\module\project; skipped when a folder can
// be neither found nor made.
void mark_on_data_disk(const std::wstring& moduleFolderName, const std::wstring& projectName) {
    const std::wstring disk = k2210::wait_for_data_disk();
    if (disk.empty()) return;
    const std::wstring module = k2210::join_path(disk, moduleFolderName);
    if (!k2210::ensure_dir(module)) return;
    const std::wstring project = k2210::join_path(module, projectName);
    if (!k2210::ensure_dir(project)) return;
    k2210::probe_dir_writable(project, datadisk::kExportMarker);
}

// The fingerprint the answers were given for; 0 when none is kept.
std::uint64_t answered_fingerprint() {
    std::ifstream in(host::native_path(online_answers_path()));
    std::string text;
    if (!(in >> text)) return 0;
    try {
        std::size_t used = 0;
        const unsigned long long v = std::stoull(text, &used, 16);
        return used == text.size() ? v : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void keep_answered_fingerprint(std::uint64_t fingerprint) {
    char text[32];
    std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(fingerprint));
    std::ofstream out(host::native_path(online_answers_path()), std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) main_log().Log(0, L"Online projects: the answers could not be kept");
}

bool answered(int result) { return result == msg_buttons::kYes || result == msg_buttons::kNo; }

}  // namespace

std::uint64_t online_script_fingerprint() {
    // FNV-1a over each file's name and bytes.
    std::uint64_t h = 0xcbf29ce484222325ull;
    bool any = false;
    const auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 0x100000001b3ull;
    };
    for (const wchar_t* name : {k2210::kScriptFileName, OnlineScript::kTalonFileName}) {
        std::ifstream in(host::native_path(k2210::join_path(app_paths().data_dir, name)), std::ios::binary);
        if (!in) continue;
        any = true;
        for (const char c : host::to_utf8(name)) mix(static_cast<unsigned char>(c));
        mix(0);
        for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) mix(static_cast<unsigned char>(*it));
        mix(0);
    }
    // 0 means no script: a script whose number happens to be 0 counts as 1.
    return any ? (h == 0 ? 1 : h) : 0;
}

std::wstring online_answers_path() { return k2210::join_path(app_paths().data_dir, L"online_projects.answered"); }

std::wstring online_project_name(const OnlineScript& script) { return L"Online_" + script.script.name; }

void write_online_project(const OnlineScript& script, const std::wstring& projectsFolder,
                          const std::wstring& moduleFolderName, bool forAnalyser, bool& changed) {
    offer_online_project(script, projectsFolder, moduleFolderName, forAnalyser, changed);
}

int offer_online_project(const OnlineScript& script, const std::wstring& projectsFolder,
                         const std::wstring& moduleFolderName, bool forAnalyser, bool& changed) {
    Logger& log = main_log();
    const std::wstring name = online_project_name(script);
    if (!plain_folder_name(name)) {
        log.Log(0, L"Online project \"%s\" not written: no valid folder name", name.c_str());
        return 0;
    }
    const k2210::MessagesTexts& texts = k2210::messages_texts();
    CString question;
    const CString& format = forAnalyser ? texts.DownloadAndOverwriteInAnalyzer : texts.DownloadAndOverwriteInRunup;
    question.Format(format.GetString(), name.c_str());
    // Only a plain Yes replaces a project: a box closed any other way keeps it.
    const int answer = user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo);
    if (answer != msg_buttons::kYes) return answer;
    changed = true;

    const std::wstring path = k2210::join_path(projectsFolder, name);
    k2210::delete_path_safe(path, nullptr);
    if (const k2210::Ret r = k2210::create_analyser_project(projectsFolder, name, root_cell(script, name))) {
        log.Log(0, L"Online project %s not created (%s)", path.c_str(), k2210::ret_text(r));
        return answer;
    }
    k2210::ProjectAnalyser project;
    if (const k2210::Ret r = project.Open(projectsFolder, name, false)) {
        log.Log(0, L"Online project %s not opened (%s)", path.c_str(), k2210::ret_text(r));
        return answer;
    }
    for (const k2210::CellRecord& cell : script.script.cells) {
        // Id 0 is the root's.
        if (cell.payload.kind != k2210::Measurement || cell.payload.measurement.valid == 0 || cell.id == 0) continue;
        project.AddCopy(&cell, 0);
    }
    project.Save();
    project.Close();
    mark_on_data_disk(moduleFolderName, name);
    return answer;
}

void update_online_projects() {
    const AppPaths& paths = app_paths();
    {
        OnlineScript script;
        // The script stays in the data folder: asked at every start, No was a question without
        // end, and Yes wrote the projects over again, with what had been measured into them.
        const std::uint64_t fingerprint = online_script_fingerprint();
        if (fingerprint != 0 && fingerprint == answered_fingerprint()) {
            main_log().Log(0, L"Online projects: the script's questions were answered before");
        } else if (script.Load(nullptr, false)) {
            bool changed = false;
            const int analyser =
                offer_online_project(script, paths.analyser_projects_dir, datadisk::kAnalyserFolder, true, changed);
            const int runup =
                offer_online_project(script, paths.runup_projects_dir, datadisk::kRunupFolder, false, changed);
            if (changed) script.ApplyBoardSettings();
            // A box closed without an answer (the program ending) asks again next time.
            if (answered(analyser) && answered(runup)) keep_answered_fingerprint(fingerprint);
        }
    }
    app_settings().ImportFile(script_ex_cfg_path(), false);
}
