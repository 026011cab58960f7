#include "modules/bearings/bearing_database.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "testsupport/byte_mutator.h"
#include "core/io/stream.h"
#include "host/codepage.h"
#include "modules/bearings/convert_bearing_table.h"
#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

BearingEntry entry(const wchar_t* name, std::int32_t ident, double nb = 9.0) {
    BearingEntry e;
    e.SetType(name);
    e.ident = ident;
    e.Nb = nb;
    e.Bd = 7.5;
    e.Pd = 39.0;
    e.FTF = 0.4;
    return e;
}

Bytes image_of(BearingDatabase& db) {
    Bytes b;
    k2210::StreamMem m;
    m.AttachVector(&b);
    EXPECT_TRUE(db.WriteToStream(m));
    return b;
}

void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

int load_code(Bytes b) {
    BearingDatabase db;
    k2210::StreamMem m;
    m.AttachVector(&b);
    return db.LoadFromStream(m) ? 0 : db.error;
}

class BearingFiles : public testsupport::TempDirTest {
protected:
    std::wstring W(const std::string& rel) const { return P(std::wstring(rel.begin(), rel.end())); }
    void PutBytes(const std::string& rel, const Bytes& b) const { Put(rel, std::string(b.begin(), b.end())); }
};

// A table with decimal commas, a designation with a space, a 70-character
// name, CR LF and LF line ends and lines out of order.
const std::string kLong70 = "ABCDEFGHIJ KLMNOPQRST" + std::string(49, 'x');  // 70 characters, one space
std::string sample_table() {
    return "3;\"6308\";8;15,875;65;0;0,35;2;3;4;0\r\n"
           "1;\"6205 2RS\";9;7.94;39;0;0.4;2.3;3.6;5.4;1\n"
           "7;\"" + kLong70 + "\";1;2;3;4;5;6;7;8;0\n"
           "4;\"6205ZZ\";9;7.94;39;0;0.4;2.3;3.6;5.4;0\n"
           "5;\"a100\";1;1;1;0;0;0;0;0;0\n"
           "6;\"B200\";1;1;1;0;0;0;0;0;0";  // the last line without its line end
}

TEST_F(BearingFiles, TableConvertsIntoSortedDatabase) {
    Put("BearTable.csv", sample_table());
    CString message;
    ASSERT_TRUE(ConvertBearingTable(W("BearTable.csv"), W("bdx01.qm7"), message)) << message.GetString();
    EXPECT_EQ(message, CString(L"Conversion succesful (6 items)\n"));
    EXPECT_FALSE(Exists("bdx01.qm7.tmp"));

    BearingDatabase db;
    ASSERT_TRUE(db.Load(W("bdx01.qm7")));
    EXPECT_EQ(db.version, 2u);
    std::vector<std::wstring> names;
    for (const auto& e : db.entries) names.emplace_back(e.type);
    const std::wstring long63 = L"ABCDEFGHIJKLMNOPQRST" + std::wstring(43, L'x');
    EXPECT_EQ(names, (std::vector<std::wstring>{L"62052RS", L"6205ZZ", L"6308", L"a100", long63, L"B200"}));
    const BearingEntry* e = db.FindByName(L"6205zz");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->type, L"6205ZZ");
    EXPECT_EQ(db.FindByName(L"6205"), nullptr);
    const BearingEntry* d = db.FindByName(L"6308");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ident, 3);
    EXPECT_EQ(d->Bd, 15.875);
    EXPECT_EQ(d->FTF, 0.35);
    EXPECT_EQ(d->BPFI, 4.0);
    EXPECT_EQ(db.FindByName(L"62052rs")->flags, 1);
}

// The layout as an independent reader sees it. Runs where python3 is
// installed (CI has it) and is skipped elsewhere.
TEST_F(BearingFiles, IndependentReaderFindsTheLayout) {
    if (std::system("python3 -c 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::filesystem::path tool = testsupport::source_dir() / "modules/bearings/testdata/bearing_struct.py";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    Put("BearTable.csv", sample_table());
    CString message;
    ASSERT_TRUE(ConvertBearingTable(W("BearTable.csv"), W("bdx01.qm7"), message));

    const std::string command = "python3 '" + tool.string() + "' dump '" + N("bdx01.qm7").string() + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
    ASSERT_EQ(::pclose(p), 0) << text;
    Json::Value j;
    ASSERT_TRUE(Json::Reader().parse(text, j)) << text;
    EXPECT_EQ(j["magic"].asString(), "BEAR");
    EXPECT_EQ(j["version"].asUInt(), 2u);
    EXPECT_EQ(j["countLength"].asUInt(), 8u);
    EXPECT_EQ(j["count"].asUInt(), 6u);
    const Json::Value& entries = j["entries"];
    ASSERT_EQ(entries.size(), 6u);
    const char* order[] = {"62052RS", "6205ZZ", "6308", "a100", nullptr, "B200"};
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Json::Value& e = entries[i];
        const std::string name = e["name"].asString();
        EXPECT_EQ(e["length"].asUInt(), 80 + 2 * name.size()) << name;
        EXPECT_EQ(e["nameBytes"].asUInt(), 2 * name.size()) << name;
        if (order[i] != nullptr) {
            EXPECT_EQ(name, order[i]);
        }
    }
    EXPECT_EQ(entries[4]["name"].asString().size(), 63u);
    EXPECT_EQ(entries[4]["ident"].asInt(), 7);
    EXPECT_EQ(entries[2]["numbers"][4].asDouble(), 0.35);
    EXPECT_EQ(entries[0]["flags"].asInt(), 1);
}

TEST_F(BearingFiles, BrokenLineLeavesTheDatabaseAsItWas) {
    Put("BearTable.csv", "1;\"old\";1;1;1;0;0;0;0;0;0\n");
    CString message;
    ASSERT_TRUE(ConvertBearingTable(W("BearTable.csv"), W("bdx01.qm7"), message));
    const std::string before = Read("bdx01.qm7");
    const std::string good = "1;\"6205\";9;7.94;39;0;0.4;2.3;3.6;5.4;0\n";
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"ten fields", "2;\"6206\";9;7.94;39;0;0.4;2.3;3.6;5.4\n"},
        {"unquoted name", "2;6206;9;7.94;39;0;0.4;2.3;3.6;5.4;0\n"},
        {"empty line", "\n"},
        {"name open to the line's end", "2;\"6206;9;7.94;39;0;0.4;2.3;3.6;5.4;0\n"},
        {"name of 511 characters", "2;\"" + std::string(511, 'n') + "\";9;7.94;39;0;0.4;2.3;3.6;5.4;0\n"},
    };
    for (const auto& c : cases) {
        Put("BearTable.csv", good + c.line + good);
        ASSERT_FALSE(ConvertBearingTable(W("BearTable.csv"), W("bdx01.qm7"), message)) << c.what;
        const CString expected = L"Could not read database\nBearing database error (6): Damaged bearing database file\n";
        EXPECT_EQ(CString(message.Left(expected.GetLength())), expected) << c.what;
        EXPECT_NE(message.Find(L"Broken line 2: "), -1) << c.what << ": " << message.GetString();
        EXPECT_EQ(Read("bdx01.qm7"), before) << c.what;
        EXPECT_FALSE(Exists("bdx01.qm7.tmp"));
    }
    // The line as the buffer holds it, its line end included.
    Put("BearTable.csv", "2;6206;1,5;x\n");
    ASSERT_FALSE(ConvertBearingTable(W("BearTable.csv"), W("bdx01.qm7"), message));
    EXPECT_EQ(message, CString(L"Could not read database\nBearing database error (6): Damaged bearing database file\n"
                               L"Broken line 1: 2;6206;1,5;x\n\n"));
    // A table that cannot be opened.
    ASSERT_FALSE(ConvertBearingTable(W("missing.csv"), W("bdx01.qm7"), message));
    EXPECT_EQ(message, CString(L"Could not read database\nBearing database error (1): Bearing database could not be found\n"));
    EXPECT_EQ(Read("bdx01.qm7"), before);
    // A database that cannot be written.
    Put("BearTable.csv", good);
    ASSERT_FALSE(ConvertBearingTable(W("BearTable.csv"), W("no/such/folder/bdx01.qm7"), message));
    EXPECT_EQ(message, CString(L"Could not write database\nBearing database error (1): Bearing database could not be found\n"));
}

TEST_F(BearingFiles, EmptyTableGivesAnEmptyDatabase) {
    Put("BearTable.csv", "");
    CString message;
    ASSERT_TRUE(ConvertBearingTable(W("BearTable.csv"), W("bdx01.qm7"), message));
    EXPECT_EQ(message, CString(L"Conversion succesful (0 items)\n"));
    const std::string bytes = Read("bdx01.qm7");
    EXPECT_EQ(bytes, std::string("BEAR\x02\0\0\0\x08\0\0\0\0\0\0\0", 16));
}

TEST_F(BearingFiles, LongLinesAreReadInPiecesOfTheBuffer) {
    // 1022 characters and a line end: the line fits, the lone line end after it is an empty line.
    std::string line = "1;\"a\";1;1;1;0;0;0;0;0;0";
    std::string padded = line + ";" + std::string(1022 - line.size() - 1, ' ');
    ASSERT_EQ(padded.size(), 1022u);
    Put("t.csv", padded + "\n");
    BearingDatabase db;
    wchar_t buffer[BearingDatabase::kLineBufferSize];
    EXPECT_FALSE(db.ParseTableFile(W("t.csv"), buffer, BearingDatabase::kLineBufferSize));
    EXPECT_EQ(db.error, BearingDatabase::DamagedFile);
    EXPECT_EQ(db.entries.size(), 1u);
    EXPECT_STREQ(buffer, L"\n");
    Put("t.csv", padded.substr(0, 1021) + "\n");  // 1021 characters and the line end fit whole
    BearingDatabase fits;
    EXPECT_TRUE(fits.ParseTableFile(W("t.csv"), buffer, BearingDatabase::kLineBufferSize));
    EXPECT_EQ(fits.entries.size(), 1u);
}

TEST_F(BearingFiles, TableIsReadThroughTheAnsiCodePage) {
    const UINT previous = GetACP();
    SetACP(CP_1250);
    Put("t.csv", "1;\"\x8A" "KF 6205\";9;7.94;39;0;0.4;2.3;3.6;5.4;0\n");  // 0x8A = Š in 1250
    BearingDatabase db;
    wchar_t buffer[BearingDatabase::kLineBufferSize];
    const bool ok = db.ParseTableFile(W("t.csv"), buffer, BearingDatabase::kLineBufferSize);
    SetACP(previous);
    ASSERT_TRUE(ok);
    EXPECT_STREQ(db.entries[0].type, L"\u0160KF6205");
    EXPECT_NE(db.FindByName(L"\u0161kf6205"), nullptr);  // simple case folding beyond ASCII

    Put("u.csv", "1;\"\xC5\xA0KF\";1;1;1;0;0;0;0;0;0\n");  // UTF-8, the default ANSI page here
    SetACP(CP_UTF8);
    BearingDatabase u;
    const bool uok = u.ParseTableFile(W("u.csv"), buffer, BearingDatabase::kLineBufferSize);
    SetACP(previous);
    ASSERT_TRUE(uok);
    EXPECT_STREQ(u.entries[0].type, L"\u0160KF");
}

TEST(BearingDatabaseLoad, EveryDamageGivesItsCode) {
    BearingDatabase db;
    db.Append(entry(L"6205", 1));
    db.Append(entry(L"6206", 2));
    const Bytes good = image_of(db);
    ASSERT_EQ(good.size(), 16u + 2 * (80 + 8));
    EXPECT_EQ(load_code(good), 0);

    struct Case {
        const char* what;
        Bytes bytes;
        int code;
    };
    std::vector<Case> cases;
    auto edit = [&](const char* what, int code, auto&& change) {
        Bytes b = good;
        change(b);
        cases.push_back({what, b, code});
    };
    edit("not BEAR", 4, [](Bytes& b) { b[0] = 'b'; });
    edit("version 1", 5, [](Bytes& b) { put_u32(b, 4, 1); });
    edit("version 3", 5, [](Bytes& b) { put_u32(b, 4, 3); });
    edit("count 3 with two blocks", 6, [](Bytes& b) { put_u32(b, 12, 3); });
    edit("count 1 with two blocks", 6, [](Bytes& b) { put_u32(b, 12, 1); });
    edit("block of length 0 and more bytes", 2, [](Bytes& b) { put_u32(b, 16 + 88, 0); });
    edit("cut inside a block", 2, [](Bytes& b) { b.resize(b.size() - 5); });
    edit("cut inside the count block", 2, [](Bytes& b) { b.resize(14); });
    edit("cut inside the version", 2, [](Bytes& b) { b.resize(6); });
    edit("three bytes", 2, [](Bytes& b) { b.resize(3); });
    edit("two stray bytes at the end", 2, [](Bytes& b) { b.push_back(1), b.push_back(2); });
    edit("block longer than the file", 2, [](Bytes& b) { put_u32(b, 16 + 88, 1000); });
    edit("count block past the file", 2, [](Bytes& b) { put_u32(b, 8, 0x7FFFFFFF); });
    edit("name count past the file", 2, [](Bytes& b) { put_u32(b, 16 + 8, 0xFFFFFFF0u); });
    for (const auto& c : cases) EXPECT_EQ(load_code(c.bytes), c.code) << c.what;

    BearingDatabase missing;
    EXPECT_FALSE(missing.Load(L"/nonexistent/bdx01.qm7"));
    EXPECT_EQ(missing.error, BearingDatabase::NotFound);
}

TEST(BearingDatabaseLoad, OlderAndNewerBlocksAndLongNames) {
    Bytes b = {'B', 'E', 'A', 'R', 2, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0};
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto f64 = [&](double d) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    };
    // An older block: ident, a 70-character name and Nb only.
    u32(4 + 4 + 4 + 140 + 8);
    u32(5);
    u32(140);
    for (int i = 0; i < 70; ++i) b.push_back(static_cast<std::uint8_t>('a' + i % 26)), b.push_back(0);
    f64(12.0);
    // A newer block: the whole entry and 6 unknown bytes.
    u32(80 + 2 + 6);
    u32(9);
    u32(2);
    b.push_back('Z'), b.push_back(0);
    for (int i = 0; i < 8; ++i) f64(i + 0.5);
    u32(1);
    for (int i = 0; i < 6; ++i) b.push_back(0xEE);

    BearingDatabase db;
    k2210::StreamMem m;
    m.AttachVector(&b);
    ASSERT_TRUE(db.LoadFromStream(m)) << db.error;
    ASSERT_EQ(db.entries.size(), 2u);
    const BearingEntry& old = db.entries[0];
    EXPECT_EQ(std::wstring(old.type).size(), 63u);
    EXPECT_EQ(old.ident, 5);
    EXPECT_EQ(old.Nb, 12.0);
    EXPECT_EQ(old.Bd, 1.0);  // defaults beyond the block's end
    EXPECT_EQ(old.Pd, 1.0);
    EXPECT_EQ(old.BPFI, 0.0);
    const BearingEntry& z = db.entries[1];
    EXPECT_STREQ(z.type, L"Z");
    EXPECT_EQ(z.BPFI, 7.5);
    EXPECT_EQ(z.flags, 1);
}

TEST_F(BearingFiles, SaveVerifiesAndReplacesWhole) {
    BearingDatabase db;
    db.Append(entry(L"zeta", 1));
    db.Append(entry(L"Alpha", 2, NAN));  // NaN numbers verify as equal
    db.Append(entry(L"alpha", 3));
    ASSERT_TRUE(db.Save(W("d.qm7"))) << db.error;
    EXPECT_FALSE(Exists("d.qm7.tmp"));
    BearingDatabase back;
    ASSERT_TRUE(back.Load(W("d.qm7")));
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_STREQ(back.entries[0].type, L"Alpha");  // equal names keep their order
    EXPECT_STREQ(back.entries[1].type, L"alpha");
    EXPECT_STREQ(back.entries[2].type, L"zeta");
    EXPECT_TRUE(std::isnan(back.entries[0].Nb));
    EXPECT_TRUE(db.Verify(W("d.qm7")));

    // A different file, or none, fails the verification with code 8.
    BearingDatabase other;
    other.Append(entry(L"zeta", 1));
    EXPECT_FALSE(other.Verify(W("d.qm7")));
    EXPECT_EQ(other.error, BearingDatabase::VerifyReadError);
    EXPECT_FALSE(other.Verify(W("none.qm7")));
    EXPECT_EQ(other.error, BearingDatabase::VerifyReadError);

    // The temporary file cannot be made: the old file stays.
    const std::string before = Read("d.qm7");
    MakeDir("d.qm7.tmp");
    EXPECT_FALSE(other.Save(W("d.qm7")));
    EXPECT_EQ(other.error, BearingDatabase::NotFound);
    EXPECT_EQ(Read("d.qm7"), before);
    std::filesystem::remove(N("d.qm7.tmp"));
    // Renaming over a folder fails: the old content stays, nothing is left behind.
    MakeDir("dir.qm7/inside");
    EXPECT_FALSE(other.Save(W("dir.qm7")));
    EXPECT_EQ(other.error, BearingDatabase::WriteError);
    EXPECT_FALSE(Exists("dir.qm7.tmp"));

    BearingDatabase header;
    EXPECT_TRUE(header.IsValidFile(W("d.qm7")));
    Put("bad.qm7", std::string("BEAR\x03\0\0\0", 8));
    EXPECT_FALSE(header.IsValidFile(W("bad.qm7")));
    EXPECT_EQ(header.error, BearingDatabase::IncompatibleFile);
}

TEST_F(BearingFiles, ImportLoadsTheWholeSourceBeforeReplacing) {
    BearingDatabase current;
    current.Append(entry(L"current", 1));
    ASSERT_TRUE(current.Save(W("db.qm7")));
    const std::string before = Read("db.qm7");

    BearingDatabase fresh;
    fresh.Append(entry(L"fresh", 2));
    fresh.Append(entry(L"fresher", 3));
    const Bytes good = image_of(fresh);
    const struct {
        const char* what;
        int code;
        std::function<void(Bytes&)> change;
    } cases[] = {
        {"count 3 with two blocks", 6, [](Bytes& b) { put_u32(b, 12, 3); }},
        {"cut", 2, [](Bytes& b) { b.resize(b.size() - 1); }},
        {"not BEAR", 4, [](Bytes& b) { b[3] = 'X'; }},
        {"version 3", 5, [](Bytes& b) { put_u32(b, 4, 3); }},
    };
    for (const auto& c : cases) {
        Bytes b = good;
        c.change(b);
        PutBytes("src.qm7", b);
        BearingDatabase db;
        EXPECT_FALSE(db.ImportFile(W("src.qm7"), W("db.qm7"))) << c.what;
        EXPECT_EQ(db.error, c.code) << c.what;
        EXPECT_EQ(Read("db.qm7"), before) << c.what;
    }
    BearingDatabase db;
    EXPECT_FALSE(db.ImportFile(W("none.qm7"), W("db.qm7")));
    EXPECT_EQ(db.error, BearingDatabase::NotFound);

    PutBytes("src.qm7", good);
    ASSERT_TRUE(db.ImportFile(W("src.qm7"), W("db.qm7"))) << db.error;
    EXPECT_EQ(Read("db.qm7"), std::string(good.begin(), good.end()));
    EXPECT_FALSE(Exists("db.qm7.tmp"));
    EXPECT_FALSE(Exists("db.qm7.bck"));
    // The copy cannot be written: code 3.
    EXPECT_FALSE(db.ImportFile(W("src.qm7"), W("src.qm7/x/db.qm7")));
    EXPECT_EQ(db.error, BearingDatabase::WriteError);
}

// A process killed at random moments while it converts tables: the database
// file is always the old one or the new one, whole.
TEST_F(BearingFiles, KilledConversionLeavesTheOldOrTheNewDatabase) {
    std::string a, b;
    for (int i = 0; i < 300; ++i) a += std::to_string(i) + ";\"A" + std::to_string(i) + "\";1;2;3;4;5;6;7;8;0\n";
    for (int i = 0; i < 500; ++i) b += std::to_string(i) + ";\"B" + std::to_string(i) + "\";1;2;3;4;5;6;7;8;1\n";
    Put("a.csv", a);
    Put("b.csv", b);
    CString message;
    ASSERT_TRUE(ConvertBearingTable(W("b.csv"), W("db.qm7"), message));
    const std::string new_b = Read("db.qm7");
    ASSERT_TRUE(ConvertBearingTable(W("a.csv"), W("db.qm7"), message));
    const std::string old_a = Read("db.qm7");
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delay_us(0, 4000);
    for (int i = 0; i < 200; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            CString m;
            for (int n = 0;; ++n) ConvertBearingTable(W(n % 2 ? "a.csv" : "b.csv"), W("db.qm7"), m);
        }
        ::usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = Read("db.qm7");
        ASSERT_TRUE(now == old_a || now == new_b) << "kill " << i << ": " << now.size() << " bytes";
        BearingDatabase db;
        ASSERT_TRUE(db.Load(W("db.qm7"))) << "kill " << i;
    }
}

// Damaged database images and tables: a code or a whole result, never a crash.
TEST(BearingDatabaseFuzz, ReaderAndTableSurviveDamage) {
    BearingDatabase db;
    for (int i = 0; i < 5; ++i) db.Append(entry((L"62" + std::to_wstring(i)).c_str(), i));
    const Bytes seed = image_of(db);
    long runs = k2210::fuzzing::run_mutations({seed}, [](const Bytes& input) {
        Bytes b = input;
        BearingDatabase d;
        k2210::StreamMem m;
        m.AttachVector(&b);
        const bool ok = d.LoadFromStream(m);
        EXPECT_TRUE(ok ? d.error == 0 : (d.error >= 1 && d.error <= 6)) << d.error;
        if (ok) {
            for (const auto& e : d.entries) EXPECT_LT(::wcsnlen(e.type, k2210::kBearingTypeSize), k2210::kBearingTypeSize);
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);

    const std::string table = sample_table();
    const Bytes table_seed(table.begin(), table.end());
    runs = k2210::fuzzing::run_mutations({table_seed}, [](const Bytes& input) {
        std::FILE* f = input.empty() ? std::tmpfile()
                                     : ::fmemopen(const_cast<std::uint8_t*>(input.data()), input.size(), "rb");
        if (f == nullptr) return true;
        BearingDatabase d;
        wchar_t line[BearingDatabase::kLineBufferSize];
        const bool ok = d.ParseTable(f, line, BearingDatabase::kLineBufferSize);
        std::fclose(f);
        EXPECT_TRUE(ok || d.error == BearingDatabase::DamagedFile);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
