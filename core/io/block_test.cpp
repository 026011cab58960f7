#include "core/io/block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/codepage.h"

namespace k2210 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// --- a record that frames itself, nested in the record below

struct Inner {
    std::int32_t id = -1;
    std::wstring name = L"inner";

    std::uint32_t StoredSize() const { return 4 + 4 + wstring_object_field_size(name); }
    bool Write(Stream& s) const {
        BlockWriter w;
        return w.Begin(s, StoredSize()) && w.WriteValue(id) && w.WriteWString(name) && w.End();
    }
    bool Read(Stream& s) {
        BlockReader r;
        return r.Begin(s) && r.ReadValue(id) && r.ReadWString(name) && r.End();
    }
    bool operator==(const Inner&) const = default;
};

// A record whose versions differ by how many of its fields they store: the
// first `n` fields in this order.
struct Rec {
    std::uint32_t a = 7;
    double b = 1.5;
    std::wstring c = L"dflt";
    std::int16_t d = -3;
    std::vector<float> e{9.0f};
    Inner inner;
    std::vector<Inner> list;
    wchar_t title[64] = L"t";
    bool flag = true;
    std::string narrow = "nb";
    std::uint8_t raw[3] = {1, 2, 3};
    bool operator==(const Rec&) const = default;
};

void PrintTo(const Rec& r, std::ostream* os) {
    *os << "{a=" << r.a << " b=" << r.b << " c=" << host::to_utf8(r.c) << " d=" << r.d << " e#" << r.e.size()
        << " inner=" << r.inner.id << "/" << host::to_utf8(r.inner.name) << " list#" << r.list.size()
        << " title=" << host::to_utf8(r.title) << " flag=" << r.flag << " narrow=" << r.narrow << " raw="
        << int(r.raw[0]) << "," << int(r.raw[1]) << "," << int(r.raw[2]) << "}";
}
constexpr int kAll = 11;

std::uint32_t StoredSize(const Rec& r, int n) {
    std::uint32_t list = 4;
    for (const Inner& i : r.list) list += i.StoredSize();
    const std::uint32_t sizes[kAll] = {4, 8, wstring_object_field_size(r.c), 2, vector_field_size(r.e),
                                       r.inner.StoredSize(), list, wstring_field_size(r.title, 63), 1,
                                       string_field_size(r.narrow), 3};
    std::uint32_t size = 4;
    for (int i = 0; i < n; ++i) size += sizes[i];
    return size;
}

bool WriteRec(Stream& s, const Rec& r, int n = kAll, std::uint32_t extra = 0) {
    BlockWriter w;
    if (!w.Begin(s, StoredSize(r, n) + extra)) return false;
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        switch (i) {
            case 0: ok = w.Write4(r.a); break;
            case 1: ok = w.Write8(r.b); break;
            case 2: ok = w.WriteWString(r.c); break;
            case 3: ok = w.Write2(r.d); break;
            case 4: ok = w.WriteVector(r.e); break;
            case 5: ok = w.WriteRecord(r.inner); break;
            case 6: ok = w.WriteRecords(r.list); break;
            case 7: ok = w.WriteWText(r.title); break;
            case 8: ok = w.Write1(r.flag); break;
            case 9: ok = w.WriteString(r.narrow); break;
            case 10: ok = w.WriteBytes(r.raw, 3); break;
        }
        if (!ok) return false;
    }
    return w.End();
}

bool ReadRec(Stream& s, Rec& r, int n = kAll) {
    r = Rec{};
    BlockReader rd;
    if (!rd.Begin(s)) return false;
    for (int i = 0; i < n; ++i) {
        bool ok = false;
        switch (i) {
            case 0: ok = rd.Read4(r.a); break;
            case 1: ok = rd.Read8(r.b); break;
            case 2: ok = rd.ReadWString(r.c); break;
            case 3: ok = rd.Read2(r.d); break;
            case 4: ok = rd.ReadVector(r.e); break;
            case 5: ok = rd.ReadRecord(r.inner); break;
            case 6: ok = rd.ReadRecords(r.list); break;
            case 7: ok = rd.ReadWText(r.title); break;
            case 8: ok = rd.Read1(r.flag); break;
            case 9: ok = rd.ReadString(r.narrow); break;
            case 10: ok = rd.ReadBytes(r.raw, 3); break;
        }
        if (!ok) return false;
    }
    return rd.End();
}

Rec Sample() {
    Rec r;
    r.a = 0xA1B2C3D4;
    r.b = -2.25;
    r.c = L"Lager \U0001F600 \u00e9";
    r.d = 1234;
    r.e = {1.0f, -0.5f, 3.25f};
    r.inner = {5, L"motor"};
    r.list = {{1, L"a"}, {2, L"b"}, {3, L"\U00010400x"}};
    std::wcscpy(r.title, L"Pump \U0001F527 side");
    r.flag = false;
    r.narrow = "abc";
    r.raw[0] = 9;
    r.raw[1] = 8;
    r.raw[2] = 7;
    return r;
}

// What a reader makes of a block that ends before any field: defaults, but
// vectors read as empty.
Rec Missing() {
    Rec r;
    r.e.clear();
    return r;
}

void PutLE32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// --- stored form

TEST(BlockTest, StoredFormIsPackedLittleEndian) {
    Bytes out;
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&out));
    BlockWriter w;
    const std::wstring text = L"A\U0001F600";
    ASSERT_TRUE(w.Begin(m, 4 + 2 + 1 + 8 + wstring_object_field_size(text)));
    ASSERT_TRUE(w.Write2(std::uint16_t{0x0102}));
    ASSERT_TRUE(w.Write1(true));
    ASSERT_TRUE(w.Write8(1.0));
    ASSERT_TRUE(w.WriteWString(text));
    ASSERT_TRUE(w.End());
    const Bytes want = {25,   0,    0, 0,                           // L
                        0x02, 0x01,                                 // uint16
                        1,                                          // bool
                        0,    0,    0, 0, 0, 0, 0xF0, 0x3F,         // 1.0
                        6,    0,    0, 0, 0x41, 0, 0x3D, 0xD8, 0x00, 0xDE};  // UTF-16LE, surrogate pair
    EXPECT_EQ(out, want);
}

TEST(BlockTest, RoundTripWithNestedBlocks) {
    const Rec in = Sample();
    Bytes buf;
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&buf));
    ASSERT_TRUE(WriteRec(m, in));
    ASSERT_TRUE(WriteRec(m, Rec{}));
    EXPECT_EQ(buf.size(), StoredSize(in, kAll) + StoredSize(Rec{}, kAll));
    ASSERT_TRUE(m.Rewind());
    Rec out;
    ASSERT_TRUE(ReadRec(m, out));
    EXPECT_EQ(out, in);
    ASSERT_TRUE(ReadRec(m, out));
    EXPECT_EQ(out, Rec{});
    EXPECT_EQ(m.error, NoError);
}

TEST(BlockTest, EmptyBlockLeavesDefaults) {
    Bytes buf;
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&buf));
    ASSERT_TRUE(WriteRec(m, Sample(), 0));
    BlockWriter w;  // an absent nested record
    ASSERT_TRUE(w.Begin(m, 4) && w.End());
    ASSERT_TRUE(w.WriteEmptyBlock());
    EXPECT_EQ(buf, (Bytes{4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0}));
    ASSERT_TRUE(m.Rewind());
    Rec out = Sample();
    ASSERT_TRUE(ReadRec(m, out));
    EXPECT_EQ(out, Missing());
    Inner inner{9, L"x"};
    ASSERT_TRUE(inner.Read(m));  // an empty block reads as nothing: fields kept
    EXPECT_EQ(inner, (Inner{9, L"x"}));
}

// --- compatibility between versions

class BlockFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("k2_block_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    Bytes Load(const char* name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), {});
    }
    fs::path dir_;
};

TEST_F(BlockFileTest, OlderBlockKeepsDefaultsOfNewerFields) {
    const Rec in = Sample();
    {
        StreamFile f;
        ASSERT_TRUE(f.Create((dir_ / "old").wstring().c_str()));
        ASSERT_TRUE(WriteRec(f, in, 3));
        ASSERT_TRUE(WriteRec(f, in, 3));
    }
    Bytes bytes = Load("old");
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&bytes));
    for (int block = 0; block < 2; ++block) {
        Rec out;
        ASSERT_TRUE(ReadRec(m, out, 5));
        EXPECT_EQ(out.a, in.a);
        EXPECT_EQ(out.b, in.b);
        EXPECT_EQ(out.c, in.c);
        EXPECT_EQ(out.d, Rec{}.d);
        EXPECT_TRUE(out.e.empty());  // a missing vector reads as empty
    }
    EXPECT_EQ(m.GetPosition(), m.GetSize());
}

TEST_F(BlockFileTest, NewerBlockSkipsUnknownFields) {
    const Rec in = Sample();
    Rec second = Sample();
    second.a = 99;
    second.c = L"second";
    {
        StreamFile f;
        ASSERT_TRUE(f.Create((dir_ / "new").wstring().c_str()));
        ASSERT_TRUE(WriteRec(f, in, kAll));
        ASSERT_TRUE(WriteRec(f, second, kAll));
    }
    for (int version : {3, 5}) {
        StreamFileBuffered f;
        ASSERT_TRUE(f.OpenRead((dir_ / "new").wstring().c_str()));
        Rec out;
        ASSERT_TRUE(ReadRec(f, out, version));
        EXPECT_EQ(out.c, in.c);
        ASSERT_TRUE(ReadRec(f, out, version));
        EXPECT_EQ(out.a, 99u);
        EXPECT_EQ(out.c, L"second");
        BlockReader next;
        EXPECT_FALSE(next.Begin(f));
        EXPECT_EQ(f.error, Eof);
    }
}

// --- damaged data

Bytes Written(const Rec& r, int n = kAll, std::uint32_t extra = 0) {
    Bytes buf;
    StreamMem m;
    m.AttachVector(&buf);
    WriteRec(m, r, n, extra);
    return buf;
}

TEST(BlockTest, TruncatedData) {
    const Bytes full = Written(Sample());
    struct Case {
        const char* what;
        std::size_t cut;
        Ret code;
    } cases[] = {
        {"inside the length", 2, Eof},
        {"inside the first field", 6, StructSizeError},
        {"inside the double", 10, StructSizeError},
        {"inside a string count", 18, StructSizeError},
        {"inside a string's characters", 22, StructSizeError},
        {"just before the end", full.size() - 1, StructSizeError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.cut));
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&cut));
        Rec out;
        EXPECT_FALSE(ReadRec(m, out));
        EXPECT_EQ(m.error, c.code);
    }
    // An older reader skipping the newer fields of a cut block: the known
    // fields read whole, but the block's end lies beyond the data.
    {
        Bytes cut(full.begin(), full.end() - 1);
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&cut));
        Rec out;
        EXPECT_FALSE(ReadRec(m, out, 3));
        EXPECT_EQ(m.error, StructSizeError);
    }
    // Cut exactly after a block: that block reads, the next Begin meets the end.
    Bytes one = full;
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&one));
    Rec out;
    ASSERT_TRUE(ReadRec(m, out));
    EXPECT_FALSE(ReadRec(m, out));
    EXPECT_EQ(m.error, Eof);
}

TEST(BlockTest, LengthsThatDisagreeWithTheFields) {
    // L = 6 before a 4-byte field: the field is read whole, End finds the overrun.
    Bytes six;
    PutLE32(six, 6);
    PutLE32(six, 42);
    PutLE32(six, 77);
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&six));
    BlockReader r;
    std::uint32_t a = 0, b = 5;
    ASSERT_TRUE(r.Begin(m));
    ASSERT_TRUE(r.Read4(a));
    ASSERT_TRUE(r.Read4(b));
    EXPECT_EQ(a, 42u);
    EXPECT_EQ(b, 5u);
    EXPECT_FALSE(r.End());
    EXPECT_EQ(m.error, StructSizeError);
    EXPECT_EQ(m.GetPosition(), 6);

    // L below 4: every field keeps its default, End fails.
    Bytes two;
    PutLE32(two, 2);
    PutLE32(two, 42);
    StreamMem m2;
    ASSERT_TRUE(m2.AttachVector(&two));
    Rec out;
    EXPECT_FALSE(ReadRec(m2, out));
    EXPECT_EQ(out, Missing());
    EXPECT_EQ(m2.error, StructSizeError);

    // A writer whose L is one byte too large.
    Bytes buf;
    StreamMem w;
    ASSERT_TRUE(w.AttachVector(&buf));
    EXPECT_FALSE(WriteRec(w, Sample(), kAll, 1));
    EXPECT_EQ(w.error, StructSizeError);
}

TEST(BlockTest, SkipBlock) {
    struct Case {
        std::uint32_t nested;
        bool ok;
        std::int64_t pos;  // after the skip
        Ret code;
    } cases[] = {
        {4, true, 8, NoError},
        {0, true, 8, NoError},
        {3, false, 8, Read},
        {1, false, 8, Read},
        {10, true, 14, NoError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nested);
        Bytes b;
        PutLE32(b, 30);
        PutLE32(b, c.nested);
        b.resize(30);
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&b));
        BlockReader r;
        ASSERT_TRUE(r.Begin(m));
        std::uint32_t len = 99;
        EXPECT_EQ(r.SkipBlock(len), c.ok);
        EXPECT_EQ(len, c.nested);
        EXPECT_EQ(m.GetPosition(), c.pos);
        EXPECT_EQ(m.error, c.code);
    }
    // At the block's end the nested length counts as 0.
    Bytes b;
    PutLE32(b, 4);
    PutLE32(b, 8);
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&b));
    BlockReader r;
    ASSERT_TRUE(r.Begin(m));
    std::uint32_t len = 99;
    EXPECT_TRUE(r.SkipBlock(len));
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(m.GetPosition(), 4);
}

// --- counts read from the data

Bytes BlockWithCount(std::uint32_t length, std::uint32_t count, std::size_t payload) {
    Bytes b;
    PutLE32(b, length);
    PutLE32(b, count);
    b.resize(b.size() + payload, 0x41);
    return b;
}

TEST(BlockTest, HugeCountsFailWithoutAllocating) {
    // Counts of 4 GiB in a small block: refused at once, nothing allocated.
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        Bytes b = BlockWithCount(40, 0xFFFFFFFF, 32);
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&b));
        BlockReader r;
        ASSERT_TRUE(r.Begin(m));
        std::string s = "keep";
        std::wstring ws = L"keep";
        wchar_t text[8] = L"keep";
        std::vector<double> v{1.0};
        std::vector<Inner> records{Inner{}};
        bool ok = true;
        switch (kind) {
            case 0: ok = r.ReadString(s); break;
            case 1: ok = r.ReadWString(ws); break;
            case 2: ok = r.ReadWText(text); break;
            case 3: ok = r.ReadVector(v); break;
            case 4: ok = r.ReadRecords(records); break;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(m.error, StructSizeError);
        EXPECT_EQ(s, "keep");
        EXPECT_EQ(ws, L"keep");
        EXPECT_STREQ(text, L"keep");
        if (kind == 3) {
            // The four doubles that lie inside the block were read.
            const std::uint64_t bits = 0x4141414141414141;
            double inside = 0;
            std::memcpy(&inside, &bits, sizeof inside);
            EXPECT_EQ(v, std::vector<double>(4, inside));
        }
        if (kind == 4) {
            EXPECT_TRUE(records.empty());
        }
    }
}

TEST(BlockTest, StringCountsAgainstBlockAndStream) {
    // Past the block but inside the stream: read, then End reports the overrun.
    {
        Bytes b = BlockWithCount(10, 6, 6);
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&b));
        BlockReader r;
        std::string s;
        ASSERT_TRUE(r.Begin(m));
        ASSERT_TRUE(r.ReadString(s));
        EXPECT_EQ(s, "AAAAAA");
        EXPECT_FALSE(r.End());
        EXPECT_EQ(m.error, StructSizeError);
    }
    // Past the end of the data: refused as damaged.
    {
        Bytes b = BlockWithCount(14, 7, 6);
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&b));
        BlockReader r;
        std::wstring s = L"keep";
        ASSERT_TRUE(r.Begin(m));
        EXPECT_FALSE(r.ReadWString(s));
        EXPECT_EQ(s, L"keep");
        EXPECT_EQ(m.error, StructSizeError);
    }
    // A count of 0 keeps the default, as does a field beyond the end.
    {
        Bytes b = BlockWithCount(8, 0, 0);
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&b));
        BlockReader r;
        std::wstring s = L"keep";
        ASSERT_TRUE(r.Begin(m));
        ASSERT_TRUE(r.ReadWString(s));
        ASSERT_TRUE(r.ReadWString(s));
        EXPECT_EQ(s, L"keep");
        EXPECT_TRUE(r.End());
    }
}

TEST(BlockTest, VectorsCutByTheBlock) {
    // Three floats announced, two inside the block: those two are kept, then 20.
    Bytes b;
    PutLE32(b, 4 + 4 + 8);
    PutLE32(b, 3);
    for (std::uint32_t bits : {0x3F800000u, 0x40000000u, 0x40400000u}) PutLE32(b, bits);
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&b));
    BlockReader r;
    std::vector<float> v{7.0f};
    ASSERT_TRUE(r.Begin(m));
    EXPECT_FALSE(r.ReadVector(v));
    EXPECT_EQ(v, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(m.error, StructSizeError);

    // A vector missing from an older block reads as empty.
    Bytes old;
    PutLE32(old, 4);
    StreamMem m2;
    ASSERT_TRUE(m2.AttachVector(&old));
    BlockReader r2;
    ASSERT_TRUE(r2.Begin(m2));
    ASSERT_TRUE(r2.ReadVector(v));
    EXPECT_TRUE(v.empty());

    // Records announced beyond the block's end: damaged.
    Bytes recs;
    PutLE32(recs, 4 + 4 + 4 + 4);
    PutLE32(recs, 3);
    PutLE32(recs, 4);
    PutLE32(recs, 4);
    PutLE32(recs, 4);
    StreamMem m3;
    ASSERT_TRUE(m3.AttachVector(&recs));
    BlockReader r3;
    std::vector<Inner> list;
    ASSERT_TRUE(r3.Begin(m3));
    EXPECT_FALSE(r3.ReadRecords(list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(m3.error, StructSizeError);
}

// --- bounded wide text

TEST(BlockTest, BoundedTextStoresAtMostItsLimit) {
    wchar_t full[64];
    std::wmemset(full, L'x', 63);
    full[63] = 0;
    wchar_t no_zero[70];
    std::wmemset(no_zero, L'y', 70);
    for (const wchar_t* text : {static_cast<const wchar_t*>(full), static_cast<const wchar_t*>(no_zero)}) {
        EXPECT_EQ(wstring_field_size(text, 63), 4u + 126u);
        Bytes buf;
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&buf));
        BlockWriter w;
        ASSERT_TRUE(w.Begin(m, 4 + wstring_field_size(text, 63)));
        ASSERT_TRUE(w.WriteWText(text, 63));
        ASSERT_TRUE(w.End());
        EXPECT_EQ(buf[4], 126);
        ASSERT_TRUE(m.Rewind());
        BlockReader r;
        wchar_t out[64] = L"";
        ASSERT_TRUE(r.Begin(m));
        ASSERT_TRUE(r.ReadWText(out));
        ASSERT_TRUE(r.End());
        EXPECT_EQ(std::wstring(out), std::wstring(text, 63));
    }
    // A stored text longer than the array keeps its first characters, terminated.
    Bytes b;
    PutLE32(b, 4 + 4 + 10);
    PutLE32(b, 10);
    for (char c : std::string("abcde")) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(0);
    }
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&b));
    BlockReader r;
    wchar_t small[4] = L"zzz";
    char narrow[3] = "zz";
    ASSERT_TRUE(r.Begin(m));
    ASSERT_TRUE(r.ReadWText(small));
    EXPECT_STREQ(small, L"abc");
    ASSERT_TRUE(m.Seek(4));
    ASSERT_TRUE(r.ReadText(narrow));
    EXPECT_STREQ(narrow, "a");
}

TEST(BlockTest, SizeHelpersMatchWhatIsWritten) {
    const std::wstring texts[] = {L"", L"abc", L"\U0001F600", L"\uFFFF\U00010000\U0010FFFF", L"mixed \u00e9\U0001D11E!"};
    for (const std::wstring& t : texts) {
        EXPECT_EQ(wstring_object_field_size(t), 4 + host::to_utf16le_bytes(t).size());
        EXPECT_EQ(wstring_field_size(t.c_str(), 100), wstring_object_field_size(t));
    }
    EXPECT_EQ(wstrings_field_size(texts, 5), 4u * 5 + 2 * (0 + 3 + 2 + 5 + 10));
    EXPECT_EQ(wstrings_field_size(texts, 0), 0u);
    EXPECT_EQ(string_field_size("hello"), 9u);
    EXPECT_EQ(bounded_string_field_size("hello", 3), 7u);
    EXPECT_EQ(bounded_string_field_size("hi", 8), 6u);

    Bytes buf;
    StreamMem m;
    ASSERT_TRUE(m.AttachVector(&buf));
    BlockWriter w;
    ASSERT_TRUE(w.Begin(m, 4 + wstrings_field_size(texts, 5)));
    ASSERT_TRUE(w.WriteWStrings(texts, 5));
    ASSERT_TRUE(w.WriteWStrings(texts, -1));
    ASSERT_TRUE(w.End());
    ASSERT_TRUE(m.Rewind());
    BlockReader r;
    std::wstring back[5];
    ASSERT_TRUE(r.Begin(m));
    ASSERT_TRUE(r.ReadWStrings(back, 5));
    ASSERT_TRUE(r.End());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back[i], texts[i]);
}

// --- a writer into an exactly sized fixed buffer

TEST(BlockTest, ExactFixedBufferTakesATrailingEmptyString) {
    std::uint8_t mem[8];
    StreamMem m;
    ASSERT_TRUE(m.Attach(mem, sizeof mem));
    BlockWriter w;
    ASSERT_TRUE(w.Begin(m, 8));
    ASSERT_TRUE(w.WriteString(""));
    EXPECT_TRUE(w.End());
    EXPECT_EQ(m.error, NoError);
    // One byte more does not fit.
    ASSERT_TRUE(m.Rewind());
    ASSERT_TRUE(w.Begin(m, 9));
    EXPECT_FALSE(w.WriteString("x"));
    EXPECT_EQ(m.error, Eof);
}

// --- damaged buffers never crash the reader

TEST(BlockTest, DamagedBuffersFailCleanly) {
    Bytes good;
    {
        StreamMem m;
        ASSERT_TRUE(m.AttachVector(&good));
        ASSERT_TRUE(WriteRec(m, Sample()));
        ASSERT_TRUE(WriteRec(m, Rec{}, 6));
        ASSERT_TRUE(WriteRec(m, Sample(), 9));
    }
    std::mt19937 rng(2210);
    for (int round = 0; round < 3000; ++round) {
        Bytes bad = good;
        if (round % 3 == 0) {
            bad.resize(rng() % bad.size());
        } else {
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < flips; ++i) bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            if (round % 3 == 2) bad[rng() % bad.size()] = 0xFF;  // large counts
        }
        StreamMem m;
        if (bad.empty() || !m.AttachVector(&bad)) continue;
        Rec out;
        int blocks = 0;
        while (blocks < 3 && ReadRec(m, out)) ++blocks;
        if (blocks < 3) {
            EXPECT_NE(m.error, NoError) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace k2210
