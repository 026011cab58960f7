#include "modules/exports/uff_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/files/filesystem.h"
#include "core/files/safe_file.h"

bool UffWriter::Create(const std::wstring& path) {
    Discard();
    ClearLine();
    // A new file starts without the last file's failure.
    file_.error = k2210::NoError;
    target_ = path;
    temp_ = path + k2210::kTempSuffix;
    if (k2210::file_exists(temp_)) k2210::delete_file(nullptr, temp_);
    open_ = file_.Create(temp_.c_str());
    return open_;
}

bool UffWriter::Close() {
    if (!open_) return true;
    open_ = false;
    // Whole on the disk, then renamed over the target in one step.
    bool ok = file_.Close() && file_.error == k2210::NoError && k2210::sync_file(temp_) &&
              k2210::move_file(nullptr, temp_, target_);
    if (!ok) {
        if (file_.error == k2210::NoError) file_.error = k2210::Write;
        k2210::delete_file(nullptr, temp_);
    }
    return ok;
}

void UffWriter::Discard() {
    if (!open_) return;
    open_ = false;
    file_.Close();
    k2210::delete_file(nullptr, temp_);
}

void UffWriter::ClearLine() {
    std::memset(line_, ' ', sizeof line_);
    column_ = 0;
}

void UffWriter::AppendField(const char* bytes, int length, int width) {
    const int room = kColumns - column_;
    const int n = std::min({std::max(length, 0), std::max(width, 0), room});
    std::memcpy(line_ + column_, bytes, static_cast<std::size_t>(n));
    column_ = std::min(kColumns, column_ + std::max(width, 0));
}

void UffWriter::AppendText(const std::string& text, int width) {
    AppendField(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), 1000)), width);
}

void UffWriter::WriteInt(int value, int width) {
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%*d", width, value);
    AppendField(text, std::min(n, width), width);
}

void UffWriter::WriteReal(double value, int precision, int width) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%*.*E", width, precision, value);
    AppendField(text, std::min(n, width), width);
}

void UffWriter::FlushLine() {
    char out[kColumns + 2];
    std::memcpy(out, line_, static_cast<std::size_t>(column_));
    out[column_] = '\r';
    out[column_ + 1] = '\n';
    file_.Write(out, static_cast<std::uint32_t>(column_ + 2));
    ClearLine();
}

void UffWriter::WriteDelimiter() {
    WriteInt(-1, 6);
    FlushLine();
}

void UffWriter::WriteDatasetStart(int number) {
    WriteDelimiter();
    WriteInt(number, 6);
    FlushLine();
}

void UffWriter::WriteText(const std::string& text) {
    AppendText(text, kColumns);
    FlushLine();
}

void UffWriter::WriteDate(const FILETIME& time) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SYSTEMTIME st{};
    FileTimeToSystemTime(&time, &st);
    const char* month = st.wMonth >= 1 && st.wMonth <= 12 ? kMonths[st.wMonth - 1] : kMonths[0];
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%02d-%s-%02d %02d:%02d:%02d", st.wYear % 100, month, st.wDay,
                                st.wHour, st.wMinute, st.wSecond);
    AppendField(text, n, n);
    FlushLine();
}

void UffWriter::WriteFunctionRecord(int functionType) {
    WriteInt(functionType, 5);
    WriteInt(0, 10);  // function id
    WriteInt(0, 5);   // version
    WriteInt(0, 10);  // load case
    Separator();
    AppendText("NONE", 10);  // response entity
    WriteInt(0, 10);
    WriteInt(0, 4);
    Separator();
    AppendText("NONE", 10);  // reference entity
    WriteInt(0, 10);
    WriteInt(0, 4);
    FlushLine();
}

void UffWriter::WriteDataFormRecord(int ordinateType, int count, int spacing, double minimum, double increment,
                                    double z) {
    WriteInt(ordinateType, 10);
    WriteInt(count, 10);
    WriteInt(spacing, 10);
    WriteReal(spacing == 1 ? minimum : 0.0, 5, 13);
    WriteReal(spacing == 1 ? increment : 0.0, 5, 13);
    WriteReal(z, 5, 13);
    FlushLine();
}

void UffWriter::WriteAxisRecord(int characteristic, const std::string& label, const std::string& unitsLabel) {
    WriteInt(characteristic, 10);
    WriteInt(0, 5);  // length, force and temperature exponents
    WriteInt(0, 5);
    WriteInt(0, 5);
    Separator();
    AppendText(label, 20);
    Separator();
    AppendText(unitsLabel, 20);
    FlushLine();
}

void UffWriter::WriteValues(const double* values, int count, double factor) {
    for (int i = 0; i < count; ++i) {
        WriteReal(values[i] * factor, 5, 13);
        if (i % 6 == 5) FlushLine();
    }
    if (count % 6 != 0) FlushLine();
}

void UffWriter::WritePairs(const double* first, const double* second, int count) {
    for (int i = 0; i < count; ++i) {
        WriteReal(first[i], 5, 13);
        WriteReal(second[i], 5, 13);
        if (i % 3 == 2) FlushLine();
    }
    if (count % 3 != 0) FlushLine();
}
