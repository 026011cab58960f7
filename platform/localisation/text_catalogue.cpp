#include "platform/localisation/text_catalogue.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <map>
#include <string_view>

#include "host/codepage.h"
#include "host/file_io.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"

namespace k2210 {

namespace {

constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

template <class... A>
CString fmt(const wchar_t* format, const A&... args) {
    CString out;
    out.Format(format, args...);
    return out;
}


// Lines of a decoded file, as a C library line reader hands them out: up to
// and including the line feed, at most kMaxLineChars characters per chunk.
class LineSource {
public:
    explicit LineSource(std::wstring text) : text_(std::move(text)) {}

    // False at the end of the text. `cut` is set on the first chunk of a
    // line that stops at the length limit rather than at a line feed.
    bool Next(CString& line, bool& cut) {
        if (pos_ >= text_.size()) return false;
        if (!continuing_) ++number_;
        std::size_t end = pos_;
        const std::size_t limit = pos_ + static_cast<std::size_t>(TextCatalogue::kMaxLineChars);
        while (end < text_.size() && end < limit) {
            if (text_[end++] == L'\n') break;
        }
        const bool stoppedAtLimit = end == limit && text_[end - 1] != L'\n' && end < text_.size();
        cut = stoppedAtLimit && !continuing_;
        continuing_ = stoppedAtLimit;
        line = CString(std::wstring_view(text_).substr(pos_, end - pos_));
        pos_ = end;
        return true;
    }
    // The number of the line (not chunk) last read, from 1.
    int Number() const { return number_; }

private:
    std::wstring text_;
    std::size_t pos_ = 0;
    int number_ = 0;
    bool continuing_ = false;
};

bool read_trimmed(LineSource& src, CString& line, const std::function<void(const CString&)>& report) {
    bool cut = false;
    if (!src.Next(line, cut)) return false;
    if (cut) report(fmt(L"line %d is longer than %d characters and is read in chunks", src.Number(), TextCatalogue::kMaxLineChars));
    line.Trim();
    return true;
}

std::wstring with_escaped_breaks(const CString& text) {
    std::wstring out;
    out.reserve(static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'\n') out += L"\\n";
        else out += text[i];
    }
    return out;
}

CString with_line_breaks(const CString& value) {
    std::wstring out;
    const int n = value.GetLength();
    for (int i = 0; i < n; ++i) {
        if (value[i] == L'\\' && i + 1 < n && value[i + 1] == L'n') {
            out += L'\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return CString(out);
}

std::wstring format_conversion_token(const wchar_t*& p) {
    // p points after '%'. Returns the token, or empty when no conversion starts here.
    const wchar_t* q = p;
    std::wstring token;
    while (*q && std::wcschr(L"-+ #0", *q)) ++q;
    if (*q == L'*') { token += L'*'; ++q; }
    else while (std::iswdigit(*q)) ++q;
    if (*q == L'.') {
        ++q;
        if (*q == L'*') { token += L'*'; ++q; }
        else while (std::iswdigit(*q)) ++q;
    }
    // Length modifiers, the Windows ones included.
    std::wstring length;
    if (std::wcsncmp(q, L"I64", 3) == 0) { length = L"ll"; q += 3; }
    else if (std::wcsncmp(q, L"I32", 3) == 0) { q += 3; }
    else if (*q == L'I') { length = L"z"; ++q; }
    else {
        while (*q && std::wcschr(L"hlLqjzt", *q)) length += *q++;
        if (length == L"L" || length == L"q") length = L"ll";
        if (length == L"j" || length == L"t") length = L"z";
        // Short ones are promoted to int, and long is 32 bits under the
        // Windows rules: all three take the same argument as none.
        if (length == L"h" || length == L"hh" || length == L"l") length.clear();
    }
    if (!*q || !std::wcschr(L"diouxXcCsSfFeEgGaApnZ", *q)) return {};
    wchar_t conv = *q;
    switch (conv) {
    case L'i': conv = L'd'; break;
    case L'X': case L'o': conv = L'x'; break;
    case L'F': case L'e': case L'E': case L'g': case L'G': case L'a': case L'A': conv = L'f'; break;
    case L'C': conv = L'c'; break;
    case L'S': case L'Z': conv = L's'; break;
    default: break;
    }
    if (conv == L'f' || conv == L's' || conv == L'c') length.clear();
    token += length;
    token += conv;
    p = q + 1;
    return token;
}

}  // namespace

// ---------------------------------------------------------------- helpers

int count_occurrences(const wchar_t* text, const wchar_t* pattern) {
    if (!text || !pattern || !*pattern) return 0;
    int count = 0;
    for (const wchar_t* p = std::wcsstr(text, pattern); p; p = std::wcsstr(p + 1, pattern)) ++count;
    return count;
}

std::vector<std::wstring> format_conversions(const wchar_t* text) {
    std::vector<std::wstring> out;
    if (!text) return out;
    for (const wchar_t* p = text; *p;) {
        if (*p != L'%') { ++p; continue; }
        ++p;
        if (*p == L'%') { ++p; continue; }
        std::wstring token = format_conversion_token(p);
        if (!token.empty()) out.push_back(token);
    }
    return out;
}

std::vector<std::string> posix_locale_candidates(const CString& localeName) {
    // Language names as the language files give them, to POSIX language_TERRITORY.
    static const std::map<std::wstring, const char*> kLanguages = {
        {L"english", "en_US"},    {L"czech", "cs_CZ"},     {L"slovak", "sk_SK"},      {L"german", "de_DE"},
        {L"french", "fr_FR"},     {L"spanish", "es_ES"},   {L"italian", "it_IT"},     {L"polish", "pl_PL"},
        {L"russian", "ru_RU"},    {L"portuguese", "pt_PT"}, {L"hungarian", "hu_HU"},  {L"dutch", "nl_NL"},
        {L"swedish", "sv_SE"},    {L"finnish", "fi_FI"},   {L"danish", "da_DK"},      {L"norwegian", "nb_NO"},
        {L"turkish", "tr_TR"},    {L"romanian", "ro_RO"},  {L"ukrainian", "uk_UA"},   {L"slovenian", "sl_SI"},
        {L"croatian", "hr_HR"},   {L"serbian", "sr_RS"},   {L"bulgarian", "bg_BG"},   {L"greek", "el_GR"},
        {L"chinese", "zh_CN"},    {L"japanese", "ja_JP"},  {L"korean", "ko_KR"},      {L"thai", "th_TH"},
        {L"indonesian", "id_ID"}, {L"vietnamese", "vi_VN"}, {L"lithuanian", "lt_LT"}, {L"latvian", "lv_LV"},
        {L"estonian", "et_EE"},   {L"hebrew", "he_IL"},    {L"arabic", "ar_SA"},      {L"hindi", "hi_IN"},
    };
    std::vector<std::string> out;
    CString name = localeName;
    name.Trim();
    // "Czech_Czech Republic.1250" and "Czech" both name the language first.
    std::wstring language(name.GetString());
    const std::size_t cut = language.find_first_of(L"_.");
    if (cut != std::wstring::npos) language.resize(cut);
    for (wchar_t& c : language) c = static_cast<wchar_t>(std::towlower(c));
    auto it = kLanguages.find(language);
    if (it != kLanguages.end()) {
        out.push_back(std::string(it->second) + ".UTF-8");
        out.push_back(std::string(it->second) + ".utf8");
        out.push_back(it->second);
        // Where no English locale is installed, the C library's own one is English.
        if (language == L"english") {
            out.push_back("C.UTF-8");
            out.push_back("C");
        }
    }
    // A POSIX name given as it is ("de_DE.UTF-8").
    if (!name.IsEmpty() && name.Find(L' ') < 0) out.push_back(host::to_utf8(name.view()));
    return out;
}

// ---------------------------------------------------------------- catalogue

TextCatalogue& text_catalogue() {
    static TextCatalogue catalogue;
    return catalogue;
}

KeyLabelMap& key_label_map() {
    static KeyLabelMap map;
    return map;
}

void KeyLabelMap::Set(const std::string& name, CString* text) {
    map_[name] = text;
}

const CString* KeyLabelMap::Find(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second;
}

CString KeyLabelMap::Get(const std::string& name) const {
    if (const CString* text = Find(name)) return *text;
    if (host::is_valid_utf8(name)) return CString(host::from_utf8(name).c_str());
    const int n = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
    return CString(wide.c_str());
}

void TextCatalogue::AddSection(TextSection* section) {
    if (!section || !section->Name() || !*section->Name()) return;
    for (TextSection* s : sections_) {
        if (std::wcscmp(s->Name(), section->Name()) == 0) return;
    }
    sections_.push_back(section);
    ++registeredCount_;
}

void TextCatalogue::RegisterSections() {
    for (TextSection* s : catalogue_sections()) AddSection(s);

    struct Label {
        const char* name;
        TextSection* section;
        const wchar_t* key;
    };
    TextSection* limits = &limits_texts();
    TextSection* iso = &iso_settings_dlg_texts();
    const Label labels[] = {
        {"limits", limits, L"Limits"},
        {"type", limits, L"Type"},
        {"tarvel", limits, L"TypeTarvel"},
        {"iso10816", limits, L"TypeIso20816"},
        {"user", limits, L"TypeUser"},
        {"none", limits, L"TypeNone"},
        {"coef", limits, L"LimitsMultiplier"},
        {"alarm_ids", limits, L"Alarm"},
        {"lim_vals", limits, L"LimitValue"},
        {"lim_unit", &meas_dlg_texts(), L"Unit"},
        {"mach_grp", iso, L"Group"},
        {"mach_fnd", iso, L"Foundation"},
        {"rigid", iso, L"FoundationRigid"},
        {"flexible", iso, L"FoundationFlexible"},
        {"add_limit", limits, L"AddLimitValue"},
        {"delete_limit", limits, L"delete"},
        {"edit_limit", limits, L"edit"},
        {"Ok", limits, L"Ok"},
        {"Warning", limits, L"Warning"},
        {"Alert", limits, L"Alert"},
        {"Danger", limits, L"Danger"},
        {"MsgNotSortLimits", limits, L"MsgNotSortLimits"},
        {"MsgIsoSelGrpWrn", limits, L"MsgIsoSelGrpWrn"},
        {"invalid_value", &messages_texts(), L"InvalidValue"},
        {"null_value", &messages_texts(), L"InvalidValue"},
    };
    for (const Label& l : labels) {
        if (TextEntry* e = l.section->Find(l.key)) key_label_map().Set(l.name, e->target);
    }
}

void TextCatalogue::ResetDefaults() {
    for (TextSection* s : sections_) s->ResetDefaults();
}

bool TextCatalogue::HasUntranslated() const {
    for (const TextSection* s : sections_) {
        if (s->HasUntranslated()) return true;
    }
    return false;
}

void TextCatalogue::Report(const CString& problem) {
    problems_.push_back(problem);
    main_log().Log(0, L"Language file: %s", problem);
}

bool TextCatalogue::Load(const wchar_t* languagePath, const wchar_t* brandPath) {
    ResetDefaults();
    std::vector<CString> problems;
    const bool differs = LoadFile(languagePath);
    if (!brandPath || !*brandPath) return differs;
    if (differs) return true;
    problems = problems_;
    const bool brandDiffers = LoadFile(brandPath);
    problems.insert(problems.end(), problems_.begin(), problems_.end());
    problems_ = std::move(problems);
    return brandDiffers;
}

namespace {

// Reads the whole file; false when it cannot be opened or read.
bool read_file_bytes(const wchar_t* path, std::string& bytes, CString& error) {
    std::FILE* f = path ? host::open_stream(path, "rb") : nullptr;
    if (!f) return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.append(buffer, n);
        if (bytes.size() > kMaxFileBytes) {
            error.Format(L"file is larger than %d bytes; the rest is not read", static_cast<int>(kMaxFileBytes));
            bytes.resize(kMaxFileBytes);
            break;
        }
    }
    if (std::ferror(f) && error.IsEmpty()) error = L"read error; only the part before it is used";
    std::fclose(f);
    return true;
}

}  // namespace

bool TextCatalogue::LoadFile(const wchar_t* path) {
    problems_.clear();
    std::string bytes;
    CString readError;
    if (!read_file_bytes(path, bytes, readError)) return false;
    if (!readError.IsEmpty()) Report(readError);

    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        if (bytes.size() % 2) Report(L"odd number of bytes; the last byte is ignored");
        text = host::from_utf16le_bytes(std::string_view(bytes).substr(2));
    } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF) {
        Report(L"big-endian byte order; read as such");
        if (bytes.size() % 2) Report(L"odd number of bytes; the last byte is ignored");
        text = host::from_utf16be_bytes(std::string_view(bytes).substr(2));
    } else if (!bytes.empty() && bytes.find('\0') == std::string::npos) {
        Report(L"no byte-order mark and no UTF-16 text; read as UTF-8");
        text = host::from_utf8(bytes);
    } else {
        if (!bytes.empty()) Report(L"no byte-order mark; read as UTF-16LE");
        if (bytes.size() % 2) Report(L"odd number of bytes; the last byte is ignored");
        text = host::from_utf16le_bytes(bytes);
    }
    // A NUL would end a text early wherever it is used as a C string.
    if (text.find(L'\0') != std::wstring::npos) {
        Report(L"NUL characters removed");
        std::erase(text, L'\0');
    }

    LineSource src(std::move(text));
    auto report = [this](const CString& p) { Report(p); };
    bool differs = false;
    std::size_t cursor = 0;
    CString line;
    while (read_trimmed(src, line, report)) {
        const int open = line.Find(L'[');
        if (line.IsEmpty() || open < 0) continue;
        const int close = line.Find(L']', open + 1);
        if (close < 0 || close == open + 1) continue;
        const CString name = line.Mid(open + 1, close - open - 1);

        TextSection* section = nullptr;
        if (cursor < sections_.size() && name == sections_[cursor]->Name()) {
            section = sections_[cursor];
            ++cursor;
        } else {
            differs = true;
            cursor = sections_.size();
            for (std::size_t i = 0; i < sections_.size(); ++i) {
                if (name == sections_[i]->Name()) {
                    section = sections_[i];
                    cursor = i + 1;
                    break;
                }
            }
            if (!section) {
                Report(fmt(L"unknown section \"%s\" (line %d) is skipped", name, src.Number()));
                continue;
            }
        }

        // The section's lines: entry lines in registration order up to an empty line.
        std::size_t k = 0;
        bool sectionDiffers = false;
        const std::vector<TextEntry>& entries = section->Entries();
        while (read_trimmed(src, line, report)) {
            if (line.IsEmpty()) break;
            const int eq = line.Find(L'=');
            if (eq <= 0) {
                sectionDiffers = true;
                Report(fmt(L"line %d ends section \"%s\" early: no \"key=value\"", src.Number(), name));
                break;
            }
            CString key = line.Left(eq);
            key.Trim();
            const CString raw = line.Mid(eq + 1);
            std::size_t hit = entries.size();
            if (k < entries.size() && key == entries[k].key) {
                hit = k;
            } else {
                sectionDiffers = true;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (key == entries[i].key) { hit = i; break; }
                }
                if (hit == entries.size()) {
                    Report(fmt(L"unknown key \"%s\" in section \"%s\" (line %d) is skipped", key, name, src.Number()));
                }
            }
            if (hit < entries.size()) {
                const TextEntry& e = entries[hit];
                CString value = raw;
                value.Trim();
                const int hash = value.Find(L'#');
                if (hash >= 0) {
                    value.Truncate(hash);
                    value.Trim();
                }
                bool untranslated = false;
                if (!value.IsEmpty() && value[0] == L'*') {
                    value.TrimLeft(L'*');
                    untranslated = true;
                }
                value = with_line_breaks(value);
                // A text used as a format must ask for the same arguments in
                // the same order as its default, or it would read wrong ones.
                if (format_conversions(value.GetString()) != format_conversions(e.defaultText)) {
                    Report(fmt(L"translation of \"%s\" / \"%s\" refused: its %%-conversions differ from \"%s\"",
                                            name, e.key, e.defaultText));
                    section->SetText(e.key, CString(e.defaultText), true);
                } else {
                    section->SetText(e.key, value, untranslated);
                }
            }
            k = hit < entries.size() ? hit + 1 : entries.size();
        }
        if (sectionDiffers || k != entries.size()) differs = true;
    }
    if (!differs) differs = cursor != static_cast<std::size_t>(registeredCount_);
    ApplyLocale();
    return differs;
}

void TextCatalogue::ApplyLocale() {
    LocalizationTexts& loc = localization_texts();
    const wchar_t* p = loc.CodePageNum.GetString();
    while (std::iswspace(*p)) ++p;
    long cp = 0;
    if (std::iswdigit(*p)) {
        cp = std::wcstol(p, nullptr, 10);
        if (cp > 65535) cp = 0;
    }
    loc.codePage = cp > 0 ? static_cast<int>(cp) : 1252;
    if (IsValidCodePage(static_cast<UINT>(loc.codePage))) {
        SetACP(static_cast<UINT>(loc.codePage));
    } else {
        Report(fmt(L"code page %d is not available; the ANSI code page is kept", loc.codePage));
    }

    bool set = false;
    for (const std::string& name : posix_locale_candidates(loc.Locale)) {
        if (std::setlocale(LC_ALL, name.c_str())) { set = true; break; }
    }
    if (!set) {
        for (const std::string& name : posix_locale_candidates(CString(L"English"))) {
            if (std::setlocale(LC_ALL, name.c_str())) { set = true; break; }
        }
        if (!set && !std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "C");
        Report(fmt(L"locale \"%s\" is not available; English is used", loc.Locale));
    }
    // Numbers always with a decimal point, whatever the language.
    std::setlocale(LC_NUMERIC, "C");
}

std::wstring TextCatalogue::ToText() const {
    std::wstring out;
    for (const TextSection* s : sections_) {
        out += L'[';
        out += s->Name();
        out += L"]\r\n";
        for (const TextEntry& e : s->Entries()) {
            out += e.key;
            out += L'=';
            if (e.untranslated) out += L'*';
            out += with_escaped_breaks(*e.target);
            if (e.comment) {
                out += L" #";
                out += e.comment;
            }
            out += L"\r\n";
        }
        out += L"\r\n";
    }
    return out;
}

bool TextCatalogue::SaveFile(const wchar_t* path) const {
    std::FILE* f = path ? host::open_stream(path, "wb") : nullptr;
    if (!f) return false;
    const std::string bytes = "\xFF\xFE" + host::to_utf16le_bytes(ToText());
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace k2210
