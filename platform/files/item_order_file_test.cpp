#include "platform/files/item_order_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/log_test_util.h"
#include "platform/base/utils_error.h"

namespace fs = std::filesystem;

namespace {

class SystemItemOrderFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("k2_order_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = dir_ / "Sort" / "analyzer.txt";
    }
    void TearDown() override { fs::remove_all(dir_); }
    CString Path() const { return CString(path_.wstring().c_str()); }
    void Write(const std::string& text) {
        fs::create_directories(path_.parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }
    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> Narrow(const std::vector<CString>& list) {
        std::vector<std::string> out;
        for (const auto& s : list) out.emplace_back(CStringA(s).GetString());
        return out;
    }
    using V = std::vector<std::string>;

    log_testing::MainLogCapture log_;
    fs::path dir_;
    fs::path path_;
    ItemOrderFile file_;
};

TEST_F(SystemItemOrderFile, CustomOrderIsKeptAndNewItemsFollow) {
    Write("C\nA\n");
    EXPECT_EQ(Narrow(file_.Load({L"A", L"B", L"C"}, Path())), (V{"C", "A", "B"}));
    EXPECT_TRUE(fs::exists(path_));
    // A name no longer among the items disappears.
    EXPECT_EQ(Narrow(file_.Load({L"A", L"B"}, Path())), (V{"A", "B"}));
}

TEST_F(SystemItemOrderFile, SortedStoredOrderIsForgotten) {
    Write("A\nC\n");
    EXPECT_EQ(Narrow(file_.Load({L"C", L"B", L"A"}, Path())), (V{"A", "B", "C"}));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_TRUE(file_.Stored().empty());
    // No file at all: the items sorted.
    EXPECT_EQ(Narrow(file_.Load({L"b", L"A"}, Path())), (V{"A", "b"}));
}

TEST_F(SystemItemOrderFile, SaveWritesUtf8LinesCreatesTheFolderAndSortedRemoves) {
    file_.Load({L"A", L"B"}, Path());
    EXPECT_EQ(file_.Save({L"Beta", L"Äpfel", L"Alpha"}), k2210::NoError);
    EXPECT_EQ(Read(), "Beta\n\xC3\x84pfel\nAlpha\n");
    EXPECT_EQ(Narrow(file_.Load({L"Alpha", L"Beta", L"Äpfel"}, Path())).front(), "Beta");
    // The sorted order removes the file and switches saving off until a load.
    EXPECT_EQ(file_.Save({L"Alpha", L"Beta"}), k2210::NoError);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(file_.Save({L"Beta", L"Alpha"}), k2210::NoError);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SystemItemOrderFile, ClearStopsSavingUntilTheNextLoad) {
    Write("B\nA\n");
    file_.Load({L"A", L"B"}, Path());
    file_.Clear();
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(file_.Save({L"B", L"A"}), k2210::NoError);
    EXPECT_FALSE(fs::exists(path_));
    file_.Load({L"A", L"B"}, Path());
    EXPECT_EQ(file_.Save({L"B", L"A"}), k2210::NoError);
    EXPECT_EQ(Read(), "B\nA\n");
}

TEST_F(SystemItemOrderFile, UnchangedOrderIsNotRewrittenAndUnwritableFolderFails) {
    Write("B\nA\n");
    file_.Load({L"A", L"B"}, Path());
    fs::remove(path_);
    EXPECT_EQ(file_.Save({L"B", L"A"}), k2210::NoError);  // equal to the stored order: nothing written
    EXPECT_FALSE(fs::exists(path_));

    // A file where the folder should be: the folder cannot be made.
    std::ofstream(dir_ / "blocker") << "x";
    ItemOrderFile blocked;
    blocked.Load({L"A", L"B"}, CString((dir_ / "blocker" / "Sort" / "route.txt").wstring().c_str()));
    EXPECT_EQ(blocked.Save({L"B", L"A"}), k2210::Write);
}

TEST_F(SystemItemOrderFile, AFolderThatCannotBeMadeIsReportedWithItsPathAndReason) {
    std::ofstream(dir_ / "blocker") << "x";
    CString caption;
    CString text;
    auto old = utils::set_message_box_hook([&](const CString& c, const CString& t) {
        caption = c;
        text = t;
    });
    const CString folder((dir_ / "blocker" / "Sort").wstring().c_str());
    EXPECT_FALSE(ensure_dir_or_report(folder));
    utils::set_message_box_hook(old);
    EXPECT_EQ(caption, k2210::ret_text(k2210::DirNotCreated));
    EXPECT_EQ(text.Left(folder.GetLength() + 1), folder + L"\n");
    EXPECT_GT(text.GetLength(), folder.GetLength() + 1);  // and the reason
    EXPECT_TRUE(ensure_dir_or_report(CString(dir_.wstring().c_str())));  // an existing folder is fine
}

}  // namespace
