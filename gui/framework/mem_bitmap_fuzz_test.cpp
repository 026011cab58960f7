// Damaged BMP files for the memory bitmaps (pictures of the skin and the data
// disk): a load takes a whole picture or nothing, never more pixels than the
// file can hold, without a crash or an overrun (the sanitizers watch); what
// it took saves and loads back at the same size.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gui/framework/mem_bitmap.h"
#include "host/file_io.h"
#include "host/ui/image.h"
#include "host/ui/testing.h"
#include "testsupport/byte_mutator.h"
#include "testsupport/temp_dir_test.h"

namespace {

using k2210::fuzzing::Bytes;

class MemBitmapFuzz : public testsupport::TempDirTest {
protected:
    host::ui::testing::UiTestScope ui{200, 200};
};

TEST_F(MemBitmapFuzz, DamagedBmpFilesLoadWholeOrNotAtAll) {
    host::ui::Image img(13, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) img.set_pixel(x, y, RGB(x * 19, y * 30, 99));
    const Bytes seed = host::ui::encode_bmp(img);
    const std::wstring path = P(L"damaged.bmp"), copy = P(L"copy.bmp");
    const long runs = k2210::fuzzing::run_mutations({seed}, [&](const Bytes& input) {
        Put("damaged.bmp", std::string(input.begin(), input.end()));
        MemBitmap m;
        if (m.LoadBmp(path.c_str())) {
            const SIZE size = m.GetSize();
            EXPECT_GT(size.cx, 0);
            EXPECT_GT(size.cy, 0);
            EXPECT_LE(3 * static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy), input.size());
            EXPECT_TRUE(m.Save(copy.c_str()));
            MemBitmap back;
            EXPECT_TRUE(back.LoadBmp(copy.c_str()));
            EXPECT_EQ(back.GetSize().cx, size.cx);
            EXPECT_EQ(back.GetSize().cy, size.cy);
        }
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
