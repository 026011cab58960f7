// Damaged PNG, JPEG and BMP files (skin pictures, data-disk pictures): a read
// gives a whole picture within the size limits or nothing with a reason,
// without a crash, an overrun or a leak (the sanitizers watch); what it gave
// encodes and decodes again at the same size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/ui/image.h"
#include "testsupport/byte_mutator.h"

namespace {

namespace hu = host::ui;
using k2210::fuzzing::Bytes;

std::string temp_path(const std::string& name) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "k2_image_fuzz";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

hu::Image sample() {
    hu::Image img(21, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 21; ++x) img.set_pixel(x, y, RGB(x * 12, y * 23, 200 - x * 9));
    return img;
}

// A read of a damaged file: a picture of some size, or nothing and a reason.
void check_read(bool ok, const hu::Image& img, const std::string& error) {
    if (!ok) {
        EXPECT_TRUE(img.empty());
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_GT(img.width(), 0);
    EXPECT_GT(img.height(), 0);
    const Bytes again = hu::encode_bmp(img);
    hu::Image back;
    EXPECT_TRUE(hu::decode_bmp(again.data(), again.size(), back));
    EXPECT_EQ(back.width(), img.width());
    EXPECT_EQ(back.height(), img.height());
}

TEST(PicturesFuzz, DamagedPngFiles) {
    const std::string seed = temp_path("seed.png"), damaged = temp_path("damaged.png");
    ASSERT_TRUE(hu::save_png(sample(), seed));
    const long runs = k2210::fuzzing::run_mutations({file_bytes(seed)}, [&](const Bytes& input) {
        put(damaged, input);
        hu::Image img;
        std::string error;
        check_read(hu::load_png(damaged, img, &error), img, error);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

TEST(PicturesFuzz, DamagedJpegFiles) {
    const std::string seed = temp_path("seed.jpg"), damaged = temp_path("damaged.jpg");
    ASSERT_TRUE(hu::save_jpeg(sample(), seed, 80));
    const long runs = k2210::fuzzing::run_mutations({file_bytes(seed)}, [&](const Bytes& input) {
        put(damaged, input);
        hu::Image img;
        std::string error;
        check_read(hu::load_jpeg(damaged, img, &error), img, error);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

TEST(PicturesFuzz, DamagedBmpFiles) {
    const Bytes seed = hu::encode_bmp(sample());
    const long runs = k2210::fuzzing::run_mutations({seed}, [&](const Bytes& input) {
        hu::Image img;
        std::string error;
        check_read(hu::decode_bmp(input.data(), input.size(), img, &error), img, error);
        return !::testing::Test::HasFailure();
    });
    EXPECT_GT(runs, 0);
    EXPECT_LE(k2210::fuzzing::largest_allocation(), k2210::fuzzing::kAllocationBound);
}

}  // namespace
