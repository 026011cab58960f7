#include "platform/config/config.h"

#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <fcntl.h>
#include <filesystem>
#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "host/cstring.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"
#include "platform/base/logger.h"
#include "platform/base/stream_file_text.h"
#include "platform/base/text_fragments.h"
#include "platform/config/config_file_text.h"
#include "platform/paths/app_paths.h"

namespace Tools {

namespace {

template <class T>
bool extract(const std::wstring& text, T& out) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    in.exceptions(std::ios::failbit | std::ios::badbit);
    try {
        T v{};
        in >> v;
        out = v;
        return true;
    } catch (const std::ios::failure&) {
        return false;
    }
}

std::wstring lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

std::wstring number_text(double v) {
    CString s;
    s.Format(L"%f", v);
    return s.str();
}

// Takes the group's and the others' access from a file that exists.
void restrict_to_owner(const std::wstring& path) {
    struct stat st {};
    const std::string native = host::native_path(path);
    if (::lstat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
        ::chmod(native.c_str(), st.st_mode & 0700);
}

// "<file>.bck" as the previous content: a hard link where the file system
// has them, else a copy. Best effort: the rename that follows is atomic anyway.
void keep_backup(const std::string& file, const std::string& backup) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    ::unlink(backup.c_str());
    if (::link(file.c_str(), backup.c_str()) == 0) return;
    std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing, ec);
}

// The characters that "." of an ECMAScript expression does not match.
bool is_line_break(wchar_t c) { return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029; }

}  // namespace

ConfigLine parse_config_line(const std::wstring& line) {
    ConfigLine out;
    for (wchar_t c : line)
        if (is_line_break(c)) return out;
    if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
        out.kind = ConfigLine::Kind::Section;
        out.name = trimmed_copy(line.substr(1, line.size() - 2));
        return out;
    }
    const std::size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) return out;
    out.kind = ConfigLine::Kind::Entry;
    out.name = trimmed_copy(line.substr(0, eq));
    out.value = trimmed_copy(line.substr(eq + 1));
    return out;
}

Config::Config(std::wstring path) : path_(std::move(path)) { Load(); }

Config::~Config() {
    try {
        Save();
    } catch (...) {
        // A destructor must not throw; Save already logged what it could.
    }
}

void Config::Load() {
    if (!file_changed_since(path_, file_time_)) return;
    const ConfigFileText file = read_config_file_text(path_);
    damage_ = file.damage;
    unkept_damage_ = false;
    if (!damage_.empty()) KeepDamagedFile();
    std::wstring section;
    for (const auto& raw : file.lines) {
        if (raw.unreadable) {
            // Perhaps a header: its entries must not land in the section before it.
            section.clear();
            continue;
        }
        ConfigLine line = parse_config_line(raw.text);
        if (line.kind == ConfigLine::Kind::Section) {
            section = std::move(line.name);
            // Created at its header, so that a saved empty section reloads too.
            if (!section.empty()) Section(section);
        } else if (line.kind == ConfigLine::Kind::Entry && !section.empty() && !line.name.empty()) {
            Value(section, line.name) = std::move(line.value);
        }
    }
    dirty_ = false;
}

void Config::SetOwnerOnly() {
    owner_only_ = true;
    if (path_.empty()) return;
    for (const wchar_t* suffix : {L"", L".bck", L".tmp"}) restrict_to_owner(path_ + suffix);
    // The damaged copies are numbered from the second on.
    for (int n = 1; n < 1000; ++n) {
        const std::wstring kept = path_ + L".damaged" + (n > 1 ? std::to_wstring(n) : std::wstring());
        if (!k2210::waccess_exists(kept)) break;
        restrict_to_owner(kept);
    }
}

bool Config::KeepDamagedFile() {
    const KeptFile kept = keep_damaged_file(path_);
    if (owner_only_) restrict_to_owner(kept.path);
    unkept_damage_ = kept.result == KeptFile::Result::Failed;
    if (kept.result == KeptFile::Result::Copied)
        main_log().Log(0, L"Settings file %s is damaged: %s. Kept as %s; what could be read is loaded", path_,
                       damage_, kept.path);
    else if (unkept_damage_)
        main_log().Log(0, L"Settings file %s is damaged: %s. It could not be kept as %s and is not saved over",
                       path_, damage_, kept.path);
    return !unkept_damage_;
}

std::wstring Config::BuildText() const {
    std::wstring text;
    for (const auto& [name, sec] : sections_) {
        text += L"[" + name + L"]\r\n";
        for (const auto& [key, value] : sec.entries) text += key + L"=" + value + L"\r\n";
    }
    return text;
}

bool Config::Save() {
    if (!dirty_) return true;
    if (unkept_damage_ && !KeepDamagedFile()) return false;
    const std::wstring tmp = path_ + L".tmp";
    const std::string native = host::native_path(path_);
    const std::string native_tmp = host::native_path(tmp);
    auto fail = [&](const wchar_t* step, int code) {
        main_log().Log(0, L"Error while saving settings file %s (%s): %d, %s", path_, step, code,
                       win32_error_text(GetLastError()));
        ::unlink(native_tmp.c_str());
        return false;
    };
    {
        StreamFileText f;
        if (!f.Create(tmp.c_str(), 0)) return fail(L"create", f.LastError());
        // Before a byte of the text is in it.
        if (owner_only_ && ::chmod(native_tmp.c_str(), 0600) != 0) {
            host::set_last_error_from_errno();
            return fail(L"mode", k2210::Write);
        }
        if (!f.WriteAll(BuildText())) return fail(L"write", f.LastError());
        if (!f.Commit()) return fail(L"flush", k2210::Write);
        f.Close();
    }
    keep_backup(native, host::native_path(path_ + L".bck"));
    if (owner_only_) restrict_to_owner(path_ + L".bck");
    if (std::rename(native_tmp.c_str(), native.c_str()) != 0) {
        host::set_last_error_from_errno();
        return fail(L"rename", k2210::Write);
    }
    k2210::sync_dir(k2210::parent_path(path_));  // the renamed entry is durable too
    dirty_ = false;
    return true;
}

const Config::SectionData* Config::FindSection(const std::wstring& name) const {
    const auto it = section_index_.find(name);
    return it == section_index_.end() ? nullptr : &sections_[it->second].second;
}

Config::SectionData& Config::Section(const std::wstring& name) {
    const auto it = section_index_.find(name);
    if (it != section_index_.end()) return sections_[it->second].second;
    section_index_.emplace(name, sections_.size());
    sections_.emplace_back(name, SectionData{});
    return sections_.back().second;
}

std::wstring& Config::Value(const std::wstring& section, const std::wstring& key) {
    SectionData& s = Section(section);
    const auto it = s.index.find(key);
    if (it != s.index.end()) return s.entries[it->second].second;
    s.index.emplace(key, s.entries.size());
    s.entries.emplace_back(key, std::wstring());
    return s.entries.back().second;
}

std::wstring Config::Find(const std::wstring& section, const std::wstring& key, const std::wstring& def) const {
    const SectionData* s = FindSection(section);
    if (!s) return def;
    const auto it = s->index.find(key);
    return it == s->index.end() ? def : s->entries[it->second].second;
}

void Config::SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& text) {
    std::wstring& v = Value(section, key);
    if (v == text) return;
    v = text;
    dirty_ = true;
}

void Config::RemoveKey(const std::wstring& section, const std::wstring& key) {
    const auto sit = section_index_.find(section);
    if (sit == section_index_.end()) return;
    SectionData& data = sections_[sit->second].second;
    const auto it = data.index.find(key);
    if (it == data.index.end()) return;
    data.entries.erase(data.entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    data.index.clear();
    for (std::size_t i = 0; i < data.entries.size(); ++i) data.index.emplace(data.entries[i].first, i);
    dirty_ = true;
}

void Config::RemoveSection(const std::wstring& section) {
    const auto sit = section_index_.find(section);
    if (sit == section_index_.end()) return;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(sit->second));
    section_index_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) section_index_.emplace(sections_[i].first, i);
    dirty_ = true;
}

BYTE Config::GetByte(const std::wstring& section, const std::wstring& key, BYTE def) const {
    std::int32_t v = 0;
    return extract(Find(section, key, L""), v) ? static_cast<BYTE>(v & 0xFF) : def;
}

WORD Config::GetUShort(const std::wstring& section, const std::wstring& key, WORD def) const {
    unsigned short v = 0;
    return extract(Find(section, key, L""), v) ? v : def;
}

int Config::GetInt(const std::wstring& section, const std::wstring& key, int def) const {
    int v = 0;
    return extract(Find(section, key, L""), v) ? v : def;
}

UINT Config::GetUInt(const std::wstring& section, const std::wstring& key, UINT def) const {
    unsigned int v = 0;
    return extract(Find(section, key, L""), v) ? v : def;
}

UINT Config::GetClampedUInt(const std::wstring& section, const std::wstring& key, UINT def) const {
    unsigned int v = 0;
    return extract(Find(section, key, L""), v) ? std::min(v, 31u) : def;
}

float Config::GetFloat(const std::wstring& section, const std::wstring& key, float def) const {
    float v = 0;
    return extract(Find(section, key, L""), v) ? v : def;
}

double Config::GetDouble(const std::wstring& section, const std::wstring& key, double def) const {
    double v = 0;
    return extract(Find(section, key, L""), v) ? v : def;
}

bool Config::GetBool(const std::wstring& section, const std::wstring& key, bool def) const {
    const std::wstring t = lower(Find(section, key, L""));
    if (t == L"1" || t == L"on" || t == L"true") return true;
    if (t == L"0" || t == L"off" || t == L"false") return false;
    return def;
}

void Config::SetInt(const std::wstring& section, const std::wstring& key, int value) {
    SetValue(section, key, std::to_wstring(value));
}
void Config::SetUInt(const std::wstring& section, const std::wstring& key, UINT value) {
    SetValue(section, key, std::to_wstring(value));
}
void Config::SetFloat(const std::wstring& section, const std::wstring& key, float value) {
    SetValue(section, key, number_text(static_cast<double>(value)));
}
void Config::SetDouble(const std::wstring& section, const std::wstring& key, double value) {
    SetValue(section, key, number_text(value));
}

void Config::Read(const std::wstring& key, BYTE& value) const { value = GetByte(current_, key, value); }
void Config::Read(const std::wstring& key, WORD& value) const { value = GetUShort(current_, key, value); }
void Config::Read(const std::wstring& key, int& value) const { value = GetInt(current_, key, value); }
void Config::Read(const std::wstring& key, UINT& value) const { value = GetUInt(current_, key, value); }
void Config::Read(const std::wstring& key, float& value) const { value = GetFloat(current_, key, value); }
void Config::Read(const std::wstring& key, double& value) const { value = GetDouble(current_, key, value); }
void Config::Read(const std::wstring& key, bool& value) const { value = GetBool(current_, key, value); }
void Config::GetString(const std::wstring& key, std::wstring& value) const { value = Find(current_, key, value); }

void Config::Write(const std::wstring& key, BYTE value) { SetValue(current_, key, std::to_wstring(value)); }
void Config::Write(const std::wstring& key, WORD value) { SetValue(current_, key, std::to_wstring(value)); }
void Config::Write(const std::wstring& key, int value) { SetInt(current_, key, value); }
void Config::Write(const std::wstring& key, float value) { SetFloat(current_, key, value); }
void Config::Write(const std::wstring& key, double value) { SetDouble(current_, key, value); }
void Config::SetString(const std::wstring& key, const std::wstring& value) { SetValue(current_, key, value); }
void Config::SetBool(const std::wstring& key, bool value) { SetValue(current_, key, value ? L"1" : L"0"); }

}  // namespace Tools
