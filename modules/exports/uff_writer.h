// Text files in the universal file format, dataset 58: an 80-column line
// writer over a buffered file stream. Fields never pass column 80 (a field
// crossing it is cut there); a line is written up to its current column and
// ended with CR LF, so the trailing blanks of a field are written and the
// columns after the last field are not.
#pragma once

#include <cstdint>
#include <string>

#include "core/io/stream.h"
#include "host/time.h"

class UffWriter {
public:
    static constexpr int kColumns = 80;

    UffWriter() { ClearLine(); }
    ~UffWriter() { Discard(); }
    UffWriter(const UffWriter&) = delete;
    UffWriter& operator=(const UffWriter&) = delete;

    // Drops an open file and starts the file: written beside its target
    // (".tmp") until Close puts it in place, so that an existing file stays
    // whole until the new one is. False when it cannot be created (Error
    // tells why).
    bool Create(const std::wstring& path);
    // Renames the written file over the target; false (the target as it was)
    // when the last writes, the sync or the rename failed.
    bool Close();
    // Drops the file being written; the target stays as it was.
    void Discard();
    k2210::Ret Error() const { return file_.error; }

    // "-1" right-aligned in 6 columns, then the dataset number in 6 columns.
    void WriteDatasetStart(int number);
    void WriteDelimiter();
    void FlushLine();
    // Full-width records (80 columns).
    void WriteText(const std::string& text);
    void WriteNone() { WriteText("NONE"); }
    // "%02d-%s-%02d %02d:%02d:%02d" of the time's calendar fields.
    void WriteDate(const FILETIME& time);
    // Record 6: function identification.
    void WriteFunctionRecord(int functionType);
    // Record 7: data form (minimum and increment 0 unless the spacing is even).
    void WriteDataFormRecord(int ordinateType, int count, int spacing, double minimum, double increment, double z);
    // Records 8 to 11.
    void WriteAxisRecord(int characteristic, const std::string& label, const std::string& unitsLabel);
    void WriteNoneAxisRecord() { WriteAxisRecord(0, "NONE", "NONE"); }
    // Evenly spaced data, value x factor, six to a line.
    void WriteValues(const double* values, int count, double factor);
    // Pairs (first[i], second[i]), three pairs to a line.
    void WritePairs(const double* first, const double* second, int count);

    // Field primitives.
    void WriteInt(int value, int width);
    void WriteReal(double value, int precision, int width);
    void AppendText(const std::string& text, int width);
    void AppendField(const char* bytes, int length, int width);
    void Separator() { AppendField("", 0, 1); }
    void ClearLine();

private:
    k2210::StreamFileBuffered file_;
    std::wstring target_, temp_;
    bool open_ = false;
    char line_[kColumns];
    int column_ = 0;
};
