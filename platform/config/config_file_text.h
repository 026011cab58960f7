// The lines of a settings file, also of one that was damaged on the disk.
//
// A sound file is read in the encoding its mark names: FF FE UTF-16LE, FE FF
// UTF-16BE, none 8-bit text (UTF-8, the ANSI page only when that fails).
// Damage is told apart from those and reported: an odd byte inserted or
// lost in UTF-16 text, zeroed bytes, a lost byte-order mark or half of one.
// What can still be read is read: UTF-16 lines are found again from the
// bytes of each line break, a line with one byte too many or too few is
// mended by leaving out the byte that makes the most of it plain text, and a
// line holding zeros is left out.
#pragma once

#include <string>
#include <vector>

namespace Tools {

struct ConfigFileText {
    enum class State {
        Missing,     // no such file: nothing to read, nothing to keep
        Read,        // read, perhaps with damage
        Unreadable,  // there, but could not be read at all
    };
    struct Line {
        std::wstring text;  // trimmed, never empty for a readable line
        // A line that could not be read: it may have been a section header,
        // so the entries after it belong to no known section.
        bool unreadable = false;
    };

    State state = State::Missing;
    std::vector<Line> lines;
    // What was wrong with the file, for the log; empty for a sound file.
    std::wstring damage;
};

ConfigFileText read_config_file_text(const std::wstring& path);

// Sets a copy of a damaged file aside as "<file>.damaged" (when that name
// holds other bytes, "<file>.damaged2" and so on up to 9, the last one then
// replaced), through a temporary file and a rename.
struct KeptFile {
    enum class Result {
        Copied,       // a new copy was made
        AlreadyKept,  // a copy of these bytes was there, or there is no file
        Failed,       // no copy could be made
    };
    Result result = Result::Failed;
    std::wstring path;  // the copy
};
KeptFile keep_damaged_file(const std::wstring& path);

}  // namespace Tools
