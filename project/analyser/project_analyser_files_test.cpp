#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "core/datafile/record_info.h"
#include "core/files/safe_file.h"
#include "host/codepage.h"
#include "testsupport/byte_mutator.h"
#include "project/recorder/project_recorder.h"
#include "project/analyser/alarm_levels.h"
#include "project/analyser/analyser_project_test_util.h"
#include "project/analyser/project_analyser.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/kill_test.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace analyser_project_testing;

namespace {

class AnalyserFiles : public testsupport::TempDirTest {
protected:
    // The output of a tool run on a file of this folder; empty when the tool is missing.
    std::string Run(const std::string& command) {
        std::string out;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
            ::pclose(pipe);
        }
        return out;
    }
    bool Have(const char* tool) { return !Run(std::string("command -v ") + tool).empty(); }
    std::string Decode(const std::string& info) {
        Put("decode_info.py",
            "import struct, sys\n"
            "b = open(sys.argv[1], 'rb').read()\n"
            "magic, version, length, flags, kind, time = struct.unpack('<4sIIBIQ', b)\n"
            "print(len(b), magic.decode(), version, length, flags, kind)\n");
        return Run("python3 " + N("decode_info.py").string() + " " + N(info).string());
    }
    std::string Hex8(const std::string& bytes) {
        std::string out;
        char h[4];
        for (std::size_t i = 0; i < 8 && i < bytes.size(); ++i) {
            std::snprintf(h, sizeof h, "%02x ", static_cast<unsigned char>(bytes[i]));
            out += h;
        }
        return out;
    }
};

}  // namespace

TEST_F(AnalyserFiles, ScriptAndInfoFiles) {
    if (!Have("python3")) GTEST_SKIP() << "python3 missing";
    MakeDir("tree");
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"tree");
    ASSERT_EQ(p.Save(), NoError);
    EXPECT_FALSE(p.IsModified());
    EXPECT_EQ(Hex8(Read("tree/script")), "05 00 00 00 00 00 00 00 ");
    EXPECT_EQ(Decode("tree/info"), "25 INFO 1 17 0 0\n");

    // Fully measured with data: 5 after a save, 1 when the info is rebuilt.
    set_status(p, t.m1, 1);
    set_status(p, t.m2, 1);
    put_data_file(p, t.m1);
    ASSERT_EQ(p.Save(), NoError);
    EXPECT_EQ(Decode("tree/info"), "25 INFO 1 17 5 0\n");
    std::filesystem::remove(N("tree/info"));
    ProjectSummary summary;
    read_project_summary(P(), L"tree", summary);
    EXPECT_EQ(summary.flags, 1);
    EXPECT_EQ(summary.kind, 0u);
    EXPECT_EQ(Decode("tree/info"), "25 INFO 1 17 1 0\n");
    read_project_summary(P(), L"missing", summary);
    EXPECT_EQ(summary.flags, 0);

    MakeDir("empty");
    ProjectAnalyser e;
    e.NewEmpty();
    EXPECT_EQ(e.Save(), FileNotSpecified);
    ASSERT_EQ(e.SaveTo(P(), L"empty"), NoError);
    EXPECT_EQ(Read("empty/script").size(), 8u);
    EXPECT_EQ(Decode("empty/info"), "25 INFO 1 17 0 3\n");
}

TEST_F(AnalyserFiles, OpenReadsBackAndDropsTemporariesWithoutData) {
    MakeDir("tree");
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"tree");
    CellRecord* temp = nullptr;
    p.AddItem(t.place, 0, "Temp", false, &temp);
    const std::uint32_t tempId = temp->id;
    make_temporary(p, tempId);
    CellRecord* kept = nullptr;
    p.AddItem(t.place, 0, "Kept", false, &kept);
    const std::uint32_t keptId = kept->id;
    make_temporary(p, keptId);
    put_data_file(p, keptId);
    ASSERT_EQ(p.Save(), NoError);

    ProjectAnalyser q;
    ASSERT_EQ(q.Open(P(), L"tree", false), NoError);
    EXPECT_TRUE(q.IsOpen());
    EXPECT_FALSE(q.IsModified());
    EXPECT_FALSE(q.Contains(tempId));
    EXPECT_TRUE(q.Contains(keptId));
    EXPECT_EQ(q.Count(), 6u);
    EXPECT_STREQ(q.Find(t.m2)->name, "M2");
    q.DumpScript();
    const std::string dump = Read("tree/script.txt");
    EXPECT_NE(dump.find(" 0Root, id:     0, cell id:     0, parent:     0, valid: 1, flags: 0, "), std::string::npos)
        << dump;
    EXPECT_NE(dump.find(" 3               M1, id:     3,"), std::string::npos) << dump;
}

TEST_F(AnalyserFiles, RecoveryVersionsAndLock) {
    MakeDir("tree");
    ProjectAnalyser p;
    build_small_tree(p, P(), L"tree");
    ASSERT_EQ(p.Save(), NoError);
    ASSERT_EQ(p.Save(), NoError);  // a backup of the same tree
    const std::string good = Read("tree/script");
    const std::string cut = good.substr(0, 20);  // inside the first record
    Put("tree/script", cut);
    ProjectAnalyser q;
    ASSERT_EQ(q.Open(P(), L"tree", false), NoError);
    EXPECT_EQ(q.Count(), 5u);
    EXPECT_EQ(Read("tree/script.damaged"), cut);
    EXPECT_EQ(Read("tree/script"), good);
    EXPECT_FALSE(Exists("tree/script.backup"));

    for (const auto& [version, result] : {std::pair{4u, BadVersionConvertable}, std::pair{7u, BadVersion}}) {
        std::string old = good;
        old[0] = static_cast<char>(version);
        Put("tree/script", old);
        ProjectAnalyser r;
        EXPECT_EQ(r.Open(P(), L"tree", false), result);
        EXPECT_EQ(Read("tree/script"), old);  // nothing renamed
        EXPECT_EQ(Read("tree/script.damaged"), cut);
    }
    Put("tree/script", good);

    // Two roots and no backup: the error of the second reading.
    ASSERT_EQ(lock_project(P(), L"tree"), NoError);
    ProjectAnalyser locked;
    EXPECT_EQ(locked.Open(P(), L"tree", false), ProjectLocked);
    EXPECT_TRUE(locked.ProjectFolder().empty());
    EXPECT_EQ(copy_analyser_project(P(), L"copy", L"tree"), NoError);
    ProjectAnalyser copy;
    ASSERT_EQ(copy.Open(P(), L"copy", false), NoError);
    EXPECT_EQ(copy.Count(), 5u);
    EXPECT_EQ(copy_analyser_project(P(), L"copy", L"tree"), ItemExists);
    EXPECT_EQ(create_analyser_project(P(), L"copy", CellRecord::Default()), ItemExists);
    EXPECT_EQ(p.SaveAs(P(), L"copy"), ItemExists);
}

TEST_F(AnalyserFiles, TwoRootsRecoverFromTheBackupButAnUnknownLevelIsKept) {
    MakeDir("tree");
    ProjectAnalyser p;
    build_small_tree(p, P(), L"tree");
    ASSERT_EQ(p.Save(), NoError);
    ASSERT_EQ(p.Save(), NoError);  // a backup of the same tree
    const std::string good = Read("tree/script");
    // The second record (the machine): its parent word and its level word.
    std::uint32_t firstLength = 0;
    std::memcpy(&firstLength, good.data() + 8, 4);
    const std::size_t second = 8 + firstLength;
    const std::size_t parentAt = second + 8 + kCellNameSize;
    const std::size_t levelAt = parentAt + 4 * 4 + 4;
    auto with_word = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return bytes;
    };

    const std::string twoRoots = with_word(parentAt, 999);
    {
        Put("tree/script", twoRoots);
        ProjectAnalyser q;
        q.parentFolder = P();
        q.name = L"tree";
        EXPECT_EQ(q.ReadScript(join_path(P(), L"tree/script")), ItemExists);
    }
    ProjectAnalyser q;
    ASSERT_EQ(q.Open(P(), L"tree", false), NoError);
    EXPECT_EQ(q.Count(), 5u);
    EXPECT_EQ(Read("tree/script.damaged"), twoRoots);
    EXPECT_EQ(Read("tree/script"), good);

    // A level this program does not know: the open refuses it and renames
    // nothing, so no later save cuts the tree short.
    ASSERT_EQ(q.Save(), NoError);
    const std::string unknown = with_word(levelAt, 7);
    Put("tree/script", unknown);
    ProjectAnalyser r;
    EXPECT_EQ(r.Open(P(), L"tree", false), UnknownLevel);
    EXPECT_FALSE(r.IsOpen());
    EXPECT_EQ(Read("tree/script"), unknown);
    EXPECT_EQ(Read("tree/script.damaged"), twoRoots);
}

TEST_F(AnalyserFiles, KilledSavesAlwaysLeaveTheOldOrTheNewTree) {
    MakeDir("tree");
    {
        ProjectAnalyser p;
        build_small_tree(p, P(), L"tree");
        ASSERT_EQ(p.Save(), NoError);
    }
    std::mt19937 rng(7);
    int seen[2] = {0, 0};
    for (int round = 0; round < 200; ++round) {
        // The child says when its first save is done, so that a slow machine
        // still kills saves in progress, not only the opening.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Save the tree with and without a sixth item, over and over.
            for (bool first = true;; first = false) {
                ProjectAnalyser q;
                if (q.Open(P(), L"tree", false) != NoError) ::_exit(3);
                if (q.Count() == 5) {
                    q.AddItem(2, 0, "Extra", false, nullptr);
                } else {
                    q.RemoveAt(q.Count() - 1);
                }
                if (q.Save() != NoError) ::_exit(4);
                if (first && ::write(ready[1], "s", 1) != 1) ::_exit(5);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        const bool saved = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(rng() % 1500));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(saved) << "round " << round;
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status) << " in round " << round;
        ProjectAnalyser r;
        ASSERT_EQ(r.Open(P(), L"tree", false), NoError) << "round " << round;
        ASSERT_TRUE(r.Count() == 5 || r.Count() == 6) << "round " << round;
        ++seen[r.Count() - 5];
    }
    // The children did save: both trees were found.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// New and Copy of a project folder (the waveform animation's project list),
// killed at uniformly random moments of their run: every folder the list
// shows opens, the new one with its whole tree.
TEST_F(AnalyserFiles, KilledNewAndCopyNeverListAProjectThatDoesNotOpen) {
    MakeDir("list/Tripod");
    std::size_t sourceCount = 0;
    {
        ProjectAnalyser p;
        build_small_tree(p, P(L"list"), L"Tripod");
        ASSERT_EQ(p.Save(), NoError);
        ASSERT_EQ(p.SaveExtras(), NoError);
        sourceCount = p.Count();
    }
    CellRecord place;
    MakeDefaultPlaceCell(place);
    const int rounds = testsupport::kill_rounds(60);
    std::mt19937 rng(2210);
    struct Writer {
        const char* name;
        std::function<void()> run;
        std::size_t count;
    } const writers[] = {
        {"waveform animation New", [&] { create_analyser_project(P(L"list"), L"Anim", place); }, 1},
        {"waveform animation Copy", [&] { copy_analyser_project(P(L"list"), L"Anim", L"Tripod"); }, sourceCount},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const auto figures = testsupport::kill_uniformly(
            rounds, rng, [&] { std::filesystem::remove_all(N("list/Anim")); }, w.run,
            [&](int round) {
                std::vector<FindData> listed;
                list_valid_subdirs(listed, P(L"list"), nullptr, L"*");
                bool whole = true;
                for (const FindData& e : listed) {
                    ProjectAnalyser q;
                    const Ret r = q.Open(P(L"list"), e.cFileName, false);
                    const std::size_t expected = e.cFileName == L"Anim" ? w.count : sourceCount;
                    const bool fine = r == NoError && q.Count() == expected;
                    EXPECT_TRUE(fine) << "round " << round << ": " << host::to_utf8(e.cFileName) << " code " << r
                                      << ", " << q.Count() << " items";
                    q.Close();
                    whole = whole && fine;
                }
                return whole;
            });
        figures.Print(w.name);
        EXPECT_EQ(figures.broken, 0);
    }
}

TEST_F(AnalyserFiles, ExtrasSafeSaveAndDamagedExtras) {
    if (!Have("jq")) GTEST_SKIP() << "jq missing";
    MakeDir("tree");
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"tree");
    ASSERT_EQ(p.Save(), NoError);
    Json::Value setup(Json::objectValue);
    setup["type"] = "user";
    setup["lim_vals"].append(2.8);
    setup["alarm_ids"].append(1);
    setup["alarm_ids"].append(2);
    p.SetLimits(t.m1, setup, default_alarm_definitions());
    ASSERT_EQ(p.SaveExtras(), NoError);
    EXPECT_FALSE(p.ExtrasModified());
    EXPECT_FALSE(Exists("tree/scriptex.tmp"));
    const std::string file = N("tree/scriptex").string();
    EXPECT_EQ(Run("jq -c '.limits.\"3\"' " + file), "{\"alarm_ids\":[1,2],\"lim_vals\":[2.8],\"type\":\"user\"}\n");
    EXPECT_EQ(Run("jq -r '.limits.alarms | map(.name) | join(\",\")' " + file), "Ok,Warning,Alert,Danger\n");
    EXPECT_EQ(Run("jq -r '.limits.alarms[1].color' " + file), "#00F0FF\n");

    // An unreadable "scriptex" is kept before the next save replaces it.
    Put("tree/scriptex", "{ not json");
    ProjectAnalyser q;
    ASSERT_EQ(q.Open(P(), L"tree", false), NoError);
    EXPECT_EQ(Read("tree/scriptex"), "{ not json");
    q.SetExtra("x", 1);
    ASSERT_EQ(q.SaveExtras(), NoError);
    EXPECT_EQ(Read("tree/scriptex.damaged"), "{ not json");
    EXPECT_EQ(Run("jq -c '.x' " + file), "1\n");
}

TEST_F(AnalyserFiles, ClearChecksLogAndReset) {
    MakeDir("tree");
    ProjectAnalyser p;
    const SmallTree t = build_small_tree(p, P(), L"tree");
    set_status(p, t.m1, 3);
    set_status(p, t.m2, 1);
    ASSERT_EQ(p.Save(), NoError);
    EXPECT_EQ(p.ClearChecks(t.place, t.m1), NoError);
    EXPECT_EQ(p.Find(t.m1)->payload.measurement.flags, 0);
    EXPECT_EQ(p.Find(t.m2)->payload.measurement.flags, 1);
    EXPECT_EQ(p.ClearChecks(t.machine, t.m2), ParrentNotFound);
    EXPECT_EQ(p.ClearChecksAll(), NoError);
    const std::string log = Read("tree/clearchecks");
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find(";3;ok\n"), std::string::npos) << log;
    EXPECT_NE(log.find(";4;err\n"), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.size() - 5), ";-;ok");

    EXPECT_FALSE(project_folder_has_data(P(), L"tree"));
    MakeDir("tree/2024_03_05_10_00_00_000");  // a trend folder alone is data
    EXPECT_TRUE(project_folder_has_data(P(), L"tree"));
    put_data_file(p, t.m1);
    MakeDir("tree/borders");
    EXPECT_EQ(p.ResetAll(true, true), NoError);
    EXPECT_FALSE(Exists("tree/clearchecks"));
    EXPECT_FALSE(Exists("tree/data"));
    EXPECT_FALSE(Exists("tree/2024_03_05_10_00_00_000"));
    EXPECT_TRUE(Exists("tree/borders"));
    EXPECT_TRUE(is_date_folder_name(L"2024_03_05_10_00_00"));
    EXPECT_TRUE(is_date_folder_name(L"2024_03_05_10_00_00_000"));
    EXPECT_FALSE(is_date_folder_name(L"2024_03_05_10_00"));
    EXPECT_FALSE(is_date_folder_name(L"data"));
}

TEST_F(AnalyserFiles, DamagedScriptsNeverCrashTheReader) {
    MakeDir("tree");
    ProjectAnalyser p;
    build_small_tree(p, P(), L"tree");
    ASSERT_EQ(p.Save(), NoError);
    const std::string good = Read("tree/script");
    const fuzzing::Bytes seed(good.begin(), good.end());
    fuzzing::run_mutations({seed}, [&](const fuzzing::Bytes& bytes) {
        Put("tree/input", std::string(bytes.begin(), bytes.end()));
        ProjectAnalyser q;
        q.parentFolder = P();
        q.name = L"tree";
        const Ret r = q.ReadScript(join_path(P(), L"tree/input"));
        if (r == NoError) {
            EXPECT_GT(q.Count(), 0u);
        }
        return true;
    });
}

TEST_F(AnalyserFiles, RebuildFromDataFilesAndRecordings) {
    MakeDir("lost/data");
    {
        StreamFileBuffered f;
        ASSERT_TRUE(f.Create(join_path(P(), L"lost/data/Data_00007.bin").c_str()));
        RecordHeader header;
        header.SetCellId(7);
        header.SetValueCount(1);
        DataCellTypeParam definition = default_definition;
        ASSERT_GT(write_record_head(f, header, definition, {}, {}, nullptr), 0);
        f.Close();
    }
    Put("lost/data/Data_00008.bin.err", "x");
    MakeDir("lost/records/Records_00009");
    ASSERT_EQ(create_recording(join_path(P(), L"lost/records/Records_00009"), L"rec"), NoError);
    MakeDir("lost/records/Records_00000/rec");

    ProjectAnalyser p;
    p.parentFolder = P();
    p.name = L"lost";
    ASSERT_EQ(p.RebuildFromData(), NoError);
    EXPECT_EQ(p.Count(), 0u);
    EXPECT_FALSE(Exists("lost/data/Data_00008.bin.err"));
    ProjectAnalyser q;
    ASSERT_EQ(q.Open(P(), L"lost", false), NoError);
    ASSERT_EQ(q.Count(), 3u);
    EXPECT_EQ(q.RootKind(), static_cast<std::uint32_t>(MeasPlace));
    EXPECT_STREQ(q.Root()->name, "lost");
    ASSERT_TRUE(q.Contains(7));
    ASSERT_TRUE(q.Contains(9));
    EXPECT_EQ(q.Find(9)->payload.measurement.definition.type, 25);
    EXPECT_EQ(q.Find(7)->parentId, q.Root()->id);
}

namespace {

// Clearing a project by folder and name: its data folders go and it is saved; a locked
// project is left as it is; both answer 0.
TEST_F(AnalyserFiles, ClearProjectDataByName) {
    MakeDir("tree");
    ProjectAnalyser p;
    build_small_tree(p, P(), L"tree");
    ASSERT_EQ(p.Save(), NoError);
    p.Close();
    MakeDir("tree/data");
    ASSERT_EQ(lock_project(P(), L"tree"), NoError);
    EXPECT_EQ(clear_analyser_project_data(P(), L"tree"), NoError);
    EXPECT_TRUE(project_folder_has_data(P(), L"tree"));
    ASSERT_EQ(unlock_project(P(), L"tree"), NoError);
    EXPECT_EQ(clear_analyser_project_data(P(), L"tree"), NoError);
    EXPECT_FALSE(project_folder_has_data(P(), L"tree"));
    EXPECT_EQ(clear_analyser_project_data(P(), L"missing"), NoError);
}

}  // namespace
