#include "modules/startup/command_line_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QM7CCommandLineInfo parse(std::vector<const char*> args) {
    args.insert(args.begin(), "lumendeck");
    QM7CCommandLineInfo info;
    info.ParseCommandLine(static_cast<int>(args.size()), args.data());
    return info;
}

TEST(CommandLineInfoTest, ReadsTheFourSwitches) {
    const QM7CCommandLineInfo info =
        parse({"-workdir:/srv/k2", "/record:rec1", "-proj:/data/QM7analyser/plant", "-id:42"});
    EXPECT_EQ(info.workFolder, CString(L"/srv/k2"));
    EXPECT_EQ(info.recordPath, CString(L"rec1"));
    EXPECT_EQ(info.projectPath, CString(L"/data/QM7analyser/plant"));
    EXPECT_EQ(info.id, 42u);
}

TEST(CommandLineInfoTest, IgnoresWhatIsNoSwitch) {
    const struct {
        std::vector<const char*> args;
        const wchar_t* project;
        std::uint32_t id;
    } cases[] = {
        {{}, L"", QM7CCommandLineInfo::kNoId},
        {{"-PROJ:x/y"}, L"", QM7CCommandLineInfo::kNoId},      // letter case counts
        {{"proj:x/y"}, L"", QM7CCommandLineInfo::kNoId},       // not a flag parameter
        {{"-proj:a/b", "-proj:c/d"}, L"c/d", QM7CCommandLineInfo::kNoId},  // the last one holds
        {{"-proj:"}, L"", QM7CCommandLineInfo::kNoId},         // empty value: interactive start
        {{"-id:"}, L"", QM7CCommandLineInfo::kNoId},
        {{"-id:abc"}, L"", QM7CCommandLineInfo::kNoId},
        {{"-id:17xyz"}, L"", 17u},
        {{"-i"}, L"", QM7CCommandLineInfo::kNoId},             // shorter than any switch
        {{"-other", "file.txt"}, L"", QM7CCommandLineInfo::kNoId},
    };
    for (const auto& c : cases) {
        const QM7CCommandLineInfo info = parse(c.args);
        EXPECT_EQ(info.projectPath, CString(c.project));
        EXPECT_EQ(info.id, c.id);
        EXPECT_TRUE(info.workFolder.IsEmpty());
    }
}

TEST(CommandLineInfoTest, MatchSwitchReplacesOnlyOnAMatch) {
    CString target(L"old");
    EXPECT_FALSE(QM7CCommandLineInfo::MatchSwitch(L"rec", L"record:", target));
    EXPECT_EQ(target, CString(L"old"));
    EXPECT_TRUE(QM7CCommandLineInfo::MatchSwitch(L"record:", L"record:", target));
    EXPECT_TRUE(target.IsEmpty());
}

}  // namespace

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/logger.h"
#include "testsupport/temp_dir_test.h"

namespace {

class CommandLineLogTest : public testsupport::TempDirTest {};

TEST_F(CommandLineLogTest, LogsTheIdOnlyWithAProject) {
    std::filesystem::create_directories(N("log"));
    main_log().Open(CString(P(L"log/args.log").c_str()), 1000, 1, 0, "args");
    const char* first[] = {"lumendeck", "-record:rec1", "-id:5"};
    QM7CCommandLineInfo a;
    a.ParseCommandLine(3, first);
    a.LogArguments(QM7CCommandLineInfo::JoinArguments(3, first));
    const char* second[] = {"stationcore", "-proj:/p/plant", "-id:5"};
    QM7CCommandLineInfo b;
    b.ParseCommandLine(3, second);
    b.LogArguments(QM7CCommandLineInfo::JoinArguments(3, second));
    std::string log;
    for (const auto& e : std::filesystem::directory_iterator(N("log"))) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        log += s.str();
    }
    const std::size_t args = log.find("args = -record:rec1 -id:5");
    const std::size_t record = log.find("pathRecord = rec1");
    const std::size_t project = log.find("pathProject = /p/plant");
    const std::size_t id = log.find("id = 5");
    ASSERT_NE(args, std::string::npos) << log;
    EXPECT_LT(args, record);
    EXPECT_LT(record, project);  // no id line before the project's
    EXPECT_LT(project, id);
    EXPECT_EQ(log.find("pathWorkdir"), std::string::npos);
}

}  // namespace
