#include "modules/bearings/bearing_database.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/files/filesystem.h"
#include "core/files/safe_file.h"
#include "core/io/block.h"
#include "core/io/stream.h"
#include "host/case_fold.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "modules/exports/semicolon_field_cursor.h"

namespace {

constexpr char kMagic[4] = {'B', 'E', 'A', 'R'};

std::wstring_view name_of(const BearingEntry& e) { return {e.type, ::wcsnlen(e.type, k2210::kBearingTypeSize)}; }

bool write_u32(k2210::Stream& s, std::uint32_t v) {
    std::uint8_t b[4];
    k2210::block_detail::Encode(v, b);
    return s.Write(b, 4);
}

// One line of the table as raw bytes, its '\n' included; CR LF counts as LF
// (text mode). False at the end of the file with nothing read.
bool read_raw_line(std::FILE* f, std::string& bytes) {
    bytes.clear();
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') {
            if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
            bytes.push_back('\n');
            return true;
        }
        bytes.push_back(static_cast<char>(c));
    }
    return !bytes.empty();
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// ------------------------------------------------------- BearingCountBlock

bool BearingCountBlock::Read(k2210::Stream& stream) {
    count = 0;
    k2210::BlockReader r;
    return r.Begin(stream) && r.Read4(count) && r.End();
}

bool BearingCountBlock::Write(k2210::Stream& stream) const {
    k2210::BlockWriter w;
    return w.Begin(stream, Size()) && w.Write4(count) && w.End();
}

// --------------------------------------------------------- BearingDatabase

bool BearingDatabase::ReadHeader(k2210::Stream& stream) {
    std::uint8_t head[4];
    if (!stream.Read(head, 4)) return Fail(ReadError);
    if (std::memcmp(head, kMagic, 4) != 0) return Fail(InvalidFile);
    if (!stream.Read(head, 4)) return Fail(ReadError);
    version = k2210::block_detail::Decode<std::uint32_t>(head);
    if (version != kVersion) return Fail(IncompatibleFile);
    return true;
}

bool BearingDatabase::LoadFromStream(k2210::Stream& stream) {
    entries.clear();
    if (!ReadHeader(stream)) return false;
    BearingCountBlock count;
    if (!count.Read(stream)) return Fail(ReadError);
    // Entries until one cannot be read: at the file's end its length cannot.
    // Each read moves on by at least its 4-byte length, so the loop ends.
    std::int64_t at = stream.GetPosition();
    for (;;) {
        BearingEntry e;
        if (at < 0 || !e.Read(stream)) break;
        entries.push_back(e);
        at = stream.GetPosition();
    }
    // The entry that could not be read must have started exactly at the end.
    if (at != stream.GetSize()) return Fail(ReadError);
    if (entries.size() != count.count) return Fail(DamagedFile);
    SortByName();
    error = NoError;
    return true;
}

bool BearingDatabase::Load(const std::wstring& path) {
    k2210::StreamFileBuffered file;
    if (!file.OpenRead(path.c_str())) return Fail(NotFound);
    const bool ok = LoadFromStream(file);
    file.Close();
    return ok;
}

bool BearingDatabase::IsValidFile(const std::wstring& path) {
    k2210::StreamFileBuffered file;
    if (!file.OpenRead(path.c_str())) return Fail(NotFound);
    const bool ok = ReadHeader(file);
    file.Close();
    if (ok) error = NoError;
    return ok;
}

bool BearingDatabase::WriteToStream(k2210::Stream& stream) {
    BearingCountBlock count;
    count.count = static_cast<std::uint32_t>(entries.size());
    bool ok = stream.Write(kMagic, 4) && write_u32(stream, kVersion) && count.Write(stream);
    for (std::size_t i = 0; ok && i < entries.size(); ++i) ok = entries[i].Write(stream);
    return ok || Fail(WriteError);
}

bool BearingDatabase::Save(const std::wstring& path) {
    const std::wstring tmp = path + k2210::kTempSuffix;
    {
        k2210::StreamFile file;
        if (!file.Create(tmp.c_str())) return Fail(NotFound);
        const bool written = WriteToStream(file) && (file.Commit() == 0 || Fail(WriteError));
        file.Close();
        if (!written) {
            k2210::delete_file(nullptr, tmp);
            return false;
        }
    }
    if (!Verify(tmp)) {
        k2210::delete_file(nullptr, tmp);
        return false;
    }
    // The rename replaces the old file in one step: a reader sees the old or the new one.
    if (!k2210::move_file(nullptr, tmp, path)) {
        k2210::delete_file(nullptr, tmp);
        return Fail(WriteError);
    }
    error = NoError;
    return true;
}

bool BearingDatabase::Verify(const std::wstring& path) {
    BearingDatabase back;
    if (!back.Load(path) || back.entries.size() != entries.size()) return Fail(VerifyReadError);
    // The load sorts; a stable sort of the same sequence gives the same order.
    std::vector<BearingEntry> mine = entries;
    std::stable_sort(mine.begin(), mine.end(), [](const BearingEntry& a, const BearingEntry& b) {
        return host::compare_folded(name_of(a), name_of(b)) < 0;
    });
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (mine[i] != back.entries[i]) return Fail(VerifyReadError);
    error = NoError;
    return true;
}

bool BearingDatabase::ImportFile(const std::wstring& source, const std::wstring& database) {
    BearingDatabase whole;
    if (!whole.Load(source)) return Fail(static_cast<Error>(whole.error));
    if (k2210::copy_file_replace_safe(source, database, nullptr) != k2210::NoError) return Fail(WriteError);
    error = NoError;
    return true;
}

bool BearingDatabase::ParseTable(std::FILE* table, wchar_t* line, std::size_t size) {
    if (table == nullptr || line == nullptr || size < 3) return Fail(NotFound);
    line[size - 1] = 0;
    const std::size_t piece_limit = size - 2;
    std::string bytes;
    std::wstring text;
    while (read_raw_line(table, bytes)) {
        text.clear();
        if (!host::from_code_page(CP_ACP, bytes, text)) text.assign(bytes.begin(), bytes.end());
        // A line longer than the buffer is parsed in pieces, each as a line of its own.
        for (std::size_t from = 0; from < text.size(); from += piece_limit) {
            const std::size_t n = std::min(piece_limit, text.size() - from);
            std::copy_n(text.data() + from, n, line);
            line[n] = 0;
            BearingEntry e;
            if (!parse_bearing_table_line(line, e)) return Fail(DamagedFile);
            entries.push_back(e);
        }
    }
    if (std::ferror(table)) return Fail(ReadError);
    SortByName();
    error = NoError;
    return true;
}

bool BearingDatabase::ParseTableFile(const std::wstring& path, wchar_t* line, std::size_t size) {
    std::unique_ptr<std::FILE, FileCloser> f(host::open_stream(path.c_str(), "rb"));
    if (!f) return Fail(NotFound);
    return ParseTable(f.get(), line, size);
}

const BearingEntry* BearingDatabase::FindByName(const wchar_t* name) const {
    if (name == nullptr) return nullptr;
    const std::wstring_view wanted(name);
    for (const BearingEntry& e : entries)
        if (host::equal_folded(name_of(e), wanted)) return &e;
    return nullptr;
}

void BearingDatabase::SortByName() {
    std::stable_sort(entries.begin(), entries.end(), [](const BearingEntry& a, const BearingEntry& b) {
        return host::compare_folded(name_of(a), name_of(b)) < 0;
    });
}

// ------------------------------------------------------------- table lines

bool parse_bearing_table_line(wchar_t* line, BearingEntry& entry) {
    entry = BearingEntry::Default();
    SemicolonFieldCursor c(line);
    wchar_t name[BearingDatabase::kTableNameLimit + 1];
    if (!c.ReadInt(entry.ident) || !c.ReadText(name, BearingDatabase::kTableNameLimit + 1)) return false;
    double* const numbers[] = {&entry.Nb, &entry.Bd, &entry.Pd, &entry.Ca, &entry.FTF, &entry.BSF, &entry.BPFO, &entry.BPFI};
    for (double* n : numbers)
        if (!c.ReadDouble(*n)) return false;
    if (!c.ReadInt(entry.flags)) return false;
    // The designation without its spaces, at most 63 characters.
    std::size_t kept = 0;
    for (const wchar_t* p = name; *p != 0 && kept < BearingDatabase::kNameLimit; ++p)
        if (*p != L' ') entry.type[kept++] = *p;
    entry.type[kept] = 0;
    return true;
}
