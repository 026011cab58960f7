// Text import of records: each text file becomes one record of the buffer's
// cell, stored in the project's data file.
//
// File form (8-bit text, fields separated by ";"): line 1 holds somewhere
// "date:yyyy-mm-dd hh:mm:ss.mmm", the record time; line 2 (column titles) is
// skipped; then one row per value index: an abscissa field that is ignored,
// then one field per array column (the value arrays, then the second value
// arrays). Missing fields and rows are 0, surplus fields ignored.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "core/datafile/data_file_log.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"

namespace k2210 {

namespace {

// One line without its end ("\n" or "\r\n"); false at the end of the file.
bool read_line(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

bool digits(std::string_view s, std::size_t at, std::size_t n, int& value) {
    if (at + n > s.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// The first "date:yyyy-mm-dd hh:mm:ss.mmm" of the line as calendar fields.
bool find_date(std::string_view line, SYSTEMTIME& st) {
    static constexpr std::string_view kKey = "date:";
    for (std::size_t at = line.find(kKey); at != std::string_view::npos; at = line.find(kKey, at + 1)) {
        const std::size_t p = at + kKey.size();
        int v[7];
        const bool match = digits(line, p, 4, v[0]) && p + 4 < line.size() && line[p + 4] == '-' &&
                           digits(line, p + 5, 2, v[1]) && p + 7 < line.size() && line[p + 7] == '-' &&
                           digits(line, p + 8, 2, v[2]) && p + 10 < line.size() && line[p + 10] == ' ' &&
                           digits(line, p + 11, 2, v[3]) && p + 13 < line.size() && line[p + 13] == ':' &&
                           digits(line, p + 14, 2, v[4]) && p + 16 < line.size() && line[p + 16] == ':' &&
                           digits(line, p + 17, 2, v[5]) && p + 19 < line.size() && line[p + 19] == '.' &&
                           digits(line, p + 20, 3, v[6]);
        if (!match) continue;
        st = SYSTEMTIME{};
        st.wYear = static_cast<WORD>(v[0]);
        st.wMonth = static_cast<WORD>(v[1]);
        st.wDay = static_cast<WORD>(v[2]);
        st.wHour = static_cast<WORD>(v[3]);
        st.wMinute = static_cast<WORD>(v[4]);
        st.wSecond = static_cast<WORD>(v[5]);
        st.wMilliseconds = static_cast<WORD>(v[6]);
        return true;
    }
    return false;
}

// The number at the start of a field (surrounding blanks allowed); 0 when
// the field does not start with one.
double field_value(std::string_view f) {
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.remove_prefix(1);
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    (void)end;
    return ec == std::errc{} ? v : 0.0;
}

void log_skipped(const std::wstring& path, const wchar_t* why) {
    CString line;
    line.Format(L"Text import: %s skipped (%s)", path, why);
    data_file_log(line);
}

struct TextFile {
    std::FILE* f = nullptr;
    ~TextFile() { close_text(f); }
};

}  // namespace

void DataBuffer::ImportTextFolder(const std::wstring& projectFolder, const std::wstring& sourceFolder) {
    std::vector<FindData> entries;
    if (list_dir(entries, sourceFolder, L"*") != NoError) return;
    sort_dir_list(entries);
    for (const FindData& e : entries)
        if (!find_data_is_dir(e)) ImportTextFile(projectFolder, sourceFolder, e.cFileName);
}

void DataBuffer::ImportTextFile(const std::wstring& projectFolder, const std::wstring& sourceFolder,
                                const std::wstring& fileName) {
    const std::wstring dataFolder = join_path(projectFolder, L"data");
    if (!ensure_dir(dataFolder)) return;

    // Only a readable regular file with a date line makes a record: anything
    // else would store a record of zeros dated 1601.
    const std::wstring path = join_path(sourceFolder, fileName);
    if (!is_file(path)) {
        log_skipped(path, L"not a file");
        return;
    }
    TextFile file;
    file.f = open_text_read(path);
    if (file.f == nullptr) {
        log_skipped(path, L"cannot be opened");
        return;
    }
    std::string line;
    SYSTEMTIME st{};
    FILETIME ft{};
    if (!read_line(file.f, line) || !find_date(line, st)) {
        log_skipped(path, L"no date line");
        return;
    }
    if (!SystemTimeToFileTime(&st, &ft)) {
        log_skipped(path, L"no valid date");
        return;
    }
    const std::uint64_t time = host::filetime_to_u64(ft);

    RecordHeader h;
    h.Reset();
    h.SetCellId(static_cast<std::int32_t>(GetCellNumber()));
    if (const std::uint32_t* averages = GetOwnDefinition().NumAvgField(); averages != nullptr)
        h.SetAverages(static_cast<std::int32_t>(*averages));
    h.SetValueFormat(1);
    // The live header's count: a stored record on show may carry a count
    // that the arrays were never sized for.
    const std::int32_t count = GetOwnHeader().GetValueCount();
    h.SetValueCount(count);
    h.SetTime(time);
    h.SetSecondTime(time);

    // The arrays get room for every row taken, the offset rows included (a
    // class may set its offset in its first Resize).
    const std::int64_t values = count < 0 ? 0 : count;
    std::int64_t rows = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const std::int64_t offset = arrayOffset_ < 0 ? 0 : arrayOffset_;
        if (values + offset > UINT32_MAX) return;
        if (pass == 1 && values + offset == rows) break;
        rows = values + offset;
        Resize(static_cast<std::uint32_t>(rows));
    }
    std::vector<double*> columns = GetArrays();
    columns.insert(columns.end(), secondArrays_.begin(), secondArrays_.end());

    (void)read_line(file.f, line);  // column titles
    std::int64_t i = 0;
    for (; i < rows && read_line(file.f, line); ++i) {
        std::string_view rest(line);
        std::size_t j = 0;
        bool first = true;
        while (true) {
            const std::size_t end = rest.find(';');
            const std::string_view field = rest.substr(0, end);
            if (!first) {
                if (j >= columns.size()) break;
                if (columns[j] != nullptr) columns[j][i] = field_value(field);
                ++j;
            }
            first = false;
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        for (; j < columns.size(); ++j)
            if (columns[j] != nullptr) columns[j][i] = 0.0;
    }
    for (; i < rows; ++i)
        for (double* c : columns)
            if (c != nullptr) c[i] = 0.0;

    BeginRecord(h, true, true);
    ExportToFile(dataFolder, time, projectFolder);
}

}  // namespace k2210
