#include "platform/config/config.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cwctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "host/codepage.h"
#include "platform/base/log_test_util.h"

namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "cfgXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = dir_ / "QM7.cfg";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::wstring wpath() const { return host::from_utf8(path_.string()); }
    std::string bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write_bytes(const std::string& b) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << b;
        touch_later();
    }
    // File times count whole seconds: move the time on so a change is seen.
    void touch_later() {
        static int bump = 0;
        fs::last_write_time(path_, fs::file_time_type::clock::now() + std::chrono::seconds(10 + ++bump));
    }
    static std::string le(const std::wstring& text) { return "\xFF\xFE" + host::to_utf16le_bytes(text); }

    fs::path dir_, path_;
};

TEST_F(ConfigTest, SavedFileIsMarkedUtf16LeWithCrLfLinesInSectionAndKeyOrder) {
    {
        Tools::Config c(wpath());
        c.SetValue(L"globals", L"language", L"English");
        c.SetInt(L"LOG", L"loglevel", -3);
        c.SetValue(L"globals", L"zeta", L"\u017elut\u00fd \U0001F600");  // non-BMP needs a surrogate pair
        c.SetDouble(L"globals", L"gain", 1.5);
        c.Section(L"Empty");
        EXPECT_TRUE(c.Save());
    }
    const std::wstring text = L"[globals]\r\nlanguage=English\r\nzeta=\u017elut\u00fd \U0001F600\r\ngain=1.500000\r\n"
                              L"[LOG]\r\nloglevel=-3\r\n[Empty]\r\n";
    EXPECT_EQ(bytes(), le(text));
    EXPECT_FALSE(fs::exists(fs::path(path_.string() + ".tmp")));

    Tools::Config again(wpath());
    EXPECT_EQ(again.BuildText(), text);
    EXPECT_EQ(again.GetInt(L"LOG", L"loglevel", 0), -3);
}

TEST_F(ConfigTest, RewritesOnlyWhenAValueChangedAndKeepsThePreviousFileAsBck) {
    Tools::Config c(wpath());
    c.SetValue(L"s", L"k", L"1");
    ASSERT_TRUE(c.Save());
    const auto first = bytes();
    fs::remove(path_);
    c.SetValue(L"s", L"k", L"1");  // same text: not dirty
    c.Value(L"s", L"new");          // created empty, not dirty
    EXPECT_FALSE(c.IsDirty());
    EXPECT_TRUE(c.Save());
    EXPECT_FALSE(fs::exists(path_)) << "an unchanged image must not be written";

    write_bytes(first);
    c.SetValue(L"s", L"k", L"2");
    ASSERT_TRUE(c.Save());
    std::ifstream bck(path_.string() + ".bck", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bck), {}), first);
}

// A file that holds a secret is its owner's alone: what is on the disk at once (the file, its
// backup, a damaged copy), and every file a save writes; a plain one keeps the usual mode.
TEST_F(ConfigTest, AnOwnerOnlyFileAndItsCopiesAreNoOneElsesToRead) {
    const auto others = [](const fs::path& p) {
        return fs::status(p).permissions() & (fs::perms::group_all | fs::perms::others_all);
    };
    const fs::path bck = path_.string() + ".bck", damaged = path_.string() + ".damaged";
    {
        Tools::Config plain(wpath());
        plain.SetValue(L"s", L"k", L"1");
        ASSERT_TRUE(plain.Save());
        plain.SetValue(L"s", L"k", L"2");
        ASSERT_TRUE(plain.Save());
    }
    std::ofstream(damaged) << "x";
    fs::permissions(path_, fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    fs::permissions(bck, fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    fs::permissions(damaged, fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    ASSERT_NE(others(path_), fs::perms::none);

    Tools::Config secret(wpath());
    secret.SetOwnerOnly();
    for (const fs::path& p : {path_, bck, damaged}) EXPECT_EQ(others(p), fs::perms::none) << p;
    secret.SetValue(L"s", L"password", L"p");
    ASSERT_TRUE(secret.Save());
    EXPECT_EQ(others(path_), fs::perms::none);
    EXPECT_EQ(others(bck), fs::perms::none);
    EXPECT_EQ(fs::status(path_).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

TEST_F(ConfigTest, ReloadsOnlyWhenTheFileChangedOnDisk) {
    write_bytes(le(L"[a]\r\nk=1\r\n"));
    Tools::Config c(wpath());
    EXPECT_EQ(c.Find(L"a", L"k", L""), L"1");
    // Same time stamp: the content is not read again.
    const auto t = fs::last_write_time(path_);
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << le(L"[a]\r\nk=2\r\n");
    fs::last_write_time(path_, t);
    c.Load();
    EXPECT_EQ(c.Find(L"a", L"k", L""), L"1");
    touch_later();
    c.Load();
    EXPECT_EQ(c.Find(L"a", L"k", L""), L"2");
}

TEST_F(ConfigTest, ParsesLinesAsTheFormatSays) {
    write_bytes(le(L"orphan=1\r\n"
                   L"[ A ]\r\n  key = some value  \r\n=x\r\nnovalue\r\nk=\r\na=b=c\r\n;x=1\r\n"
                   L"k2=1\r\nk2=2\r\n"
                   L"[]\r\nignored=1\r\n"
                   L"[Log]\r\nv=1\r\n[LOG]\r\nv=2\r\n[A]\r\nlast=1\r\n"));
    Tools::Config c(wpath());
    EXPECT_EQ(c.BuildText(),
              L"[A]\r\nkey=some value\r\nk=\r\na=b=c\r\n;x=1\r\nk2=2\r\nlast=1\r\n[Log]\r\nv=1\r\n[LOG]\r\nv=2\r\n");
}

// The reader takes no stack in proportion to a line: a line of a million
// characters, headers and entries alike, loads like a short one.
TEST_F(ConfigTest, LinesOfAnyLengthLoad) {
    const std::wstring huge(1000000, L'v');
    write_bytes(le(L"[globals]\r\nlong=" + huge + L"\r\n" + huge + L"\r\n[" + huge + L"]\r\nk=2\r\n[globals]\r\n"
                   L"after=1\r\n"));
    Tools::Config c(wpath());
    EXPECT_TRUE(c.Find(L"globals", L"long", L"") == huge);
    EXPECT_EQ(c.Find(L"globals", L"after", L""), L"1");
    EXPECT_EQ(c.Find(huge, L"k", L""), L"2");
}

// The hand-written line reader accepts exactly the lines of the two
// expressions that describe the format, on random lines of the characters
// that matter to them.
TEST(ConfigLineTest, AcceptsWhatTheFormatExpressionsAccept) {
    static const std::wregex kSection(L"^\\[(.*?)\\]$");
    static const std::wregex kEntry(L"^(.*?)=(.*?)$");
    const wchar_t alphabet[] = {L'[', L']', L'=', L' ', L'\t', L'a', L'b', L'\r', L'\n', 0x2028, 0x2029, 0x85, 0, L';'};
    std::mt19937 rng(2024);
    for (int round = 0; round < 20000; ++round) {
        std::wstring line(rng() % 9, L' ');
        for (auto& ch : line) ch = alphabet[rng() % std::size(alphabet)];
        const Tools::ConfigLine got = Tools::parse_config_line(line);
        std::wsmatch m;
        auto trim = [](std::wstring t) {
            while (!t.empty() && std::iswspace(static_cast<wint_t>(t.back()))) t.pop_back();
            std::size_t i = 0;
            while (i < t.size() && std::iswspace(static_cast<wint_t>(t[i]))) ++i;
            return t.substr(i);
        };
        if (std::regex_match(line, m, kSection)) {
            ASSERT_EQ(got.kind, Tools::ConfigLine::Kind::Section) << round;
            ASSERT_EQ(got.name, trim(m[1].str())) << round;
        } else if (std::regex_match(line, m, kEntry)) {
            ASSERT_EQ(got.kind, Tools::ConfigLine::Kind::Entry) << round;
            ASSERT_EQ(got.name, trim(m[1].str())) << round;
            ASSERT_EQ(got.value, trim(m[2].str())) << round;
        } else {
            ASSERT_EQ(got.kind, Tools::ConfigLine::Kind::Other) << round;
        }
    }
}

TEST_F(ConfigTest, ReadsUtf16BeAndUnmarkedUtf8Alike) {
    const std::wstring text = L"[S]\nname=\u00e9t\u00e9\n";
    std::string be = "\xFE\xFF";
    for (char16_t u : host::to_utf16(text)) be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
    for (const std::string& content : {be, host::to_utf8(text)}) {
        write_bytes(content);
        Tools::Config c(wpath());
        EXPECT_EQ(c.Find(L"S", L"name", L"?"), L"\u00e9t\u00e9");
        EXPECT_FALSE(fs::exists(path_.string() + ".damaged"));  // sound files, only in other encodings
    }
}

// What a damaged file gives: its bytes kept as "<file>.damaged", a log line,
// and the values of every line that could still be read. A line that could
// not be read may have been a header, so its section's entries after it are
// not taken into the section before.
TEST_F(ConfigTest, DamagedFilesAreKeptLoggedAndReadWhereReadable) {
    const std::wstring text = L"[PROFILE]\r\nname=p\r\n[globals]\r\nband lines=5\r\nlanguage=CZE\r\n[LOG]\r\nloglevel=2\r\n";
    const std::string sound = le(text);
    const std::string body = sound.substr(2);
    auto zeroed = [&](const std::wstring& what) {
        std::string b = sound;
        const std::size_t at = 2 + 2 * text.find(what);
        std::fill(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 2 * what.size()), '\0');
        return b;
    };
    std::string inside_value = sound;
    inside_value.insert(2 + 2 * (text.find(L"CZE") + 1), "7");
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* name_value;
        const wchar_t* band_lines;
        const wchar_t* language;
        const wchar_t* loglevel;
    } cases[] = {
        {"byte inserted after the mark", "\xFF\xFE" + std::string("X") + body, L"p", L"5", L"CZE", L"2"},
        {"byte inserted in a value", inside_value, L"p", L"5", L"CZE", L"2"},
        {"mark lost", body, L"p", L"5", L"CZE", L"2"},
        {"half of the mark lost", sound.substr(1), L"p", L"5", L"CZE", L"2"},
        {"zeros at the end", sound + std::string(1001, '\0'), L"p", L"5", L"CZE", L"2"},
        {"entry zeroed", zeroed(L"language=CZE"), L"p", L"5", L"-", L"2"},
        {"header zeroed", zeroed(L"[globals]"), L"p", L"-", L"-", L"2"},
        {"header and line break zeroed", zeroed(L"name=p\r\n[globals]"), L"-", L"-", L"-", L"2"},
        {"8-bit text with a zero", std::string("[PROFILE]\nname=p\n[globals]\nband lines=5\nlangu\0ge=CZE\n[LOG]\nloglevel=2\n", 70),
         L"p", L"5", L"-", L"2"},
    };
    const std::string kept = path_.string() + ".damaged";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove(kept);
        write_bytes(k.bytes);
        log_testing::MainLogCapture log;
        {
            Tools::Config c(wpath());
            EXPECT_EQ(c.Find(L"PROFILE", L"name", L"-"), k.name_value);
            EXPECT_EQ(c.Find(L"globals", L"band lines", L"-"), k.band_lines);
            EXPECT_EQ(c.Find(L"globals", L"language", L"-"), k.language);
            EXPECT_EQ(c.Find(L"LOG", L"loglevel", L"-"), k.loglevel);
            std::ifstream in(kept, std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == k.bytes);
            const auto texts = log.Texts();
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts.back().find("is damaged"), std::string::npos) << texts.back();

            // A second reading finds the copy there: no second copy, no second line.
            touch_later();
            c.Load();
            EXPECT_EQ(log.Texts().size(), texts.size());
            EXPECT_FALSE(fs::exists(kept + "2"));

            // The next save writes a sound file; the copy stays.
            c.SetValue(L"LOG", L"loglevel", L"3");
            ASSERT_TRUE(c.Save());
        }
        EXPECT_EQ(bytes().substr(0, 2), "\xFF\xFE");
        touch_later();
        Tools::Config again(wpath());
        EXPECT_EQ(again.Find(L"LOG", L"loglevel", L""), L"3");
        EXPECT_EQ(again.Find(L"globals", L"band lines", L"-"), k.band_lines);
        EXPECT_TRUE(fs::exists(kept));
    }
}

// When the damaged bytes cannot be set aside, the file is not replaced.
TEST_F(ConfigTest, DamagedFileThatCannotBeKeptIsNeverSavedOver) {
    const std::string damaged = le(L"[a]\r\nk=1\r\n") + std::string(3, '\0');
    write_bytes(damaged);
    // Every name a copy could take is a folder, and the last one cannot be
    // replaced either: its temporary name is a folder too.
    fs::create_directory(path_.string() + ".damaged");
    for (int n = 2; n <= 9; ++n) fs::create_directory(path_.string() + ".damaged" + std::to_string(n));
    fs::create_directories(path_.string() + ".damaged9.tmp/x");
    log_testing::MainLogCapture log;
    Tools::Config c(wpath());
    EXPECT_EQ(c.Find(L"a", L"k", L""), L"1");
    EXPECT_FALSE(c.SafeToReplace());
    c.SetValue(L"a", L"k", L"2");
    EXPECT_FALSE(c.Save());
    EXPECT_TRUE(c.IsDirty());
    EXPECT_TRUE(bytes() == damaged);
    EXPECT_NE(log.Texts().back().find("not saved over"), std::string::npos) << log.Texts().back();

    // Once a copy can be made, the save goes through.
    fs::remove(path_.string() + ".damaged");
    EXPECT_TRUE(c.Save());
    std::ifstream in(path_.string() + ".damaged", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == damaged);
    EXPECT_EQ(bytes(), le(L"[a]\r\nk=2\r\n"));
}

TEST_F(ConfigTest, TypedGettersFallBackToTheirDefaults) {
    Tools::Config c(wpath());
    struct Case {
        const wchar_t* text;
        int as_int;
        UINT max31;
        bool as_bool;
    } cases[] = {
        {L"12abc", 12, 12, true},    {L"abc", -7, 9, true},   {L"", -7, 9, true},      {L"40", 40, 31, true},
        {L"ON", -7, 9, true},        {L"off", -7, 9, false},  {L"yes", -7, 9, true},   {L"0", 0, 0, false},
        {L"99999999999", -7, 9, true}, {L"  5", 5, 5, true},
    };
    for (const auto& k : cases) {
        c.SetValue(L"s", L"k", k.text);
        EXPECT_EQ(c.GetInt(L"s", L"k", -7), k.as_int) << k.text;
        EXPECT_EQ(c.GetClampedUInt(L"s", L"k", 9), k.max31) << k.text;
        EXPECT_EQ(c.GetBool(L"s", L"k", true), k.as_bool) << k.text;
    }
    c.SetValue(L"s", L"b", L"258");
    EXPECT_EQ(c.GetByte(L"s", L"b", 0), 2);
    EXPECT_EQ(c.GetUShort(L"s", L"missing", 17), 17);
    EXPECT_EQ(c.Find(L"nosection", L"k", L"d"), L"d");
    c.SetFloat(L"s", L"f", 0.25f);
    EXPECT_EQ(c.Find(L"s", L"f", L""), L"0.250000");

    c.SetSection(L"s");
    double d = 3.0;
    c.Read(L"f", d);
    EXPECT_DOUBLE_EQ(d, 0.25);
    int i = 4;
    c.Read(L"absent", i);
    EXPECT_EQ(i, 4);
    c.Write(L"w", static_cast<BYTE>(1));
    EXPECT_TRUE(c.GetBool(L"s", L"w", false));
    c.SetBool(L"flag", true);
    EXPECT_EQ(c.Find(L"s", L"flag", L""), L"1");
    c.SetBool(L"flag", false);
    EXPECT_EQ(c.Find(L"s", L"flag", L""), L"0");
    EXPECT_EQ(c.GetClampedUInt(L"s", L"missing", 40), 40u);  // the default is not clamped
    c.Save();
}

TEST_F(ConfigTest, RemovedKeysAndSectionsLeaveTheSavedFileWithoutATrace) {
    {
        Tools::Config c(wpath());
        c.SetValue(L"A", L"k1", L"1");
        c.SetValue(L"A", L"k2", L"2");
        c.SetValue(L"A", L"k3", L"3");
        c.SetValue(L"B", L"x", L"9");
        c.SetValue(L"C", L"y", L"8");
        ASSERT_TRUE(c.Save());

        // Removing what is not there changes nothing.
        c.RemoveKey(L"A", L"none");
        c.RemoveKey(L"none", L"k1");
        c.RemoveSection(L"none");
        EXPECT_FALSE(c.IsDirty());

        c.RemoveKey(L"A", L"k2");
        c.RemoveSection(L"B");
        EXPECT_TRUE(c.IsDirty());
        // The indexes still find what follows the removed entries.
        EXPECT_EQ(c.Find(L"A", L"k3", L""), L"3");
        EXPECT_EQ(c.Find(L"C", L"y", L""), L"8");
        c.SetValue(L"A", L"k3", L"33");
        EXPECT_EQ(c.Find(L"A", L"k3", L""), L"33");
        ASSERT_TRUE(c.Save());
    }
    EXPECT_EQ(bytes(), le(L"[A]\r\nk1=1\r\nk3=33\r\n[C]\r\ny=8\r\n"));
}

struct FakeParam {
    std::wstring key, value, def;
    bool reject = false;
    std::wstring GetKey() const { return key; }
    std::wstring GetStoredText() const { return value; }
    void SetStoredText(const std::wstring& t) {
        if (reject) throw std::runtime_error("bad value");
        value = t;
    }
    void SetDefault() { value = def; }
};

TEST_F(ConfigTest, ParameterListsLoadAndSaveThroughTheCurrentSection) {
    Tools::Config c(wpath());
    c.SetSection(L"SPEC SETTINGS");
    auto good = std::make_shared<FakeParam>(FakeParam{L"lines", L"800", L"400"});
    auto bad = std::make_shared<FakeParam>(FakeParam{L"window", L"hann", L"flat", true});
    auto missing = std::make_shared<FakeParam>(FakeParam{L"avg", L"4", L"1"});
    c.SaveParams(std::vector{good, bad});
    EXPECT_EQ(c.Find(L"SPEC SETTINGS", L"lines", L""), L"800");
    good->value = L"x";
    c.LoadParams(std::vector{good, bad, missing}, false);
    EXPECT_EQ(good->value, L"800");
    EXPECT_EQ(bad->value, L"hann");
    EXPECT_EQ(missing->value, L"4");
    c.LoadParams(std::vector{bad, missing}, true);
    EXPECT_EQ(bad->value, L"flat");
    EXPECT_EQ(missing->value, L"1");
}

TEST_F(ConfigTest, FailedSaveStaysDirtyAndLeavesTheOldFile) {
    write_bytes(le(L"[a]\r\nk=1\r\n"));
    Tools::Config c(wpath());
    c.SetValue(L"a", L"k", L"2");
    fs::create_directory(path_.string() + ".tmp");  // the temporary file cannot be made
    EXPECT_FALSE(c.Save());
    EXPECT_TRUE(c.IsDirty());
    EXPECT_EQ(bytes(), le(L"[a]\r\nk=1\r\n"));
    fs::remove(path_.string() + ".tmp");
    EXPECT_TRUE(c.Save());
    EXPECT_EQ(bytes(), le(L"[a]\r\nk=2\r\n"));
}

// A process killed at any moment of a save leaves the old or the new file,
// whole: every key present with one value of one save.
TEST_F(ConfigTest, KillDuringSaveNeverLeavesATruncatedFile) {
    constexpr int kKeys = 200;
    std::mt19937 rng(12345);
    {
        Tools::Config first(wpath());
        for (int k = 0; k < kKeys; ++k) first.SetInt(L"data", L"key" + std::to_wstring(k), 0);
    }
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Tools::Config c(wpath());
            for (int gen = 1;; ++gen) {
                for (int k = 0; k < kKeys; ++k) c.SetInt(L"data", L"key" + std::to_wstring(k), gen * 1000 + round);
                c.Save();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 120));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::string b = bytes();
        ASSERT_GE(b.size(), 2u) << "round " << round;
        ASSERT_EQ(b.substr(0, 2), "\xFF\xFE");
        const std::wstring text = host::from_utf16le_bytes(b.substr(2));
        ASSERT_EQ(text.substr(text.size() - 2), L"\r\n");
        touch_later();
        Tools::Config check(wpath());
        const std::wstring v0 = check.Find(L"data", L"key0", L"");
        ASSERT_FALSE(v0.empty());
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(check.Find(L"data", L"key" + std::to_wstring(k), L""), v0);
    }
}

}  // namespace
