// Reads a text line by line and hands each line out as a stream whose fields
// are separated by ";". A ";" is appended to every line, so the last field
// ends like the others; a CR before the LF is dropped, as a text-mode read
// would, so CR LF and LF files read alike.
#pragma once

#include <istream>
#include <memory>
#include <sstream>
#include <string>

namespace k2210 {

class SemicolonLineReader {
public:
    explicit SemicolonLineReader(std::istream& input) : input_(input) {}

    // False at the end of the input or on a read error (and Ok() is false).
    bool NextLine();
    bool Ok() const { return ok_; }
    int LineCount() const { return lineCount_; }
    // The current line (with its ";") and the stream over it; the stream is
    // empty before the first line.
    const std::string& Line() const { return line_; }
    std::istringstream& Fields() { return *fields_; }
    // Marks the current line as unreadable.
    void Fail() { ok_ = false; }

private:
    std::istream& input_;
    std::string line_;
    std::unique_ptr<std::istringstream> fields_ = std::make_unique<std::istringstream>();
    bool ok_ = false;
    int lineCount_ = 0;
};

}  // namespace k2210
