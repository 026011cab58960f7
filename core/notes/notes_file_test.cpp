#include "core/notes/notes_file.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "host/codepage.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

class NotesFile : public testsupport::TempDirTest {
protected:
    // A legacy file: the BOM and the text as UTF-16LE.
    void PutLegacy(const std::string& rel, const std::wstring& text) {
        Put(rel, std::string("\xFF\xFE", 2) + host::to_utf16le_bytes(text));
    }
    NoteList Load(const std::string& rel, NotesReader& r) {
        NoteList notes;
        load_notes(r, P(std::wstring(rel.begin(), rel.end())), notes);
        return notes;
    }
};

TEST_F(NotesFile, JsonRoundTrip) {
    const NoteList notes = {{{2024, 3, 7, 9, 5, 1}, "abc"}, {{1999, 12, 31, 23, 59, 58}, "two\nlines \xC3\xA9"}};
    NotesWriter w;
    ASSERT_TRUE(save_notes(w, P(L"notes.json"), notes));
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.GetErrorText(), "no error");
    const std::string text = Read("notes.json");
    EXPECT_NE(text.find("\"2024-03-07-09-05-01\""), std::string::npos);
    EXPECT_NE(text.find("\n\t\"notes\""), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    NotesReader r;
    NoteList back = {{{2000, 1, 1, 0, 0, 0}, "kept"}};
    ASSERT_TRUE(load_notes(r, P(L"notes.json"), back));  // appended to what was there
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(NoteList(back.begin() + 1, back.end()), notes);

    NotesWriter e;
    ASSERT_TRUE(save_notes(e, P(L"empty.json"), {}));
    EXPECT_NE(Read("empty.json").find("null"), std::string::npos);
    NoteList none;
    EXPECT_TRUE(load_notes(r, P(L"empty.json"), none));
    EXPECT_TRUE(none.empty());

    EXPECT_FALSE(save_notes(e, P(L"no/folder/n.json"), notes));
    EXPECT_EQ(e.status, 1);
}

// A writer killed at random moments: the notes always read back whole, the
// old list or the new one.
TEST_F(NotesFile, KilledSavesLeaveWholeNotes) {
    NoteList a, b;
    // Long texts, so that most of a save is spent writing.
    for (int i = 0; i < 4; ++i) {
        a.push_back({{2024, 1, 1, 0, 0, i}, "note a " + std::to_string(i) + std::string(64 << 10, 'a')});
        b.push_back({{2025, 2, 2, 1, 1, i}, "note b " + std::to_string(i) + std::string(64 << 10, 'b')});
    }
    const std::wstring path = P(L"notes.json");
    NotesWriter w;
    ASSERT_TRUE(save_notes(w, path, a));
    std::mt19937 rng(52);
    const int rounds = testsupport::kill_rounds(100);
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(testsupport::run_and_kill(
            [&](const std::function<void()>& started) {
                NotesWriter child;
                for (int k = 0;; ++k) {
                    if (k == 1) started();  // the delay counts from the end of a whole write
                    save_notes(child, path, k % 2 ? a : b);
                }
            },
            rng, 20000))
            << round;
        NotesReader r;
        NoteList back;
        ASSERT_TRUE(load_notes(r, path, back)) << "round " << round << ": " << r.GetErrorText();
        ASSERT_TRUE(back == a || back == b) << round;
    }
}

TEST_F(NotesFile, JsonElementsThatCannotBeRead) {
    Put("n.json", R"({"notes": [
        {"time": 20240307, "text": 5},
        {"time": [1], "text": "skipped"},
        {"time": "2021-1-2-3-4-5", "text": {"a": 1}},
        7,
        null
    ]})");
    NotesReader r;
    const NoteList notes = Load("n.json", r);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].time, (DateTime{20240307, 1, 1, 0, 0, 0}));
    EXPECT_EQ(notes[0].text, "5");
    EXPECT_EQ(notes[1].time, (DateTime{2021, 1, 2, 3, 4, 5}));
    EXPECT_EQ(notes[1].text, "???");
    EXPECT_EQ(notes[2].time, (DateTime{2000, 1, 1, 0, 0, 0}));

    for (const char* bad : {"", "{", "[1, 2]", "{\"notes\": 5}"}) {
        Put("bad.json", bad);
        NotesReader b;
        EXPECT_TRUE(Load("bad.json", b).empty()) << bad;
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_FALSE(b.GetErrorText().empty());
    }
    NotesReader missing;
    EXPECT_TRUE(Load("missing.json", missing).empty());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.GetErrorText(), std::strerror(ENOENT));
}

TEST_F(NotesFile, LegacyTextForm) {
    PutLegacy("old.txt", L"some text\r\n3.4.2021 10:20:30\r\nfirst\r\nsecond\r\n");
    NotesReader r;
    const NoteList notes = Load("old.txt", r);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].time, (DateTime{2000, 1, 1, 0, 0, 0}));
    EXPECT_EQ(notes[0].text, "some text");
    EXPECT_EQ(notes[1].time, (DateTime{2021, 4, 3, 10, 20, 30}));
    EXPECT_EQ(notes[1].text, "first\nsecond");

    // Two time lines in a row give no empty note; text after a 0 character is not read.
    PutLegacy("two.txt", std::wstring(L"1.1.2020 1:2:3\n2.1.2020 1:2:3\n\u00e9t\u00e9\nend") + L'\0' + L"more");
    const NoteList t = Load("two.txt", r);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].time, (DateTime{2020, 1, 2, 1, 2, 3}));
    EXPECT_EQ(t[0].text, "\xC3\xA9t\xC3\xA9\nend");

    Put("bom.txt", "\xFF\xFE");
    EXPECT_TRUE(Load("bom.txt", r).empty());
    EXPECT_EQ(r.status, 0);
    Put("odd.txt", std::string("\xFF\xFE" "a\0b", 5));  // the odd last byte pairs with a zero
    const NoteList odd = Load("odd.txt", r);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].text, "ab");
    Put("one.txt", "\xFF");
    Load("one.txt", r);
    EXPECT_EQ(r.status, 2);
}

TEST(NoteTimes, TextForms) {
    EXPECT_EQ(note_time_text({2024, 3, 7, 9, 5, 1}), "2024-03-07-09-05-01");
    EXPECT_EQ(note_time_text({812, 1, 1, 0, 0, 0}), "0812-01-01-00-00-00");
    EXPECT_EQ(note_time_from_text("2019-12"), (DateTime{2019, 12, 1, 0, 0, 0}));
    EXPECT_EQ(note_time_from_text(""), (DateTime{2000, 1, 1, 0, 0, 0}));
    EXPECT_EQ(note_time_from_text("2024-03-07-09-05-01"), (DateTime{2024, 3, 7, 9, 5, 1}));
    EXPECT_EQ(note_time_from_text("99999999999-5"), (DateTime{2000, 1, 1, 0, 0, 0}));

    struct Case {
        const char* line;
        bool accepted;
        DateTime time;
    } cases[] = {
        {"3.4.2021 10:20:30", true, {2021, 4, 3, 10, 20, 30}},
        {"3.4.2021 10:20:30 trailing words", true, {2021, 4, 3, 10, 20, 30}},
        {"2021/4/3 10:20:30", true, {2021, 4, 3, 10, 20, 30}},
        {"4/3/2021 10:20:30 p.m.", true, {2021, 4, 3, 22, 20, 30}},
        {"4/3/2021 12:05:00 p.m.", true, {2021, 4, 3, 12, 5, 0}},
        {"4/3/2021 12:05:00 a.m.", true, {2021, 4, 3, 0, 5, 0}},
        {"4/3/2021 11:05:00 a.m.", true, {2021, 4, 3, 11, 5, 0}},
        {"4/3/2021 10:20:30", false, {}},  // layout C needs its word
        {"1/2/1500 10:20:30", false, {}},
        {"1600/2/3 1:2:3", false, {}},
        {"3.4.2021 10:20", false, {}},
        {"hello", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        DateTime t{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(parse_legacy_time_line(c.line, t), c.accepted) << c.line;
        if (c.accepted) {
            EXPECT_EQ(t, c.time) << c.line;
        }
    }
}

TEST(NoteTimes, ListEquality) {
    const NoteList a = {{{2024, 1, 1, 0, 0, 0}, "x"}, {{2024, 1, 2, 0, 0, 0}, "y"}};
    NoteList b = a;
    EXPECT_EQ(a, b);
    b[1].text = "z";
    EXPECT_NE(a, b);
    b = a;
    b[0].time.second = 1;
    EXPECT_NE(a, b);
    b.pop_back();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace k2210
