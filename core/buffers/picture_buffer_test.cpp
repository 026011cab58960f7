#include "core/buffers/picture_buffer.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/buffers/result_record_test_util.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_names.h"
#include "testsupport/temp_dir_test.h"

using namespace k2210;
using namespace result_record_testing;

namespace {

class PictureFiles : public testsupport::TempDirTest {
protected:
    std::unique_ptr<DataBuffer> Pictures(std::uint32_t id) {
        node_ = cell(id, make_definition(DataTypePicture));
        return create_cell_buffer(&node_, nullptr);
    }
    CellRecord node_;
};

constexpr std::uint64_t kTime = 132580000000000000ull;  // 2021

}  // namespace

TEST_F(PictureFiles, PicturesAreCopiedIntoTheRecordFolderAndListed) {
    auto buffer = Pictures(4);
    auto* b = dynamic_cast<DataBufferImage*>(buffer.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetByteSize(100), 0);
    EXPECT_EQ(b->GetData(), nullptr);
    EXPECT_NE(
        dynamic_cast<DataBufferImage*>(create_data_buffer(DataTypeIrCamera, 0, make_definition(1)).get()),
        nullptr);

    Put("camera/a.png", "AAA");
    Put("camera/b.jpg", "BB");
    b->SetPaths({P(L"camera/b.jpg"), P(L"camera/a.png")});
    ASSERT_TRUE(b->BeginRecord(reading(4, kTime, 1), true, true));
    std::filesystem::create_directories(N("data"));
    ASSERT_TRUE(b->ExportToFile(P(L"data"), kTime, P()));
    const std::wstring folder = ImagePath(P(), 4, host::u64_to_filetime(kTime));
    EXPECT_EQ(Read("camera/a.png"), "AAA");
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "a.png"));
    // A sub-folder in the record's folder is no picture.
    std::filesystem::create_directories(std::filesystem::path(folder) / "thumbs");

    auto reader = Pictures(4);
    ASSERT_TRUE(reader->OpenDataFile(P(L"data"), P()));
    ASSERT_EQ(reader->GetRecordCount(), 1);
    auto* r = dynamic_cast<DataBufferImage*>(reader.get());
    r->AddPath(L"left over");
    ASSERT_TRUE(reader->SelectRecord(0));
    ASSERT_EQ(r->GetPaths().size(), 2u);
    EXPECT_EQ(std::filesystem::path(r->GetPaths()[0]).filename(), "a.png");
    EXPECT_EQ(std::filesystem::path(r->GetPaths()[1]).filename(), "b.jpg");
    EXPECT_EQ(std::filesystem::path(r->GetPaths()[1]).parent_path(), std::filesystem::path(folder));

    // The folder gone: an empty list.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(reader->SelectRecord(0));
    EXPECT_TRUE(r->GetPaths().empty());
    reader->CloseDataFile();
}

TEST_F(PictureFiles, WriteResultsForMissingPicturesAndFolders) {
    auto buffer = Pictures(5);
    auto* b = dynamic_cast<DataBufferImage*>(buffer.get());
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    // Nothing to copy: success, nothing written.
    EXPECT_EQ(b->WriteValues(s), 1);
    EXPECT_TRUE(bytes.empty());

    // One picture missing: the other is still copied, the result is 0.
    Put("p/one.png", "1");
    b->SetPaths({P(L"p/missing.png"), P(L"p/one.png")});
    b->GetHeader().SetTime(kTime);
    std::filesystem::create_directories(N("data"));
    b->ExportToFile(P(L"data"), kTime, P());  // sets the project folder
    EXPECT_EQ(b->WriteValues(s), 0);
    const std::filesystem::path folder = ImagePath(P(), 5, host::u64_to_filetime(kTime));
    EXPECT_TRUE(std::filesystem::exists(folder / "one.png"));
    EXPECT_TRUE(bytes.empty());

    // A folder that cannot be made (a file stands in the way): 0, and no
    // record reaches the data file.
    auto other = Pictures(6);
    Put("blocked", "file");
    dynamic_cast<DataBufferImage*>(other.get())->SetPaths({P(L"p/one.png")});
    ASSERT_TRUE(other->BeginRecord(reading(6, kTime, 1), true, true));
    EXPECT_FALSE(other->ExportToFile(P(L"data"), kTime, P(L"blocked")));
    EXPECT_FALSE(Exists("blocked/images"));
    EXPECT_EQ(std::filesystem::file_size(N("data/Data_00006.bin")), 0u);
}
