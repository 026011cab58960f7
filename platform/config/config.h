// The in-memory image of one INI-style settings file: ordered sections of
// ordered key/value texts, typed getters and setters, re-read only when the
// file changed on disk and written only when a value changed.
//
// File as written: FF FE, then UTF-16LE lines "[name]" and "key=value", each
// ended by CR LF, nothing else. A save never leaves a half-written file: the
// text goes to "<file>.tmp", is flushed to the disk, the previous file is kept
// as "<file>.bck", and the new one is renamed over the file.
//
// A file found damaged when it is loaded (config_file_text.h) is logged and
// copied aside as "<file>.damaged" before anything else happens, and what
// could be read of it is loaded. A file that could not be read, or whose
// damaged bytes could not be copied aside, is never saved over.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/time.h"
#include "host/win_types.h"

namespace Tools {

// One trimmed line of a settings file as the reader takes it. A header is
// "[" name "]" (the name trimmed; an empty one stops the loading of entries
// until the next header); an entry is key "=" value, cut at the first "="
// and both sides trimmed; a line holding CR, LF, U+2028 or U+2029 inside is
// neither. These are the lines that the expressions ^\[(.*?)\]$ and
// ^(.*?)=(.*?)$ accept, found in one pass without recursion, so that a line
// of any length is read.
struct ConfigLine {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    std::wstring name;   // the section name, or the key
    std::wstring value;  // the entry's value
};
ConfigLine parse_config_line(const std::wstring& line);

class Config {
public:
    struct SectionData {
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        std::map<std::wstring, std::size_t> index;
    };

    explicit Config(std::wstring path);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Re-reads the file when its last-write time changed.
    void Load();
    // Writes the file when dirty; true when nothing needed writing or the
    // write succeeded. A failure is logged and leaves the image dirty.
    bool Save();
    // False while the file on disk failed to load and no copy of it could be
    // set aside: then nothing may replace it.
    bool SafeToReplace() const { return !unkept_damage_; }
    // What was wrong with the file at the last load; empty for a sound one.
    const std::wstring& Damage() const { return damage_; }
    // Makes the next Save write the file even though no value changed (to
    // write a damaged file anew).
    void MarkDirty() { dirty_ = true; }
    // For a file that holds a secret: it, its backup and a damaged copy kept
    // aside are their owner's alone (0600), those on the disk at once and
    // every file a later save writes.
    void SetOwnerOnly();
    bool OwnerOnly() const { return owner_only_; }

    void SetSection(const std::wstring& name) { current_ = name; }
    const std::wstring& CurrentSection() const { return current_; }
    // Finds or appends (without marking dirty).
    SectionData& Section(const std::wstring& name);
    std::wstring& Value(const std::wstring& section, const std::wstring& key);
    // The stored value, else the default; never creates anything, never throws.
    std::wstring Find(const std::wstring& section, const std::wstring& key, const std::wstring& def) const;
    // Stores the text (creating section and key); dirty only when it changed.
    void SetValue(const std::wstring& section, const std::wstring& key, const std::wstring& text);
    // Drop a key or a whole section (header included), so that the next save
    // writes the file without them; dirty only when something was there.
    void RemoveKey(const std::wstring& section, const std::wstring& key);
    void RemoveSection(const std::wstring& section);

    BYTE GetByte(const std::wstring& section, const std::wstring& key, BYTE def) const;
    WORD GetUShort(const std::wstring& section, const std::wstring& key, WORD def) const;
    int GetInt(const std::wstring& section, const std::wstring& key, int def) const;
    UINT GetUInt(const std::wstring& section, const std::wstring& key, UINT def) const;
    // At most 31; the default is returned unchanged.
    UINT GetClampedUInt(const std::wstring& section, const std::wstring& key, UINT def) const;
    UINT GetUIntMax31(const std::wstring& section, const std::wstring& key, UINT def) const {
        return GetClampedUInt(section, key, def);
    }
    float GetFloat(const std::wstring& section, const std::wstring& key, float def) const;
    double GetDouble(const std::wstring& section, const std::wstring& key, double def) const;
    // "1", "on", "true" / "0", "off", "false" in any case; else the default.
    bool GetBool(const std::wstring& section, const std::wstring& key, bool def) const;

    void SetInt(const std::wstring& section, const std::wstring& key, int value);
    void SetUInt(const std::wstring& section, const std::wstring& key, UINT value);
    void SetFloat(const std::wstring& section, const std::wstring& key, float value);
    void SetDouble(const std::wstring& section, const std::wstring& key, double value);

    // Current-section forms: `value` holds the default on entry, the result on return.
    void Read(const std::wstring& key, BYTE& value) const;
    void Read(const std::wstring& key, WORD& value) const;
    void Read(const std::wstring& key, int& value) const;
    void Read(const std::wstring& key, UINT& value) const;
    void Read(const std::wstring& key, float& value) const;
    void Read(const std::wstring& key, double& value) const;
    void Read(const std::wstring& key, bool& value) const;
    void GetString(const std::wstring& key, std::wstring& value) const;
    void Write(const std::wstring& key, BYTE value);
    void Write(const std::wstring& key, WORD value);
    void Write(const std::wstring& key, int value);
    void Write(const std::wstring& key, float value);
    void Write(const std::wstring& key, double value);
    void SetString(const std::wstring& key, const std::wstring& value);
    // Written "1" / "0".
    void SetBool(const std::wstring& key, bool value);

    // Parameter lists: any parameter type with GetKey, GetStoredText,
    // SetStoredText (throws on a bad text) and SetDefault.
    template <class P>
    void LoadParam(const std::shared_ptr<P>& param, bool reset_when_missing);
    template <class P>
    void LoadParams(const std::vector<std::shared_ptr<P>>& params, bool reset_when_missing) {
        for (const auto& p : params) LoadParam(p, reset_when_missing);
    }
    template <class P>
    void SaveParam(const std::shared_ptr<P>& param);
    template <class P>
    void SaveParams(const std::vector<std::shared_ptr<P>>& params) {
        for (const auto& p : params) SaveParam(p);
    }

    const std::wstring& Path() const { return path_; }
    bool IsDirty() const { return dirty_; }
    const std::vector<std::pair<std::wstring, SectionData>>& Sections() const { return sections_; }
    // The whole file text as Save writes it (without the mark).
    std::wstring BuildText() const;

private:
    const SectionData* FindSection(const std::wstring& name) const;
    // Copies the damaged file aside (logged); false when that failed.
    bool KeepDamagedFile();

    std::vector<std::pair<std::wstring, SectionData>> sections_;
    std::map<std::wstring, std::size_t> section_index_;
    std::wstring path_;
    std::wstring current_;
    FILETIME file_time_{};
    bool dirty_ = false;
    bool owner_only_ = false;
    // What was wrong with the file at the last load; empty for a sound one.
    std::wstring damage_;
    bool unkept_damage_ = false;
};

template <class P>
void Config::LoadParam(const std::shared_ptr<P>& param, bool reset_when_missing) {
    if (!param) return;
    try {
        std::wstring text;
        GetString(std::wstring(param->GetKey()), text);
        if (!text.empty()) {
            try {
                param->SetStoredText(text);
            } catch (...) {
                if (reset_when_missing) param->SetDefault();
            }
        } else if (reset_when_missing) {
            param->SetDefault();
        }
    } catch (...) {
        // A parameter that cannot even give its key keeps its value.
    }
}

template <class P>
void Config::SaveParam(const std::shared_ptr<P>& param) {
    if (!param) return;
    try {
        SetString(std::wstring(param->GetKey()), std::wstring(param->GetStoredText()));
    } catch (...) {
    }
}

}  // namespace Tools
