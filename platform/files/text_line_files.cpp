#include "platform/files/text_line_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/files/filesystem.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"

namespace {

enum class Enc { Ansi, Utf8, Utf16le, ByMark };

struct Mode {
    bool write = false;
    bool text = true;
    Enc enc = Enc::Ansi;
    bool ok = false;
};

Mode parse_mode(const char* mode) {
    Mode m;
    if (mode == nullptr) return m;
    const std::string s(mode);
    if (s.empty() || (s[0] != 'r' && s[0] != 'w')) return m;
    m.write = s[0] == 'w';
    const auto comma = s.find(',');
    const std::string flags = s.substr(1, comma == std::string::npos ? std::string::npos : comma - 1);
    m.text = flags.find('b') == std::string::npos;
    if (comma != std::string::npos) {
        const std::string ccs = s.substr(comma + 1);
        if (ccs == "ccs=UNICODE")
            m.enc = m.write ? Enc::Utf16le : Enc::ByMark;
        else if (ccs == "ccs=UTF-8")
            m.enc = Enc::Utf8;
        else if (ccs == "ccs=UTF-16LE")
            m.enc = Enc::Utf16le;
        else
            return m;
    }
    m.ok = true;
    return m;
}

bool read_all(const CString& path, std::string& out) {
    std::FILE* f = host::open_stream(path, "rb");
    if (!f) return false;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    return std::fclose(f) == 0 && !failed;
}

}  // namespace

bool read_text_lines(const CString& path, const char* mode, std::vector<std::wstring>& lines) {
    const Mode m = parse_mode(mode);
    if (!m.ok || m.write) return false;
    std::string bytes;
    if (!read_all(path, bytes)) return false;
    std::wstring text;
    Enc enc = m.enc;
    if (enc == Enc::ByMark || enc == Enc::Utf8 || enc == Enc::Utf16le) {
        if (bytes.rfind("\xFF\xFE", 0) == 0) {
            enc = Enc::Utf16le;
            bytes.erase(0, 2);
        } else if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
            enc = Enc::Utf8;
            bytes.erase(0, 3);
        } else if (enc == Enc::ByMark) {
            enc = Enc::Ansi;
        }
    }
    if (enc == Enc::Utf16le)
        text = host::from_utf16le_bytes(bytes);
    else if (enc == Enc::Utf8)
        text = host::from_utf8(bytes);
    else
        text = host::ansi_to_wide(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        const bool last = end == std::wstring::npos;
        if (last) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (m.text && !line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool read_text_lines_unicode(const CString& path, std::vector<std::wstring>& lines) {
    if (read_text_lines(path, "rt,ccs=UNICODE", lines)) return true;
    lines.clear();
    return false;
}

bool write_text_lines(const CString& path, const char* mode, const std::vector<std::wstring>& lines) {
    const Mode m = parse_mode(mode);
    if (!m.ok || !m.write) return false;
    std::string out;
    if (m.enc == Enc::Utf8) out = "\xEF\xBB\xBF";
    if (m.enc == Enc::Utf16le) out = "\xFF\xFE";
    const std::wstring eol = m.text ? L"\r\n" : L"\n";
    for (const auto& line : lines) {
        const std::wstring piece = line + eol;
        if (m.enc == Enc::Utf8) {
            out += host::to_utf8(piece);
        } else if (m.enc == Enc::Utf16le) {
            out += host::to_utf16le_bytes(piece);
        } else {
            BOOL used_default = FALSE;
            const int n = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, piece.c_str(),
                                              static_cast<int>(piece.size()), nullptr, 0, nullptr, &used_default);
            std::string narrow(static_cast<std::size_t>(std::max(n, 0)), '\0');
            if (n > 0)
                WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, piece.c_str(), static_cast<int>(piece.size()),
                                    narrow.data(), n, nullptr, &used_default);
            if (n <= 0 || used_default) {
                errno = EILSEQ;  // 42: a character the code page cannot hold
                return false;
            }
            out += narrow;
        }
    }
    std::FILE* f = host::open_stream(path, "wb");
    if (!f) return false;
    const bool wrote = out.empty() || std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && wrote;
}

bool write_text_lines_auto(const CString& path, const std::vector<std::wstring>& lines) {
    if (write_text_lines(path, "wt", lines)) return true;
    if (errno != EILSEQ) return false;
    return write_text_lines(path, "wt,ccs=UTF-8", lines);
}

void clear_tmp_dirs(const CString& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(host::native_path(folder.str()), ec), end; !ec && it != end;
         it.increment(ec)) {
        const CString tmp = folder + host::kPathSepText + CString(host::wide_path(it->path().filename().string())) + host::kPathSepText + L"tmp";
        if (!utils::path_exists(tmp)) continue;
        main_log().Log(0, L"Deleting tmp directory %s...", tmp);
        if (k2210::delete_dir_ret(tmp.str(), nullptr) == k2210::NoError)
            main_log().Log(0, L"Deleting tmp directory %s...OK", tmp);
        else
            main_log().Log(0, L"Deleting tmp directory %s...ERROR (%s)", tmp, last_error_text());
    }
}
