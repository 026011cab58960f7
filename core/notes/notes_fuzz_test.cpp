// Damaged notes files, odd byte counts included, must fail or read cleanly:
// no crash, no overrun (the sanitizers watch), no more notes than bytes.
#include <gtest/gtest.h>

#include "testsupport/byte_mutator.h"
#include "core/notes/notes_file.h"
#include "host/codepage.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

using fuzzing::Bytes;

class NotesFuzz : public testsupport::TempDirTest {};

TEST_F(NotesFuzz, DamagedFilesFailOrReadWithinTheirBytes) {
    NotesWriter w;
    ASSERT_TRUE(save_notes(w, P(L"seed.json"), {{{2024, 3, 7, 9, 5, 1}, "abc"}, {{2020, 1, 1, 0, 0, 0}, "x\ny"}}));
    const std::string json = Read("seed.json");
    const std::string legacy =
        "\xFF\xFE" + host::to_utf16le_bytes(L"lead\r\n3.4.2021 10:20:30\r\none\r\n2021/4/3 1:2:3\r\n4/3/2021 1:2:3 p.m.\n\u00e9");
    const std::vector<Bytes> seeds = {Bytes(json.begin(), json.end()), Bytes(legacy.begin(), legacy.end())};
    const std::wstring path = P(L"fuzz.notes");
    const long runs = fuzzing::run_mutations(seeds, [&](const Bytes& input) {
        Put("fuzz.notes", std::string(input.begin(), input.end()));
        NotesReader r;
        NoteList notes;
        const bool ok = load_notes(r, path, notes);
        EXPECT_EQ(ok, r.status == 0);
        if (!ok) {
            EXPECT_TRUE(notes.empty());
        }
        EXPECT_LE(notes.size(), input.size());
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace k2210
