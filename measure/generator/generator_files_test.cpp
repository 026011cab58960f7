#include "measure/generator/generator_files.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/datafile/record_playback_test_util.h"
#include "core/files/paths.h"
#include "measure/generator/generator_composite.h"
#include "measure/generator/generator_test_util.h"
#include "measure/sources/playback/board_playback.h"
#include "platform/base/log_test_util.h"
#include "platform/paths/app_paths.h"
#include "testsupport/allocation_watch.h"

using namespace generator_testing;

namespace {

class GeneratorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("k2_generator_files_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes the file and sets its time `age` seconds before now.
    std::string Write(const std::string& name, const std::string& text, int age = 100) const {
        const std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        utimbuf t{};
        t.actime = t.modtime = std::time(nullptr) - age;
        ::utime(p.c_str(), &t);
        return p.string();
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

std::string from_file(const std::string& path) { return R"({"type":"from file","path":")" + path + "\"}"; }

}  // namespace

TEST_F(GeneratorFiles, FromFileFollowsItsFile) {
    const std::string path = Write("g.json", R"({"type":"dc","value":3})");
    const GeneratorPtr g = make(from_file(path));
    g->Prepare(100, nullptr);
    EXPECT_EQ(g->Next(), 3.0);  // read on the first sample
    for (int i = 0; i < 150; ++i) ASSERT_EQ(g->Next(), 3.0);
    // A new description with a new time takes over within rate + 1 samples,
    // from its own beginning.
    Write("g.json", R"({"type":"steps","steps":[{"length":10,"end value":1000}]})", 50);
    int taken = -1;
    for (int i = 0; i < 101 && taken < 0; ++i)
        if (g->Next() != 3.0) taken = i;
    ASSERT_GE(taken, 0);
    EXPECT_NEAR(g->Next(), 1.0, 1e-9);  // 0 was the first sample of the steps
    // The same content with the same time is not read again.
    Json::Value saved;
    g->Save(saved);
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved["type"].asString(), "from file");
    EXPECT_EQ(saved["path"].asString(), path);
}

TEST_F(GeneratorFiles, FromFileIsSilentUntilItsFileLoads) {
    log_testing::MainLogCapture log;
    const GeneratorPtr g = make(from_file(Path("later.json")));
    g->Prepare(10, nullptr);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(g->Next(), 0.0);
    bool logged = false;
    for (const std::string& t : log.Texts()) logged |= t.find("Error while creating generator from file: ") != std::string::npos;
    EXPECT_TRUE(logged);
    Write("later.json", "{\"type\": ");  // does not parse
    for (int i = 0; i < 30; ++i) ASSERT_EQ(g->Next(), 0.0);
    Write("later.json", R"({"type":"dc","value":-4})", 10);
    double v = 0.0;
    for (int i = 0; i < 12; ++i) v = g->Next();
    EXPECT_EQ(v, -4.0);
}

TEST_F(GeneratorFiles, FilesLeadingBackToThemselvesAreRefused) {
    init_paths(dir_.wstring());
    std::filesystem::create_directories(std::filesystem::path(generator_templates_dir()));
    const std::string self = Path("self.json");
    Write("self.json", R"({"type":"sum","generators":[{"type":"dc","value":1},)" + from_file(self) + "]}");
    Write("a.json", from_file(Path("b.json")));
    Write("b.json", R"({"type":"mul","generators":[{"type":"dc","value":2},)" + from_file(Path("./a.json")) + "]}");
    std::ofstream(std::filesystem::path(generator_templates_dir()) / "t.json") << from_file(Path("c.json"));
    Write("c.json", R"({"type":"from template","file":"t.json"})");
    log_testing::MainLogCapture log;
    // The outer file runs; the inner reference to an open file stays silent.
    EXPECT_EQ(run(from_file(self), 100, 5), (std::vector<double>(5, 1.0)));
    EXPECT_EQ(run(from_file(Path("a.json")), 100, 5), (std::vector<double>(5, 0.0)));
    EXPECT_EQ(run(from_file(Path("c.json")), 100, 5), (std::vector<double>(5, 0.0)));
    int refused = 0;
    for (const std::string& t : log.Texts()) refused += t.find("already in use") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refused, 3);
}

TEST_F(GeneratorFiles, SineListsSumTheirComponents) {
    Write("two.txt", "frequency;amplitude;phase\nHz;V;deg\n");
    Write("list.txt", "f;A;phi\r\nHz;V;deg\r\n50;1;90\r\n250;0.5\r\nx;1;0\r\n");
    auto sines = std::dynamic_pointer_cast<GeneratorSines>(make(R"({"type":"sines","path":")" + Path("list.txt") + "\"}"));
    const std::vector<double> v = run(*sines, 1000, 2);
    EXPECT_EQ(sines->ComponentCount(), 3u);
    EXPECT_NEAR(v[0], 2.0, 1e-12);  // the 50 Hz component at its peak, the others at 0
    EXPECT_NEAR(v[1], 2.0 * std::cos(M_PI / 10) + 1.0, 1e-12);
    for (const char* file : {"two.txt", "missing.txt"}) {
        auto none = std::dynamic_pointer_cast<GeneratorSines>(make(R"({"type":"sines","path":")" + Path(file) + "\"}"));
        for (double x : run(*none, 1000, 20)) ASSERT_EQ(x, 0.0);
        EXPECT_EQ(none->ComponentCount(), 0u);
    }

    auto empty = std::dynamic_pointer_cast<GeneratorSinesFft>(make(R"({"type":"sines fft","path":")" + Path("two.txt") + "\"}"));
    for (double x : run(*empty, 1000, 20)) ASSERT_EQ(x, 0.0);
    EXPECT_EQ(empty->Table(), std::vector<double>(GeneratorSinesFft::kTableSize, 0.0));
    Write("fft.txt", "h\nh\n250;1;90\n125;-0.5;0\n");
    auto fft = std::dynamic_pointer_cast<GeneratorSinesFft>(make(R"({"type":"sines fft","path":")" + Path("fft.txt") + "\"}"));
    const std::vector<double> t = run(*fft, 1000, 65536 + 3);
    EXPECT_NEAR(t[0], 0.0, 1e-12);  // phases 0 and 180 by the sign, the third column unused
    EXPECT_NEAR(t[2], 0.0 + -1.0 * std::sin(M_PI / 2), 1e-12);
    EXPECT_NEAR(t[1], 2.0 - std::sin(M_PI / 4), 1e-12);
    EXPECT_EQ(t[65536], t[0]);
    EXPECT_EQ(t[65537], t[1]);
}

TEST_F(GeneratorFiles, FromRecordReplaysASliceAndItsPause) {
    init_paths(dir_.wstring());
    auto record = std::make_shared<record_playback_testing::MemoryRecord>(3, 65536, 2, 32);  // 256 values a block
    std::wstring opened;
    std::vector<std::wstring> asked;
    set_record_opener([&](const std::wstring& folder, const std::wstring& name, bool) {
        opened = k2210::join_path(folder, name);
        asked.push_back(name);
        return name == L"motor" ? record : nullptr;
    });
    auto g = std::dynamic_pointer_cast<GeneratorFromRecord>(
        make(R"({"type":"from record","name":"motor","sample1":100,"sample2":200,"delay":50})"));
    const std::vector<double> v = run(*g, 1.0, 450);
    EXPECT_EQ(opened, k2210::join_path(k2210::recorder_dir(app_paths().data_dir), L"motor"));
    ASSERT_EQ(g->Samples().size(), 100u);
    const double first = g->Samples()[0];
    EXPECT_NE(first, 0.0);
    for (int i = 0; i < 450; ++i) ASSERT_EQ(v[i], i % 150 < 100 ? first : 0.0) << i;

    log_testing::MainLogCapture log;
    const char* unusable[] = {
        R"({"type":"from record","name":"motor","sample1":300,"sample2":400})",  // past the block
        R"({"type":"from record","name":"motor","sample1":20,"sample2":10})",
        R"({"type":"from record","name":"nothing","sample1":0,"sample2":10})",
        R"({"type":"from record","name":"../motor","sample1":0,"sample2":10})",  // out of the recorder folder
        R"({"type":"from record","name":"..","sample1":0,"sample2":10})",
    };
    for (const char* d : unusable)
        for (double x : run(d, 1000, 20)) ASSERT_EQ(x, 0.0) << d;
    int lines = 0;
    for (const std::string& t : log.Texts()) lines += t.find("GeneratorFromRecord") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 5);
    for (const std::wstring& name : asked) EXPECT_EQ(name.find(L".."), std::wstring::npos) << name;
    // A slice reaching past the block keeps what the block holds.
    auto tail = std::dynamic_pointer_cast<GeneratorFromRecord>(
        make(R"({"type":"from record","name":"motor","sample1":250,"sample2":4000000000,"delay":2})"));
    run(*tail, 1000, 1);
    EXPECT_EQ(tail->Samples().size(), 6u);

    // A header declaring a million groups a block over no data: nothing is
    // sized by the declaration.
    auto empty = std::make_shared<record_playback_testing::MemoryRecord>(0, 65536, 1, 1u << 20);
    set_record_opener([&](const std::wstring&, const std::wstring&, bool) { return empty; });
    std::vector<double> none;
    const std::size_t largest = testsupport::largest_allocation_during(
        [&] { none = run(R"({"type":"from record","name":"empty","sample1":0,"sample2":10})", 1000, 20); });
    for (double x : none) ASSERT_EQ(x, 0.0);
    EXPECT_LT(largest, 1u << 20);
    set_record_opener(nullptr);
}
