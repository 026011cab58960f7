// The records of a measurement over several stored records, one after
// another: every recording of the records folder that holds data, in name
// order; before each pass the next one becomes the board table's record
// source. The screen cancels the iteration when the user stops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Instrument;

class MultiRecordList {
public:
    // The records folder of the program and its board table.
    MultiRecordList();
    MultiRecordList(const std::wstring& folder, Instrument& table);

    // True when a further record was opened as the source. After a cancel:
    // false once (the cancel is cleared), the index kept.
    bool Next();
    void Cancel() { cancelled_ = true; }

    const std::vector<std::wstring>& Names() const { return names_; }

private:
    void Build();

    std::wstring folder_;
    Instrument& table_;
    std::vector<std::wstring> names_;
    std::uint32_t index_ = 0;
    bool cancelled_ = false;
};
