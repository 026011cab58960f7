#include "core/files/utf8_line_file.h"

#include <cstdio>
#include <string>

#include "core/files/filesystem.h"
#include "host/codepage.h"
#include "host/file_io.h"

namespace k2210 {

Ret read_text_lines(const wchar_t* path, std::vector<CString>& lines, bool readMissing) {
    if (!readMissing && !file_exists_cstr(path)) return NoError;
    std::FILE* f = host::open_stream(path, "rb");
    if (f == nullptr) return FileDescriptor;
    std::string line;
    bool open = false;  // bytes of a line not yet handed out
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                lines.emplace_back(host::from_utf8(line));
                line.clear();
                open = false;
            } else {
                line.push_back(buffer[i]);
                open = true;
            }
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Read;
    if (open) lines.emplace_back(host::from_utf8(line));
    return NoError;
}

Ret write_text_lines(const wchar_t* path, const std::vector<CString>& lines) {
    std::FILE* f = host::open_stream(path, "wb");
    if (f == nullptr) return FileDescriptor;
    bool ok = true;
    for (const CString& text : lines) {
        std::string bytes = host::to_utf8(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
        bytes.push_back('\n');
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::ferror(f) != 0) {
            ok = false;
            break;
        }
    }
    // The bytes of the last lines may reach the disk only now.
    if (ok && std::fflush(f) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    return ok ? NoError : Write;
}

}  // namespace k2210
