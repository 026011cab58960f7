#include "modules/balancing/bal_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "gui/graphs/balance_demo_project.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "modules/balancing/balancing_protocol_csv.h"
#include "gui/framework/ui_theme_test_util.h"
#include "platform/paths/app_paths.h"
#include "platform/localisation/text_sections.h"
#include "testsupport/source_dir.h"

namespace {

namespace fs = std::filesystem;
using balancing::BalReport;
using balancing::write_balancing_report;

// A report's text back to wide characters: "\uN" (N signed, its one-character stand-in
// skipped), the escaped backslash and braces; everything else as it stands.
std::wstring decode(const std::string& rtf) {
    std::wstring out;
    for (std::size_t i = 0; i < rtf.size();) {
        std::size_t end = i + 2;
        if (rtf.compare(i, 2, "\\u") == 0 && end < rtf.size() &&
            (std::isdigit(static_cast<unsigned char>(rtf[end])) || rtf[end] == '-')) {
            const bool negative = rtf[end] == '-';
            if (negative) ++end;
            int code = 0;
            while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])))
                code = code * 10 + (rtf[end++] - '0');
            out += static_cast<wchar_t>(negative ? 0x10000 - code : code);
            i = end + 4;  // the stand-in, always \'hh
        } else if (rtf[i] == '\\' && i + 1 < rtf.size() && std::strchr("\\{}", rtf[i + 1]) != nullptr) {
            out += static_cast<wchar_t>(rtf[i + 1]);
            i += 2;
        } else {
            out += static_cast<wchar_t>(static_cast<unsigned char>(rtf[i++]));
        }
    }
    return out;
}

// A themed main window, the program in "App/bin" and the work folder "work" of the test's folder.
class BalReportTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        root_ = N("");
        fs::create_directories(root_ / "App" / "bin");
        set_program_path_for_tests(host::from_utf8((root_ / "App" / "bin" / "lumendeck").string()));
        init_paths(host::from_utf8((root_ / "work").string()));
        const std::wstring skin = host::from_utf8(testsupport::source_dir().string()) + L"/skin/Bmp";
        PlaceMainWindow(2, 1280, 800, false, skin.c_str());
        data_ = fs::path(host::native_path(app_paths().data_dir));
    }
    void TearDown() override {
        set_program_path_for_tests(L"");
        ThemedWindowTest::TearDown();
    }
    // A saved demo job, opened as the balancer screen opens it.
    std::unique_ptr<k2210::ProjectBalancer> Job(int planes, int correctionRuns = 2) {
        balance_demo::Options o;
        o.planes = planes;
        o.correctionRuns = correctionRuns;
        auto demo = balance_demo::make_project(o);
        const fs::path folder = root_ / "projects";
        fs::create_directories(folder);
        demo->parentFolder = host::from_utf8(folder.string());
        demo->name = L"Rotor" + std::to_wstring(planes);
        EXPECT_EQ(demo->Save(), 0);
        auto p = std::make_unique<k2210::ProjectBalancer>();
        EXPECT_EQ(p->Open(demo->parentFolder, demo->name), 0);
        return p;
    }
    void Template(const fs::path& folder, const std::string& name, const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string Report(const std::string& folder, const std::string& name) {
        std::ifstream in(root_ / folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::wstring Out(const std::string& folder = "out") { return host::from_utf8((root_ / folder).string()); }
    fs::path root_;
    fs::path data_;
};

TEST_F(BalReportTest, PlaceholdersAreReplacedByTheirKeysAndTheGrammar) {
    auto p = Job(1);
    ASSERT_EQ(p->GetLastCompleteRun(), 3);
    const std::string long256 = "$&NAME_VAL" + std::string(256 - 12, ' ') + "&&";
    const std::string open300 = "$&NAME" + std::string(294, 'x');
    struct Case {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"$&NAME_VAL&&", L"Rotor1"},
        {"$&NAME_VALUE&&", L"Rotor1"},  // the names are prefixes
        {"$&name_val&&", L""},          // case-sensitive: no name, removed
        {"$$&NAME&&", L"$Name"},
        {"$&RUN 9 0&&", L"Not used"},
        {"$&MASS 9 0&&", L""},
        {"$&RUN&&", L"$&RUN&&"},
        {"$&VECTOR 0&&$&VECTOR 3&&", L""},
        {"$&POINT 2&&", L"Point B"},
        {"$&TRIM_RUN 0&&", L"Correction Run 1, Effect"},
        {"$&TRIAL_RUN 2&&", L"Trial Run 2"},
        {"$&PLANE 1&&|$&PLANES&&|$&PLANES_VAL&&", L"Plane 1|Planes|1"},
        {"$&CORRECTION_RADIUS 2&&", L"Correction Radius (Plane 2)"},
        {"$&TRIAL_MASS 2&&|$&TRIAL_MASS&&", L"Trial weight in plane 2|Trial weight"},
        {"$&DF2_VAL&&$&DF2&&", L""},
        {"$&$&NAME&&", L"$&Name"},  // a "$" abandons the placeholder begun
        {long256, L"Rotor1"},
        {open300, host::from_utf8(open300)},
        {"a&&b $& c", L"a&&b $& c"},
    };
    for (const Case& c : cases) {
        Template(data_ / "QM7template", "bal1_templ.rtf", c.in);
        BalReport report;
        ASSERT_TRUE(report.Write(Out(), *p)) << c.in;
        EXPECT_EQ(decode(Report("out", "Rotor1.rtf")), c.out) << c.in;
    }
}

TEST_F(BalReportTest, PlainCharactersStayThemselvesOthersAreEscapedAndTheInitialQualityLastsUntilTheFirstCorrectionRun) {
    auto p = Job(1);
    p->settings.valueB = 100.0;  // rotor mass and radius: the quality is a value
    p->settings.valueC = 150.0;
    p->settings.valueD = 6.3;  // a grade: the quality texts add the tolerance verdict
    // Two planes' first section: three keys of the initial unbalance, then a correction run's.
    Template(data_ / "QM7template", "bal1_templ.rtf",
             "$&QUALITY&&|$&QUALITY&&|$&QUALITY&&|$&TEST_RUN&&|$&QUALITY&&|$&RUN 0 0&&|$&QUALITY_VAL_TOTAL 1&&");
    BalReport report;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(report.Write(Out(), *p));
        const std::string rtf = Report("out", "Rotor1.rtf");
        const auto& bal = k2210::balancer_texts();
        const std::string init = host::to_utf8(bal.InitUnbalanceAndQuality.GetString());
        EXPECT_EQ(rtf.rfind(init + "|", 0), 0u) << rtf;             // plain letters as themselves
        EXPECT_NE(rtf.find("\\u176\\'b0"), std::string::npos) << rtf;  // the degree sign, with its code page byte
        EXPECT_NE(rtf.find(" \\u8658\\'3e "), std::string::npos) << rtf;  // the arrow of the quality verdict
        EXPECT_EQ(rtf.find("\\u32"), std::string::npos) << rtf;
        const std::wstring text = decode(rtf);
        const std::wstring winit(bal.InitUnbalanceAndQuality.GetString()), res(bal.ResUnbalanceAndQuality.GetString());
        const std::wstring run = L"Correction Run 1, Effect";
        EXPECT_EQ(text.substr(0, winit.size() * 3 + run.size() + res.size() + 5),
                  winit + L"|" + winit + L"|" + winit + L"|" + run + L"|" + res + L"|")
            << round;
        EXPECT_EQ(winit, L"Init. Unbalance&Quality");
        EXPECT_EQ(res, L"Res. Unbalance&Quality");
    }
}

TEST(BalReportText, RtfTextEscapesWhatRtfReservesAndWhatAsciiLacks) {
    const struct {
        std::wstring in;
        std::string out;
    } cases[] = {
        {L"Rotor 7, 25 Hz", "Rotor 7, 25 Hz"},
        {L"a\\b{c}", "a\\\\b\\{c\\}"},
        {L"two\nlines\tand", "two\\line lines\\tab and"},
        {L"\u00B0", "\\u176\\'b0"},
        {L"g\u22C5m", "g\\u8901\\'b7m"},
        {L"\u00B0\u1D42\u1D3F", "\\u176\\'b0\\u7490\\'57\\u7487\\'52"},
        {L"\u2248", "\\u8776\\'3f"},
        {L"\uFFFD", "\\u-3\\'3f"},  // above 32767: negative
        {std::wstring(1, static_cast<wchar_t>(0x1F600)), "\\u-10179\\'3f\\u-8704\\'3f"},
        {L"bell\a", "bell"},
    };
    for (const auto& c : cases) EXPECT_EQ(balancing::rtf_text(c.in), c.out) << host::to_utf8(c.in);
}

TEST_F(BalReportTest, TemplatesByPlanesDataFolderFirstAndFailures) {
    auto one = Job(1);
    auto two = Job(2);
    const fs::path program = root_ / "App" / "bin" / "QM7template";
    Template(program, "bal1_templ.rtf", "program one");
    Template(program, "bal2_templ.rtf", "program two");
    BalReport report;
    ASSERT_TRUE(report.Write(Out("a/b/c"), *one));  // the folder is made with its parents
    EXPECT_EQ(Report("a/b/c", "Rotor1.rtf"), "program one");
    ASSERT_TRUE(report.Write(Out(), *two));
    EXPECT_EQ(Report("out", "Rotor2.rtf"), "program two");
    Template(data_ / "QM7template", "bal2_templ.rtf", "data two\n");
    ASSERT_TRUE(report.Write(Out(), *two));
    EXPECT_EQ(Report("out", "Rotor2.rtf"), "data two\r\n");  // lines end in CR LF

    // No template, a report folder that is a file, a report path that is a folder.
    fs::remove_all(program);
    EXPECT_FALSE(report.Write(Out(), *one));
    std::ofstream(root_ / "file") << "x";
    EXPECT_FALSE(report.Write(Out("file"), *two));
    fs::create_directories(root_ / "busy" / "Rotor2.rtf");
    EXPECT_FALSE(report.Write(Out("busy"), *two));
    const CString message = write_balancing_report(Out("file"), *two);
    EXPECT_STREQ(message.GetString(), L"Balancing Report not saved");
}

// A write that fails (as on a full disk) leaves no cut report, and the report
// that was there stays whole.
TEST_F(BalReportTest, AFailedWriteLeavesNoCutReportAndTheEarlierOneWhole) {
    auto two = Job(2);
    const std::string earlier = "{\\rtf1 the earlier report " + std::string(3000, 'e') + "}";
    Template(root_ / "kept", "Rotor2.rtf", earlier);
    Template(data_ / "QM7template", "bal2_templ.rtf",
             std::string(4096, 'x') + "$&VECTOR 1&&" + std::string(4096, 'y'));
    // The file size limit makes every write past 2 000 bytes fail, as a full disk does.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 2000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    BalReport report;
    const bool ok = report.Write(Out(), *two);
    const bool replaced = report.Write(Out("kept"), *two);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fs::exists(root_ / "out" / "Rotor2.rtf"));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(Report("kept", "Rotor2.rtf"), earlier);
    EXPECT_FALSE(fs::exists(root_ / "kept" / "Rotor2.rtf.tmp"));
}

TEST_F(BalReportTest, TheShippedTwoPlaneReportIsWholeAndReadable) {
    const fs::path shipped = testsupport::source_dir() / "skin" / "QM7template";
    fs::create_directories(root_ / "App" / "bin" / "QM7template");
    for (const char* name : {"bal1_templ.rtf", "bal2_templ.rtf"})
        fs::copy_file(shipped / name, root_ / "App" / "bin" / "QM7template" / name);
    auto two = Job(2, 1);
    two->settings.valueD = 2.5;
    ASSERT_TRUE(BalReport().Write(Out(), *two));
    const std::string rtf = Report("out", "Rotor2.rtf");
    EXPECT_EQ(rtf.find("$&"), std::string::npos);
    EXPECT_NE(rtf.find("\\u176\\'b0"), std::string::npos);
    std::ifstream in(shipped / "bal2_templ.rtf", std::ios::binary);
    const std::string templ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex vector(R"(\$&VECTOR \d+&&)");
    const auto vectors = std::distance(std::sregex_iterator(templ.begin(), templ.end(), vector), std::sregex_iterator());
    ASSERT_EQ(vectors, 2);
    std::size_t pictures = 0;
    for (std::size_t at = rtf.find("{\\pict\\pngblip\\picwgoal5760\\pichgoal5760"); at != std::string::npos;
         at = rtf.find("{\\pict\\pngblip\\picwgoal5760\\pichgoal5760", at + 1)) {
        ++pictures;
        EXPECT_EQ(rtf.compare(at + 40, 18, "\r\n89504e470d0a1a0a"), 0) << rtf.substr(at, 80);
    }
    EXPECT_EQ(pictures, static_cast<std::size_t>(vectors));
    // "RUN 9 0" of the two-plane template is past the last complete run.
    const std::wstring text = decode(rtf);
    EXPECT_NE(text.find(L"CR7\\tab Not used"), std::wstring::npos);
    EXPECT_NE(text.find(L"Not used"), std::wstring::npos);

    if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
    // A reader without Unicode (the text form) reads the plain characters and the stand-ins;
    // the HTML form gives every character, "&#78;" or named.
    auto run = [&](const char* form) {
        const std::string command =
            std::string("unrtf --nopict ") + form + " '" + (root_ / "out" / "Rotor2.rtf").string() + "' 2>/dev/null";
        std::string out;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
            EXPECT_EQ(::pclose(pipe), 0);
        }
        return out;
    };
    const std::string plain = run("--text");
    for (const char* words : {"Rotor2", "Not used", "Balancing Report", "Plane 1", "Correction Weight"})
        EXPECT_NE(plain.find(words), std::string::npos) << words << "\n" << plain;
    EXPECT_NE(plain.find("\xB0"), std::string::npos) << plain;  // the degree sign as its code page byte
    const std::string html = run("--html");
    EXPECT_NE(html.find("&deg;"), std::string::npos) << html;
    EXPECT_NE(html.find("Not used"), std::string::npos);
}

TEST(BalReportTemplates, BetweenThemTheShippedTemplatesUseEveryKey) {
    const char* keys[] = {"CAPTION", "REMOVE_TRIAL_VAL", "REMOVE_TRIAL", "BLADES_VAL", "BLADES", "NOTES", "NAME_VAL",
                          "DATE_VAL", "PLANES_VAL", "SPEED_VAL", "TRIAL_MASS_VAL", "ROTOR_MASS_VAL", "ROTOR_MASS",
                          "CORRECTION_RADIUS_VAL", "CORRECTION_RADIUS", "OPERATING_SPEED_VAL", "OPERATING_SPEED",
                          "QUALITY_GRADE_VAL", "QUALITY_GRADE", "MASS", "RUN", "EFFECT", "NAME", "DATE", "PLANES",
                          "SPEED", "UNBALANCE", "TRIAL_MASS", "TRIAL_RUN", "CORRECTION_MASS", "QUALITY_VAL_TOTAL",
                          "QUALITY_VAL", "QUALITY", "TEST_RUN", "TRIM_MASS", "TRIM_RUN", "BALANCED_BY", "REPORT_BY",
                          "PLANE", "POINT", "VECTOR_CAPTION", "VECTOR", "DF1_VAL", "DF2_VAL", "DF1", "DF2"};
    std::set<std::string> used;
    const std::regex placeholder(R"(\$&([A-Z_0-9]+?)(?: [0-9 ]*)?&&)");
    for (const char* name : {"bal1_templ.rtf", "bal2_templ.rtf"}) {
        std::ifstream in(testsupport::source_dir() / "skin" / "QM7template" / name, std::ios::binary);
        const std::string t((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(t.empty()) << name;
        EXPECT_EQ(t.rfind("{\\rtf1", 0), 0u) << name;
        for (auto it = std::sregex_iterator(t.begin(), t.end(), placeholder); it != std::sregex_iterator(); ++it)
            used.insert((*it)[1]);
    }
    for (const char* key : keys) EXPECT_TRUE(used.count(key)) << key;
}

}  // namespace
