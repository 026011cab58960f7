// Whole text files over the file stream, the encoding taken from a
// byte-order mark: FF FE = UTF-16LE, FE FF = UTF-16BE, anything else 8-bit
// text in a code page (0 = UTF-8, the ANSI page only when UTF-8 cannot
// convert). Written text is always FF FE and UTF-16LE. Nothing here throws
// or logs; failures are false results with the stream's code in LastError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/io/stream.h"
#include "host/win_types.h"

class StreamFileText {
public:
    static constexpr WORD kMarkLE = 0xFEFF;  // bytes FF FE
    static constexpr WORD kMarkBE = 0xFFFE;  // bytes FE FF

    StreamFileText() = default;

    void Close();
    bool OpenRead(const wchar_t* path, int code_page);
    bool Create(const wchar_t* path, int code_page);
    bool ReadAll(std::wstring& text);
    bool ReadAllNarrow(std::string& text);
    bool ReadLines(std::vector<std::wstring>& lines);
    bool WriteAll(const std::wstring& text);
    bool WriteAllNarrow(const std::string& text);
    // Writes the file's buffers to the disk: true on success.
    bool Commit();

    int LastError() const { return last_error_; }
    // The page of text without a UTF-16 mark; 0 (CP_ACP) until an open sets it.
    int CodePage() const { return code_page_; }
    WORD Mark() const { return mark_; }
    bool HasUtf16Mark() const { return mark_ == kMarkLE || mark_ == kMarkBE; }
    k2210::StreamFile& Stream() { return file_; }

private:
    bool ReadBody(std::string& bytes);

    k2210::StreamFile file_;
    int code_page_ = 0;
    WORD mark_ = 0;
    int last_error_ = 0;
};

// Makes the file UTF-16LE with its mark: a file with FF FE is left alone, any
// other is read as text and written back; a missing file is created holding
// only FF FE. False when the file cannot be read or written.
bool make_utf16_text_file(const wchar_t* path);
bool convert_text_file_to_utf16(const wchar_t* path, int code_page);
// A UTF-16 file (either mark) becomes 8-bit text in the code page without a
// mark; a file without a mark is left alone.
bool convert_text_file_to_codepage(const wchar_t* path, int code_page);
bool truncate_to_empty_file(const wchar_t* path);
bool create_utf16_file(const wchar_t* path);
