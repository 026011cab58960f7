#include "platform/config/config_file_text.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "core/files/filesystem.h"
#include "core/files/safe_file.h"
#include "core/text/encoding.h"
#include "host/codepage.h"
#include "host/cstring.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"
#include "platform/base/text_fragments.h"

namespace Tools {

namespace {

// A settings file is a few hundred kilobytes at most; anything beyond this
// is no settings text and is not taken into memory.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
constexpr int kMaxDamagedCopies = 9;

using Line = ConfigFileText::Line;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file; false with the state set when it is missing or cannot be read.
bool read_bytes(const std::wstring& path, std::string& bytes, ConfigFileText& out) {
    // A folder or a device in its place holds no settings and nothing to keep.
    if (k2210::file_exists(path) && !k2210::is_file(path)) {
        out.state = ConfigFileText::State::Missing;
        return false;
    }
    File f(host::open_stream(path.c_str(), "rb"));
    if (!f) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            out.state = ConfigFileText::State::Missing;
        } else {
            out.state = ConfigFileText::State::Unreadable;
            out.damage = (CString(L"it cannot be opened: ") + win32_error_text(error)).str();
        }
        return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        if (bytes.size() + n > kMaxFileBytes) {
            out.state = ConfigFileText::State::Unreadable;
            out.damage = L"it is larger than 64 MiB";
            return false;
        }
        bytes.append(buffer, n);
    }
    if (std::ferror(f.get())) {
        out.state = ConfigFileText::State::Unreadable;
        out.damage = L"it cannot be read";
        return false;
    }
    out.state = ConfigFileText::State::Read;
    return true;
}

void add_damage(ConfigFileText& out, const wchar_t* what) {
    if (out.damage.find(what) != std::wstring::npos) return;
    if (!out.damage.empty()) out.damage += L"; ";
    out.damage += what;
}

void add_lines(const std::wstring& text, ConfigFileText& out) {
    std::vector<std::wstring> pieces;
    split_lines_trimmed(text, pieces);
    for (auto& p : pieces)
        if (!p.empty()) out.lines.push_back(Line{std::move(p), false});
}

void add_unreadable(ConfigFileText& out) { out.lines.push_back(Line{std::wstring(), true}); }

// The byte pair of one UTF-16 code unit, in file order.
unsigned char byte_at(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

// A code unit that is plain 8-bit text (not zero, high byte zero): settings
// texts are almost all of it, and a unit read one byte off never is.
bool plain_unit(std::string_view b, std::size_t i, bool le) {
    const unsigned char lo = byte_at(b, le ? i : i + 1);
    const unsigned char hi = byte_at(b, le ? i + 1 : i);
    return hi == 0 && lo != 0;
}

// A line of odd length has one byte too many or too few somewhere. The byte
// left out is the one that makes the most of the units before and after it
// plain text: an inserted byte is found exactly, a lost one costs its
// character.
std::string mend_odd_line(std::string_view b, bool le) {
    const std::size_t pairs = b.size() / 2;
    // head[k]: plain units among the first k pairs; tail[k]: plain units
    // among the pairs after the byte 2k.
    std::vector<std::size_t> head(pairs + 1, 0), tail(pairs + 1, 0);
    for (std::size_t k = 0; k < pairs; ++k) head[k + 1] = head[k] + (plain_unit(b, 2 * k, le) ? 1 : 0);
    for (std::size_t k = pairs; k-- > 0;) tail[k] = tail[k + 1] + (plain_unit(b, 2 * k + 1, le) ? 1 : 0);
    std::size_t best = 0;
    for (std::size_t k = 1; k <= pairs; ++k)
        if (head[k] + tail[k] > head[best] + tail[best]) best = k;
    std::string mended(b.substr(0, 2 * best));
    mended.append(b.substr(2 * best + 1));
    return mended;
}

bool has_zero_unit(std::string_view b) {
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        if (b[i] == 0 && b[i + 1] == 0) return true;
    return false;
}

std::wstring decode_utf16(std::string_view b, bool le) {
    return le ? host::from_utf16le_bytes(b) : host::from_utf16be_bytes(b);
}

// UTF-16 text from `body`. A sound body is decoded whole; a damaged one line
// by line, each line starting after the bytes of a line break wherever they
// are, so that a byte inserted or lost spoils one line and not the rest.
void read_utf16(std::string_view body, bool le, ConfigFileText& out) {
    if (body.size() % 2 == 0 && !has_zero_unit(body)) {
        add_lines(decode_utf16(body, le), out);
        return;
    }
    const std::string_view line_break = le ? std::string_view("\x0A\x00", 2) : std::string_view("\x00\x0A", 2);
    std::size_t pos = 0;
    while (pos < body.size()) {
        std::size_t end = body.find(line_break, pos);
        const std::size_t next = end == std::string_view::npos ? body.size() : end + 2;
        if (end == std::string_view::npos) end = body.size();
        std::string line(body.substr(pos, end - pos));
        pos = next;
        if (line.size() % 2 != 0) {
            add_damage(out, L"a line has a byte too many or too few");
            line = mend_odd_line(line, le);
        }
        if (has_zero_unit(line)) {
            add_damage(out, L"it holds zeroed bytes");
            add_unreadable(out);
            continue;
        }
        add_lines(decode_utf16(line, le), out);
    }
}

// Unmarked text that is UTF-16 all the same: most of its units have one zero
// byte, always on the same side. True with the side found.
bool looks_like_utf16(std::string_view b, bool& le) {
    const std::size_t pairs = std::min<std::size_t>(b.size() / 2, 32768);
    if (pairs < 2) return false;
    std::size_t zero_first = 0, zero_second = 0;
    for (std::size_t k = 0; k < pairs; ++k) {
        if (b[2 * k] == 0) ++zero_first;
        if (b[2 * k + 1] == 0) ++zero_second;
    }
    if (zero_second * 4 >= pairs && zero_first * 4 <= zero_second) {
        le = true;
        return true;
    }
    if (zero_first * 4 >= pairs && zero_second * 4 <= zero_first) {
        le = false;
        return true;
    }
    return false;
}

bool decode_8bit(const std::string& bytes, std::wstring& text) {
    CString wide;
    if (!k2210::from_codepage_into(bytes.c_str(), 0, wide)) return false;
    text = wide.str();
    return true;
}

// 8-bit text; a line that holds a zero byte is left out.
void read_8bit(const std::string& bytes, ConfigFileText& out) {
    std::wstring text;
    if (bytes.find('\0') == std::string::npos) {
        if (decode_8bit(bytes, text))
            add_lines(text, out);
        else
            add_damage(out, L"its text is in no known code page");
        return;
    }
    add_damage(out, L"it holds zeroed bytes");
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (line.find('\0') != std::string::npos || !decode_8bit(line, text)) {
            add_unreadable(out);
            continue;
        }
        add_lines(text, out);
    }
}

bool same_content(const std::wstring& a, const std::wstring& b) {
    File fa(host::open_stream(a.c_str(), "rb"));
    File fb(host::open_stream(b.c_str(), "rb"));
    if (!fa || !fb) return false;
    char ba[65536], bb[65536];
    for (;;) {
        const std::size_t na = std::fread(ba, 1, sizeof ba, fa.get());
        const std::size_t nb = std::fread(bb, 1, sizeof bb, fb.get());
        if (na != nb || !std::equal(ba, ba + na, bb)) return false;
        if (na == 0) return !std::ferror(fa.get()) && !std::ferror(fb.get());
    }
}

}  // namespace

ConfigFileText read_config_file_text(const std::wstring& path) {
    ConfigFileText out;
    std::string bytes;
    if (path.empty() || !read_bytes(path, bytes, out)) return out;
    const std::string_view b(bytes);
    const bool marked_le = b.size() >= 2 && byte_at(b, 0) == 0xFF && byte_at(b, 1) == 0xFE;
    const bool marked_be = b.size() >= 2 && byte_at(b, 0) == 0xFE && byte_at(b, 1) == 0xFF;
    bool le = true;
    if (marked_le || marked_be) {
        read_utf16(b.substr(2), marked_le, out);
    } else if (!b.empty() && (byte_at(b, 0) == 0xFF || byte_at(b, 0) == 0xFE) && looks_like_utf16(b.substr(1), le)) {
        add_damage(out, L"half of the byte-order mark is lost");
        read_utf16(b.substr(1), le, out);
    } else if (looks_like_utf16(b, le)) {
        add_damage(out, L"the byte-order mark is lost");
        read_utf16(b, le, out);
    } else {
        read_8bit(bytes, out);
    }
    return out;
}

KeptFile keep_damaged_file(const std::wstring& path) {
    KeptFile kept;
    if (!k2210::is_file(path)) {
        kept.result = KeptFile::Result::AlreadyKept;
        return kept;
    }
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        kept.path = path + L".damaged" + (n > 1 ? std::to_wstring(n) : std::wstring());
        if (k2210::file_exists(kept.path)) {
            if (same_content(path, kept.path)) {
                kept.result = KeptFile::Result::AlreadyKept;
                return kept;
            }
            if (n < kMaxDamagedCopies) continue;
        }
        kept.result = k2210::copy_file_replace_safe(path, kept.path, nullptr) == k2210::NoError
                          ? KeptFile::Result::Copied
                          : KeptFile::Result::Failed;
        return kept;
    }
    return kept;
}

}  // namespace Tools
