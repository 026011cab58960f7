// Notes attached to stored measurement data: a time and a free text each.
// Written as JSON ({"notes": [{"time": "2024-03-07-09-05-01", "text": ...}]});
// the older UTF-16 text form (BOM FF FE, a time-stamp line starting each
// note) is still read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/files/file_time.h"

namespace k2210 {

struct Note {
    DateTime time;
    std::string text;  // UTF-8
    friend bool operator==(const Note&, const Note&) = default;
};

using NoteList = std::vector<Note>;

struct NotesReader {
    std::string errors;      // the JSON parser's messages
    std::int32_t status = 0; // 0 no error, 1 not opened or read, 2 not JSON

    // Status 1: the run-time library's text of the current errno; status 2:
    // `errors`; otherwise "no error".
    std::string GetErrorText() const;
};

struct NotesWriter {
    std::int32_t status = 0; // 0 no error, 1 not created or written

    std::string GetErrorText() const;
};

// Appends the notes of a file of either form to `notes`; false with the
// reader's status set. A file that cannot be read appends nothing.
bool load_notes(NotesReader& reader, const std::wstring& path, NoteList& notes);
// Writes the JSON form (tab-indented, LF line ends), replacing the file whole.
bool save_notes(NotesWriter& writer, const std::wstring& path, const NoteList& notes);

// "yyyy-mm-dd-hh-mm-ss", the year at least 4 digits, the others at least 2.
std::string note_time_text(const DateTime& t);
// Year, month, day, hour, minute and second, each a decimal number followed by
// skipping past the next "-"; fields missing at the end keep the defaults
// 2000, 1, 1, 0, 0, 0.
DateTime note_time_from_text(const std::string& text);
// A legacy time-stamp line: "d.m.yyyy h:m:s", "yyyy/m/d h:m:s" or
// "m/d/yyyy h:m:s word" (12-hour clock; "p.m." is afternoon), the last two
// only for years above 1600. Text after the last number or word is ignored.
bool parse_legacy_time_line(const std::string& line, DateTime& out);

}  // namespace k2210
