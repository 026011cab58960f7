// The analyser project on disk: "script" (version 5, a zero word, then one
// cell record per item), its safe replace through "script.tmp" and
// "script.backup" with recovery from the backup, "scriptex" (the extras),
// "info" (the status summary), "clearchecks" (the log of cleared checks) and
// "script.txt" (a readable dump).
#include <cstdio>
#include <cwchar>
#include <sstream>

#include "core/datafile/record_header.h"
#include "core/datafile/record_info.h"
#include "core/files/file_time.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/io/stream.h"
#include "core/json/json_helpers.h"
#include "core/records/cell_names.h"
#include "host/codepage.h"
#include "project/analyser/project_analyser.h"
#include "project/recorder/project_recorder.h"

namespace k2210 {

using namespace analyser_files;

namespace {

constexpr std::uint32_t kInfoMagic = 0x4F464E49;  // "INFO"
constexpr std::uint32_t kInfoVersion = 1;

bool is_temporary(const CellRecord& c) { return c.GetKind() == Measurement && c.payload.measurement.valid == 0; }

bool write_header(Stream& s) {
    const std::uint32_t header[2] = {kScriptVersion, 0};
    return s.Write(header, sizeof header);
}

// Opens a script and reads its header; the stream's error on failure,
// BadVersionConvertable / BadVersion for other versions.
Ret open_script(StreamFileBuffered& file, const std::wstring& path) {
    if (!file.OpenRead(path.c_str())) return file.error != NoError ? file.error : FileDescriptor;
    std::uint32_t header[2] = {0, 0};
    if (!file.Read(header, sizeof header)) return file.error != NoError ? file.error : Eof;
    if (header[0] == 3 || header[0] == 4) return BadVersionConvertable;
    if (header[0] != 5 && header[0] != 6) return BadVersion;
    return NoError;
}

void append_text(StreamFile& f, const std::string& text) {
    f.Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::string local_time_text() {
    std::ostringstream os;
    print_filetime(os, local_filetime_now());
    return os.str();
}

}  // namespace

// --- open

Ret ProjectAnalyser::Open(const std::wstring& parent, const std::wstring& projectName, bool ignoreLock) {
    Close();
    if (!ignoreLock && is_project_locked(parent, projectName)) return ProjectLocked;
    parentFolder = parent;
    name = projectName;
    const std::wstring folder = ProjectFolder();

    std::string messages;
    Json::Value extras;
    extrasDamaged_ = false;
    const Ret er = read_json_file(messages, join_path(folder, kExtras), extras, false);
    if (er == NoError) {
        if (file_exists_in(folder, kExtras)) extras_ = extras;
    } else {
        // Kept as "scriptex.damaged" by the next SaveExtras, never overwritten unseen.
        extrasDamaged_ = true;
    }
    extrasModified_ = false;

    const std::wstring script = join_path(folder, kScript);
    Ret first = ReadScript(script);
    switch (first) {
        case NoError: break;
        case BadVersion: case BadVersionConvertable: case UnknownLevel: case UnknownDatacell: case UnknownSpecWindow:
            return first;
        default: {
            if (waccess_exists(script) && !move_file(nullptr, script, join_path(folder, kScriptDamaged))) return first;
            if (!move_file(nullptr, join_path(folder, kScriptBackup), script)) return first;
            sync_dir(folder);
            Clear();
            const Ret second = ReadScript(script);
            if (second != NoError) {
                Close();
                return second;
            }
        }
    }
    state[0] = state[1] = 0;
    state[2] = 1;
    references_.Open(join_path(folder, ReferenceFile::kFileName).c_str());
    return NoError;
}

Ret ProjectAnalyser::ReadScript(const std::wstring& path) {
    StreamFileBuffered file;
    const Ret opened = open_script(file, path);
    if (opened != NoError) return opened;
    for (;;) {
        auto* item = new CellRecord();
        const std::int64_t at = file.GetPosition();
        if (!item->Read(file)) {
            delete item;
            // A record of an unknown level, data cell or spectrum window is
            // not damage but a file this program cannot read whole: opening
            // it must neither replace it by the backup nor save it cut short.
            if (file.error == UnknownLevel || file.error == UnknownDatacell || file.error == UnknownSpecWindow) {
                const Ret unknown = file.error;
                file.Close();
                return unknown;
            }
            // The end of the file ends the tree only between records: a record
            // cut short or unreadable is damage, not a shorter tree.
            if (at >= 0 && at < file.GetSize()) {
                const Ret damaged = file.error != NoError && file.error != Eof ? file.error : StructSizeError;
                file.Close();
                Clear();
                return damaged;
            }
            break;
        }
        if (is_temporary(*item) && !HasData(item->id, true)) {
            delete item;
            continue;
        }
        Append(item);
    }
    file.Close();
    if (items_.empty()) return ParrentNotFound;
    ItemTreeSorter sorter(items_, index_);
    return sorter.Sort();
}

// --- save

Ret ProjectAnalyser::WriteItems(Stream& stream) {
    for (CellRecord* item : items_) {
        if (!IsRetained(*item)) continue;
        if (!item->Write(stream)) return stream.error != NoError ? stream.error : Write;
    }
    return NoError;
}

Ret ProjectAnalyser::Save() {
    if (parentFolder.empty() || name.empty()) return FileNotSpecified;
    const std::wstring folder = ProjectFolder();
    const std::wstring tmp = join_path(folder, kScriptTmp);
    const std::wstring script = join_path(folder, kScript);
    StreamFileBuffered file;
    if (!file.Create(tmp.c_str()) || !write_header(file)) return file.error != NoError ? file.error : Write;
    bool all = true, some = false, alarm = false;
    for (CellRecord* item : items_) {
        if (is_temporary(*item) && !HasData(item->id, true)) continue;
        if (!item->Write(file)) {
            const Ret e = file.error != NoError ? file.error : Write;
            file.Close();
            return e;
        }
        if (item->GetKind() != Measurement) continue;
        const std::uint8_t f = item->payload.measurement.flags;
        if ((f & 1) == 0) all = false;
        if ((f & 1) != 0) some = true;
        if ((f & 2) != 0) alarm = true;
    }
    if (file.Flush() != 0 || !file.Close()) return Write;
    // The new script is on the disk before it takes the place of the old one.
    sync_file(tmp);
    if (waccess_exists(script) && !move_file(nullptr, script, join_path(folder, kScriptBackup))) return SystError;
    if (!move_file(nullptr, tmp, script)) return SystError;
    sync_dir(folder);

    ProjectSummary summary;
    summary.flags = static_cast<std::uint8_t>((all && some ? 1 : 0) + (some ? 4 : 0) + (alarm ? 2 : 0));
    summary.kind = RootKind();
    write_project_info(folder, summary);
    state[0] = state[1] = 0;
    return NoError;
}

Ret ProjectAnalyser::SaveExtras() {
    // Without a folder the file would land wherever the process happens to run.
    if (parentFolder.empty() || name.empty()) return FileNotSpecified;
    const std::wstring folder = ProjectFolder();
    const std::wstring tmp = join_path(folder, kExtrasTmp);
    const std::wstring target = join_path(folder, kExtras);
    Ret r = write_json_file(tmp, extras_);
    if (r == NoError) {
        sync_file(tmp);
        if (extrasDamaged_ && waccess_exists(target) &&
            !move_file(nullptr, target, join_path(folder, kExtrasDamaged)))
            r = Write;
        else if (!move_file(nullptr, tmp, target))
            r = Write;
    }
    if (r != NoError) {
        delete_file(nullptr, tmp);
        return r;
    }
    sync_dir(folder);
    extrasDamaged_ = false;
    extrasModified_ = false;
    return NoError;
}

Ret ProjectAnalyser::SaveTo(const std::wstring& parent, const std::wstring& projectName) {
    state[2] = 1;
    parentFolder = parent;
    name = projectName;
    return Save();
}

Ret ProjectAnalyser::SaveAs(const std::wstring& parent, const std::wstring& projectName) {
    state[2] = 1;
    parentFolder = parent;
    name = projectName;
    extrasDamaged_ = false;
    const Ret created = create_dir_tree(ProjectFolder());
    if (created != NoError) return created;
    const Ret reset = ResetAll(true, true);
    if (reset != NoError) return reset;
    const Ret saved = Save();
    if (saved != NoError) return saved;
    return SaveExtras();
}

// --- clearing and resetting

Ret ProjectAnalyser::CleanFolder() {
    if (parentFolder.empty() || name.empty()) return NoError;  // no folder to tidy
    std::vector<FindData> entries;
    list_dir(entries, ProjectFolder(), L"*");
    for (const FindData& entry : entries) {
        const std::wstring n = entry.cFileName;
        if (!find_data_is_dir(entry) || n == L"." || n == L".." || n == L"notices" || n == L"borders" || n == L"ref")
            continue;
        if (!delete_dir(nullptr, join_path(ProjectFolder(), n), nullptr)) return Write;
    }
    return NoError;
}

Ret ProjectAnalyser::ResetAll(bool clearValues, bool dropReference) {
    const std::wstring log = join_path(ProjectFolder(), kClearChecks);
    const bool hasFolder = !parentFolder.empty() && !name.empty();
    if (hasFolder && waccess_exists(log) && !delete_file(nullptr, log)) return Write;
    if (CleanFolder() != NoError) return Write;
    CleanOptions o;
    o.clearChecks = o.reset = true;
    o.clearValues = clearValues;
    o.dropReference = dropReference;
    CleanRange(0, items_.size(), o);
    return NoError;
}

namespace {
// Opens the log for one entry and writes its time and id; false when it
// cannot be opened (a project without a folder has no log).
bool begin_clear_entry(StreamFile& f, const std::wstring& folder, const std::string& id) {
    if (folder.empty()) return false;
    if (!f.OpenAppend(join_path(folder, kClearChecks).c_str())) return false;
    std::string text = f.GetSize() > 0 ? "\n" : "";
    text += local_time_text() + ";" + id + ";";
    append_text(f, text);
    return true;
}
}  // namespace

Ret ProjectAnalyser::ClearChecks(std::uint32_t parentId, std::uint32_t id) {
    StreamFile f;
    if (!begin_clear_entry(f, HasFolder() ? ProjectFolder() : std::wstring(), std::to_string(id))) return Write;
    CleanOptions o;
    o.clearChecks = true;
    const Ret r = CleanItem(parentId, id, o);
    append_text(f, r == NoError ? "ok" : "err");
    f.Close();
    return r;
}

Ret ProjectAnalyser::ClearChecksAll() {
    StreamFile f;
    if (!begin_clear_entry(f, HasFolder() ? ProjectFolder() : std::wstring(), "-")) return Write;
    CleanOptions o;
    o.clearChecks = true;
    CleanRange(0, items_.size(), o);
    append_text(f, "ok");
    f.Close();
    return NoError;
}

// --- rebuilding and dumping

Ret ProjectAnalyser::RebuildFromData() {
    // The listings below delete leftovers: never in a folder that is not the project's.
    if (parentFolder.empty() || name.empty()) return FileNotSpecified;
    const std::wstring folder = ProjectFolder();
    auto* root = new CellRecord();
    MakeDefaultPlaceCell(*root);
    root->SetName(host::to_utf8(name).c_str(), 65001);
    Append(root);
    std::vector<FindData> files;
    list_files_cleanup(files, ProjectDataDir(folder), L"*");
    for (const FindData& entry : files) {
        if (find_data_is_dir(entry)) continue;
        StreamFileBuffered file;
        if (!file.OpenRead(join_path(ProjectDataDir(folder), entry.cFileName).c_str())) continue;
        RecordHeader header;
        DataCellTypeParam definition;
        if (!read_first_record_head(file, header, definition)) continue;
        auto* item = new CellRecord();
        MakeDefaultMeasCell(*item);
        item->id = static_cast<std::uint32_t>(header.GetCellId());
        item->parentId = root->id;
        item->payload.measurement.definition = definition;
        Append(item);
    }
    std::vector<FindData> dirs;
    list_valid_subdirs(dirs, ProjectRecordsDir(folder), nullptr, L"*");
    for (const FindData& entry : dirs) {
        const std::wstring dirName = entry.cFileName;
        const std::size_t us = dirName.rfind(L'_');
        if (us == std::wstring::npos) continue;
        const unsigned long number = std::wcstoul(dirName.c_str() + us + 1, nullptr, 10);
        if (number == 0) continue;
        const std::wstring recordsDir = join_path(ProjectRecordsDir(folder), dirName);
        std::vector<FindData> recordings;
        list_dir(recordings, recordsDir, L"*");
        for (const FindData& rec : recordings) {
            const std::wstring recName = rec.cFileName;
            if (!find_data_is_dir(rec) || recName == L"." || recName == L"..") continue;
            ProjectRecorder recorder;
            if (recorder.Open(recordsDir, recName) != NoError) continue;
            auto* item = new CellRecord();
            MakeDefaultMeasCell(*item);
            item->id = static_cast<std::uint32_t>(number);
            item->parentId = root->id;
            DataCellTypeParam& d = item->payload.measurement.definition;
            d.type = 25;
            d.ResetParamBlock(25);
            d.params.record.format = recorder.format.format;
            d.params.record.tacho = recorder.format.settings;
            Append(item);
            break;
        }
    }
    const Ret r = Save();
    Clear();
    return r;
}

void ProjectAnalyser::DumpScript() {
    if (parentFolder.empty() || name.empty()) return;
    std::FILE* f = open_text_write(join_path(ProjectFolder(), kDump));
    if (f == nullptr) return;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const CellRecord& c = *items_[i];
        char display[99] = {};
        CellDisplayName(c, display, sizeof display, true);
        std::fprintf(f, "%2d", static_cast<int>(i));
        for (std::uint32_t k = 0; k < c.payload.kind && k < 3; ++k) std::fputs("     ", f);
        const int valid = c.GetKind() == Measurement ? c.payload.measurement.valid : 1;
        std::fprintf(f, "%.*s, id: %5u, cell id: %5u, parent: %5u, valid: %d, flags: %d, %s\n",
                     static_cast<int>(kCellNameSize), c.name, c.id, c.cellId, c.parentId, valid,
                     SubtreeStatus(c.id), display);
    }
    close_text(f);
}

// --- projects by folder

Ret create_analyser_project(const std::wstring& parentFolder, const std::wstring& name, const CellRecord& root) {
    // Built beside its place and renamed into it whole: a listed project always has its script.
    return make_dir_whole(join_path(parentFolder, name), [&](const std::wstring& fresh) {
        ProjectAnalyser project;
        project.parentFolder = parentFolder;
        project.name = file_name_of(fresh);
        project.AddCopy(&root, root.id);
        const Ret r = project.Save();
        project.Close();
        return r;
    });
}

Ret copy_analyser_project(const std::wstring& parentFolder, const std::wstring& newName, const std::wstring& oldName) {
    ProjectAnalyser source;
    const Ret opened = source.Open(parentFolder, oldName, true);
    if (opened != NoError) return opened;
    const Ret r = make_dir_whole(join_path(parentFolder, newName), [&](const std::wstring& fresh) {
        StreamFileBuffered file;
        if (!file.Create(join_path(fresh, kScript).c_str()) || !write_header(file))
            return file.error != NoError ? file.error : Write;
        for (const CellRecord* item : source.Items()) {
            if (is_temporary(*item)) continue;
            CellRecord copy(*item);
            copy.tagA = 0;
            copy.cellId = 0;
            if (copy.GetKind() == Measurement) {
                copy.payload.measurement.preferredReference.reset();
                copy.payload.measurement.fallbackReference.reset();
            }
            if (!copy.Write(file)) return file.error != NoError ? file.error : Write;
        }
        if (file.Flush() != 0 || !file.Close()) return Write;
        const std::wstring extras = join_path(source.ProjectFolder(), kExtras);
        if (file_exists(extras) && !copy_file(nullptr, extras, join_path(fresh, kExtras), false, nullptr)) return Write;
        return NoError;
    });
    source.Close();
    return r;
}

Ret clear_analyser_project_data(const std::wstring& parentFolder, const std::wstring& name) {
    ProjectAnalyser p;
    if (p.Open(parentFolder, name, false) != NoError) return NoError;
    // A reset or a save that fails is the caller's to show: the data may still be there.
    Ret r = p.ResetAll(true, false);
    if (p.IsModified()) {
        const Ret saved = p.Save();
        if (r == NoError) r = saved;
    }
    if (p.ExtrasModified()) {
        const Ret saved = p.SaveExtras();
        if (r == NoError) r = saved;
    }
    p.Close();
    return r;
}

Ret clear_project_checks(const std::wstring& parentFolder, const std::wstring& name) {
    ProjectAnalyser p;
    if (p.Open(parentFolder, name, false) != NoError) return NoError;
    // A check log that cannot be written resets nothing: the caller hears of it.
    const Ret r = p.ClearChecksAll();
    if (p.IsModified()) p.Save();
    p.Close();
    return r;
}

bool read_project_info(const std::wstring& folder, ProjectSummary& summary) {
    StreamFileBuffered file;
    if (!file.OpenRead(join_path(folder, kInfo).c_str())) return false;
    std::uint32_t head[2] = {0, 0};
    if (!file.Read(head, sizeof head) || head[0] != kInfoMagic || head[1] != kInfoVersion) return false;
    ProjectSummary s;
    if (!s.Read(file)) return false;
    summary = s;
    return true;
}

bool write_project_info(Stream& stream, ProjectSummary& summary) {
    const std::uint32_t head[2] = {kInfoMagic, kInfoVersion};
    return stream.Write(head, sizeof head) && summary.Write(stream);
}

bool write_project_info(const std::wstring& folder, ProjectSummary& summary) {
    StreamFileBuffered file;
    if (!file.Create(join_path(folder, kInfo).c_str())) return false;
    const bool ok = write_project_info(file, summary);
    return file.Close() && ok;
}

void read_project_summary(const std::wstring& parentFolder, const std::wstring& name, ProjectSummary& summary) {
    summary = ProjectSummary::Default();
    const std::wstring folder = join_path(parentFolder, name);
    if (!is_directory(folder)) return;
    if (read_project_info(folder, summary)) return;
    summary = ProjectSummary::Default();
    StreamFileBuffered file;
    if (open_script(file, join_path(folder, kScript)) != NoError) return;
    CellRecord record;
    if (record.Read(file)) summary.kind = record.payload.kind;
    summary.flags = 0;
    if (project_folder_has_data(parentFolder, name)) {
        ProjectSummaryFlags flags;
        flags.Add(record);
        CellRecord next;
        while (next.Read(file)) flags.Add(next);
        summary.flags = flags.Get();
    }
    file.Close();
    write_project_info(folder, summary);
}

bool read_project_root_in(const std::wstring& folder, CellRecord& record) {
    StreamFileBuffered file;
    if (open_script(file, join_path(folder, kScript)) != NoError) return false;
    return record.Read(file);
}

bool read_project_root(const std::wstring& parentFolder, const std::wstring& name, CellRecord& record) {
    return read_project_root_in(join_path(parentFolder, name), record);
}

std::uint32_t project_root_kind(const std::wstring& parentFolder, const std::wstring& name) {
    CellRecord root;
    return read_project_root(parentFolder, name, root) ? root.payload.kind : static_cast<std::uint32_t>(Measurement);
}

bool project_is_tree(const std::wstring& parentFolder, const std::wstring& name) {
    CellRecord root;
    return read_project_root(parentFolder, name, root) && root.payload.kind < 2;
}

bool project_root_has_notices(const std::wstring& parentFolder, const std::wstring& name) {
    CellRecord root;
    return read_project_root(parentFolder, name, root) &&
           file_exists(NoticesFileInNoticesDir(join_path(parentFolder, name), root.id));
}

bool is_date_folder_name(const std::wstring& text) {
    // All six numbers read; the trend folders add their milliseconds as a seventh.
    int v[6];
    const std::string narrow = host::to_utf8(text);
    return std::sscanf(narrow.c_str(), "%d_%d_%d_%d_%d_%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6;
}

bool project_folder_has_data(const std::wstring& parentFolder, const std::wstring& name) {
    const std::wstring folder = join_path(parentFolder, name);
    for (const wchar_t* sub : {L"data", L"records", L"images"})
        if (is_directory(join_path(folder, sub))) return true;
    std::vector<FindData> entries;
    list_dir(entries, folder, L"*");
    for (const FindData& e : entries)
        if (find_data_is_dir(e) && is_date_folder_name(e.cFileName)) return true;
    return false;
}

}  // namespace k2210
