// A cursor over one line of ';'-separated fields, read strictly left to
// right: integers, decimal numbers (a ',' counts as the decimal point) and
// texts in double quotes. It knows nothing of what the fields mean.
//
// The line belongs to the caller, is NUL-terminated and must stay alive and
// writable while the cursor is used: a number read turns the commas of its
// field into points in the line itself. A line break left at the end of the
// line belongs to the last field. A text field holds its text between two
// double quotes (neither ';' nor '"' can occur inside); what stands before
// the opening quote or between the closing quote and the ';' is ignored.
//
// Nothing here allocates, throws or writes outside the line and the given
// destination: a read that cannot be done answers false.
#pragma once

#include <cstddef>
#include <cstdint>

class SemicolonFieldCursor {
public:
    explicit SemicolonFieldCursor(wchar_t* line) : start_(line), position_(line) {}

    void Rewind() { position_ = start_; }
    // Past the next ';' at or after the position; on the NUL when the line ends first.
    wchar_t* NextField();
    // Past the next double quote of the current field; false (the position
    // on the ';' or NUL that ended the field) when there is none.
    bool SeekQuote();
    // Every ',' from the position to the next ';' or the end becomes '.';
    // the position stays.
    void NormaliseDecimalComma();

    // A decimal integer (blanks, a sign, digits; no digits give 0, the range
    // ends beyond it), then the next field. False only at the end of the line.
    bool ReadInt(std::int32_t& value);
    // A decimal number with '.' (commas normalised first; no number gives
    // 0.0), then the next field. False only at the end of the line.
    bool ReadDouble(double& value);
    // The quoted text of the current field into `destination` of `capacity`
    // characters (terminator included), then the next field. A text longer
    // than capacity - 1 leaves the destination empty and fails, but the
    // position still moves on to the next field.
    bool ReadText(wchar_t* destination, std::size_t capacity);

    const wchar_t* Position() const { return position_; }
    bool AtEnd() const { return *position_ == 0; }

private:
    wchar_t* start_;
    wchar_t* position_;
};
