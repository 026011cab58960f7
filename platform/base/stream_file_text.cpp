#include "platform/base/stream_file_text.h"

#include <limits>
#include <new>
#include <stdexcept>

#include "core/text/encoding.h"
#include "host/codepage.h"
#include "platform/base/text_fragments.h"

namespace {

// Whole-file reads are for settings and text files; anything near 4 GiB is
// refused rather than allocated.
constexpr std::int64_t kMaxTextFileBytes = std::numeric_limits<std::int32_t>::max();

bool file_present(const wchar_t* path) {
    k2210::StreamFile f;
    return f.OpenRead(path);
}

}  // namespace

void StreamFileText::Close() {
    file_.Close();
    code_page_ = 0;
    mark_ = 0;
}

bool StreamFileText::OpenRead(const wchar_t* path, int code_page) {
    Close();
    code_page_ = code_page;
    if (path == nullptr || !file_.OpenRead(path)) {
        last_error_ = path ? file_.error : k2210::FileDescriptor;
        Close();
        return false;
    }
    unsigned char b[2] = {0, 0};
    if (file_.Read(b, 2)) {
        mark_ = static_cast<WORD>(b[0] | (b[1] << 8));
        if (mark_ == kMarkLE || mark_ == kMarkBE) {
            last_error_ = 0;
            return true;
        }
    } else if (file_.error != k2210::Eof) {
        last_error_ = file_.error;
        Close();
        return false;
    }
    mark_ = 0;
    file_.error = k2210::NoError;  // a short file is simply unmarked text
    if (!file_.Rewind()) {
        last_error_ = file_.error;
        Close();
        return false;
    }
    last_error_ = 0;
    return true;
}

bool StreamFileText::Create(const wchar_t* path, int code_page) {
    Close();
    code_page_ = code_page;
    if (path == nullptr || !file_.Create(path)) {
        last_error_ = path ? file_.error : k2210::FileDescriptor;
        return false;
    }
    last_error_ = 0;
    return true;
}

bool StreamFileText::ReadBody(std::string& bytes) {
    const std::int64_t size = file_.GetSize();
    if (size <= 0) return true;
    const std::int64_t body = HasUtf16Mark() ? ((size - 2) & ~std::int64_t{1}) : size;
    if (body > kMaxTextFileBytes) {
        last_error_ = k2210::Read;
        return false;
    }
    bytes.assign(static_cast<std::size_t>(body), '\0');
    if (body > 0 && !file_.Read(bytes.data(), static_cast<std::uint32_t>(body))) {
        last_error_ = file_.error;
        // Keep what was read: the stream position tells how much.
        const std::int64_t pos = file_.GetPosition() - (HasUtf16Mark() ? 2 : 0);
        bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(pos, body))));
        return false;
    }
    return true;
}

bool StreamFileText::ReadAll(std::wstring& text) {
    try {
        if (!file_.IsOpen()) {  // nothing was opened: no text, not an empty one
            last_error_ = file_.error;
            return false;
        }
        if (file_.GetSize() == 0) return true;
        std::string bytes;
        const bool ok = ReadBody(bytes);
        std::wstring out;
        if (HasUtf16Mark()) {
            if (bytes.size() % 2) bytes.pop_back();
            // The text ends at the first zero code unit.
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
                if (bytes[i] == 0 && bytes[i + 1] == 0) {
                    bytes.resize(i);
                    break;
                }
            out = mark_ == kMarkLE ? host::from_utf16le_bytes(bytes) : host::from_utf16be_bytes(bytes);
        } else {
            CString wide;
            // Stops at the first zero byte.
            if (!k2210::from_codepage_into(bytes.c_str(), static_cast<UINT>(code_page_), wide)) return false;
            out = wide.str();
        }
        text = std::move(out);
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

bool StreamFileText::ReadAllNarrow(std::string& text) {
    try {
        if (!file_.IsOpen()) {  // nothing was opened: no text, not an empty one
            last_error_ = file_.error;
            return false;
        }
        if (file_.GetSize() == 0) return true;
        if (!HasUtf16Mark()) return ReadBody(text);
        std::wstring wide;
        const bool ok = ReadAll(wide);
        CStringA narrow;
        if (!k2210::to_codepage_into(wide.c_str(), static_cast<UINT>(code_page_), narrow)) return false;
        text = narrow.str();
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

bool StreamFileText::ReadLines(std::vector<std::wstring>& lines) {
    try {
        std::wstring text;
        if (!ReadAll(text)) return false;
        std::vector<std::wstring> pieces;
        split_lines_trimmed(text, pieces);
        // A CR LF empty line is a "\r" piece: empty once trimmed, and dropped.
        for (auto& p : pieces)
            if (!p.empty()) lines.push_back(std::move(p));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool StreamFileText::WriteAll(const std::wstring& text) {
    try {
        static const unsigned char kMark[2] = {0xFF, 0xFE};
        if (!file_.Write(kMark, 2)) {
            last_error_ = file_.error;
            return false;
        }
        const std::string bytes = host::to_utf16le_bytes(text);
        if (bytes.size() > static_cast<std::size_t>(kMaxTextFileBytes)) {
            last_error_ = k2210::Write;
            return false;
        }
        if (!bytes.empty() && !file_.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
            last_error_ = file_.error;
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool StreamFileText::WriteAllNarrow(const std::string& text) {
    if (text.size() > static_cast<std::size_t>(kMaxTextFileBytes)) {
        last_error_ = k2210::Write;
        return false;
    }
    if (!text.empty() && !file_.Write(text.data(), static_cast<std::uint32_t>(text.size()))) {
        last_error_ = file_.error;
        return false;
    }
    return true;
}

bool StreamFileText::Commit() { return file_.Commit() == 0; }

bool convert_text_file_to_utf16(const wchar_t* path, int code_page) {
    StreamFileText f;
    if (!f.OpenRead(path, code_page)) return false;
    if (f.Mark() == StreamFileText::kMarkLE) return true;
    std::wstring text;
    if (!f.ReadAll(text)) return false;
    f.Close();
    if (!f.Create(path, code_page)) return false;
    return f.WriteAll(text);
}

bool make_utf16_text_file(const wchar_t* path) {
    if (path != nullptr && file_present(path)) return convert_text_file_to_utf16(path, 0);
    return create_utf16_file(path);
}

bool convert_text_file_to_codepage(const wchar_t* path, int code_page) {
    StreamFileText f;
    if (!f.OpenRead(path, code_page)) return false;
    if (!f.HasUtf16Mark()) return true;
    std::string narrow;
    if (!f.ReadAllNarrow(narrow)) return false;
    f.Close();
    if (!f.Create(path, code_page)) return false;
    return f.WriteAllNarrow(narrow);
}

bool truncate_to_empty_file(const wchar_t* path) {
    StreamFileText f;
    return f.Create(path, 0);
}

bool create_utf16_file(const wchar_t* path) {
    StreamFileText f;
    return f.Create(path, 0) && f.WriteAll(std::wstring());
}
