#include "host/ui/image.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace hu = host::ui;

namespace {

std::string temp_path(const std::string& name) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "k2_image_test";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

hu::Image sample(int w = 7, int h = 5) {
    hu::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_pixel(x, y, RGB(x * 30, y * 40, 200 - x * 10));
    return img;
}

void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x >> (8 * i));
}

TEST(Pictures, RoundTripsThroughEachFormat) {
    const hu::Image img = sample();
    for (const char* ext : {".png", ".bmp"}) {
        const std::string p = temp_path(std::string("rt") + ext);
        std::string err;
        ASSERT_TRUE(hu::save_image(img, p, &err)) << err;
        hu::Image back;
        ASSERT_TRUE(hu::load_image(p, back, &err)) << err;
        EXPECT_EQ(hu::max_channel_difference(img, back, 0), 0) << ext;
    }
    const std::string j = temp_path("rt.jpg");
    hu::Image flat(32, 32, 0xFF336699u);
    ASSERT_TRUE(hu::save_image(flat, j));
    hu::Image back;
    ASSERT_TRUE(hu::load_image(j, back));
    EXPECT_LE(hu::max_channel_difference(flat, back, 0), 4);
    EXPECT_FALSE(hu::save_image(flat, temp_path("x.tiff")));
}

// A PNG made in memory is the file save_png writes, read back the same.
TEST(Pictures, PngInMemoryReadsBackTheSame) {
    const hu::Image img = sample();
    const std::vector<std::uint8_t> bytes = hu::encode_png(img);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');
    const std::string p = temp_path("memory.png");
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    hu::Image back;
    ASSERT_TRUE(hu::load_png(p, back));
    EXPECT_EQ(hu::max_channel_difference(img, back, 0), 0);
    EXPECT_TRUE(hu::encode_png(hu::Image()).empty());
}

TEST(Pictures, BmpWritesTheClassicLayout) {
    const auto v = hu::encode_bmp(sample(3, 2));
    ASSERT_EQ(v.size(), 54u + 2 * 12);  // rows padded to 4 bytes
    EXPECT_EQ(v[0], 'B');
    EXPECT_EQ(v[10], 54);
    EXPECT_EQ(v[28], 24);
}

TEST(Pictures, BmpTopDownPalettedAndBitfieldFiles) {
    auto v = hu::encode_bmp(sample(4, 3));
    hu::Image bottom_up, top_down;
    ASSERT_TRUE(hu::decode_bmp(v.data(), v.size(), bottom_up));
    // The same rows in the opposite order with a negative height.
    std::vector<std::uint8_t> t = v;
    const std::size_t stride = 12;
    for (int r = 0; r < 3; ++r) std::memcpy(&t[54 + r * stride], &v[54 + (2 - r) * stride], stride);
    put32(t, 22, static_cast<std::uint32_t>(-3));
    ASSERT_TRUE(hu::decode_bmp(t.data(), t.size(), top_down));
    EXPECT_EQ(hu::max_channel_difference(bottom_up, top_down, 0), 0);

    // 1 bit per pixel, two palette colours, one row "10" in a 2 x 1 picture.
    std::vector<std::uint8_t> mono(54 + 8 + 4, 0);
    mono[0] = 'B'; mono[1] = 'M';
    put32(mono, 2, static_cast<std::uint32_t>(mono.size()));
    put32(mono, 10, 62);
    put32(mono, 14, 40);
    put32(mono, 18, 2);
    put32(mono, 22, 1);
    mono[26] = 1; mono[28] = 1;
    mono[54 + 4] = 0xFF; mono[54 + 5] = 0xFF; mono[54 + 6] = 0xFF;  // colour 1 white
    mono[62] = 0x80;
    hu::Image m;
    std::string err;
    ASSERT_TRUE(hu::decode_bmp(mono.data(), mono.size(), m, &err)) << err;
    EXPECT_EQ(m.pixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(m.pixel(1, 0), RGB(0, 0, 0));
}

TEST(Pictures, BrokenBmpHeadersAreErrors) {
    const auto good = hu::encode_bmp(sample(4, 4));
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"truncated file header", [](auto& v) { v.resize(10); }},
        {"truncated information header", [](auto& v) { v.resize(40); }},
        {"no signature", [](auto& v) { v[0] = 'X'; }},
        {"pixel data cut short", [](auto& v) { v.resize(v.size() - 1); }},
        {"width beyond the data", [](auto& v) { put32(v, 18, 5000); }},
        {"huge width", [](auto& v) { put32(v, 18, 0x7FFFFFFF); }},
        {"zero height", [](auto& v) { put32(v, 22, 0); }},
        {"most negative height", [](auto& v) { put32(v, 22, 0x80000000u); }},
        {"negative width", [](auto& v) { put32(v, 18, static_cast<std::uint32_t>(-4)); }},
        {"pixel offset past the end", [](auto& v) { put32(v, 10, 0xFFFFFFF0u); }},
        {"pixel offset inside the headers", [](auto& v) { put32(v, 10, 20); }},
        {"odd header size", [](auto& v) { put32(v, 14, 0xFFFFFFFFu); }},
        {"unknown bit count", [](auto& v) { v[28] = 7; }},
        {"two planes", [](auto& v) { v[26] = 2; }},
        {"RLE compression", [](auto& v) { put32(v, 30, 1); }},
        {"palette larger than allowed", [](auto& v) { v[28] = 8; put32(v, 46, 100000); }},
    };
    for (const auto& c : cases) {
        auto v = good;
        c.damage(v);
        hu::Image img(2, 2);
        std::string err;
        EXPECT_FALSE(hu::decode_bmp(v.data(), v.size(), img, &err)) << c.what;
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

TEST(Pictures, FuzzedBmpsNeverCrash) {
    // Random damage to valid files of each kind, for a couple of seconds at most; the sanitizers
    // catch any read past the data.
    std::vector<std::vector<std::uint8_t>> seeds = {hu::encode_bmp(sample(5, 3)), hu::encode_bmp(sample(1, 1))};
    std::mt19937 rng(12345);
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int runs = 0;
    for (; runs < 200000 && std::chrono::steady_clock::now() < stop; ++runs) {
        auto v = seeds[static_cast<std::size_t>(runs) % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = rng() % std::min<std::size_t>(v.size(), 70);
            switch (rng() % 4) {
                case 0: v[at] = static_cast<std::uint8_t>(rng()); break;
                case 1: v[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                case 2: v.resize(rng() % (v.size() + 1)); break;
                default: if (at + 4 <= v.size()) put32(v, at, static_cast<std::uint32_t>(rng())); break;
            }
            if (v.empty()) break;
        }
        hu::Image img;
        if (hu::decode_bmp(v.data(), v.size(), img)) {
            ASSERT_FALSE(img.empty());
            ASSERT_LE(static_cast<std::int64_t>(img.width()) * img.height(), hu::Image::kMaxPixels);
        }
    }
    EXPECT_GT(runs, 100);
}

// A GIF written by giflib's encoder: palette red, green, blue, (1, 2, 3); the
// picture of w x h palette indexes (row by row) at (left, top) on the screen.
struct GifLayout {
    int screenW, screenH, left, top, w, h;
    bool interlace = false;
    int transparent = -1;
};

int append_gif_bytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

std::vector<std::uint8_t> make_gif(const GifLayout& g, std::vector<GifPixelType> pixels) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, append_gif_bytes, &err);
    EXPECT_NE(gif, nullptr);
    if (!gif) return out;
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 2, 3}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EXPECT_EQ(EGifPutScreenDesc(gif, g.screenW, g.screenH, 8, 0, map), GIF_OK);
    if (g.transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = g.transparent;
        GifByteType ext[4];
        const std::size_t n = EGifGCBToExtension(&gcb, ext);
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), GIF_OK);
    }
    EXPECT_EQ(EGifPutImageDesc(gif, g.left, g.top, g.w, g.h, g.interlace, nullptr), GIF_OK);
    std::vector<int> rows;
    if (g.interlace) {
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int r = starts[pass]; r < g.h; r += steps[pass]) rows.push_back(r);
    } else {
        for (int r = 0; r < g.h; ++r) rows.push_back(r);
    }
    for (int r : rows) EXPECT_EQ(EGifPutLine(gif, &pixels[static_cast<std::size_t>(r * g.w)], g.w), GIF_OK);
    EXPECT_EQ(EGifCloseFile(gif, &err), GIF_OK);
    GifFreeMapObject(map);
    return out;
}

TEST(Pictures, GifPicturesLoad) {
    // 3 x 2 indexes 0 1 2 / 3 0 1 at (1, 1) of a 5 x 4 screen, index 3 transparent.
    const auto bytes = make_gif({5, 4, 1, 1, 3, 2, false, 3}, {0, 1, 2, 3, 0, 1});
    const std::string p = temp_path("small.gif");
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
    hu::Image img;
    std::string err;
    ASSERT_TRUE(hu::load_image(p, img, &err)) << err;
    ASSERT_EQ(img.width(), 5);
    ASSERT_EQ(img.height(), 4);
    EXPECT_TRUE(img.has_alpha);
    EXPECT_EQ(img.at(1, 1), 0xFFFF0000u);
    EXPECT_EQ(img.at(2, 1), 0xFF00FF00u);
    EXPECT_EQ(img.at(3, 1), 0xFF0000FFu);
    EXPECT_EQ(img.at(1, 2) >> 24, 0u);  // the transparent index
    EXPECT_EQ(img.at(3, 2), 0xFF00FF00u);
    EXPECT_EQ(img.at(0, 0) >> 24, 0u);  // screen outside the picture
    EXPECT_EQ(img.at(4, 3) >> 24, 0u);

    // Interlaced rows come back in their places; without transparency the
    // picture is opaque, and index 3 is an ordinary colour.
    std::vector<GifPixelType> rows(10 * 2);
    for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(2 * r)] = rows[static_cast<std::size_t>(2 * r + 1)] = r % 4;
    const auto interlaced = make_gif({2, 10, 0, 0, 2, 10, true, -1}, rows);
    ASSERT_TRUE(hu::decode_gif(interlaced.data(), interlaced.size(), img, &err)) << err;
    EXPECT_FALSE(img.has_alpha);
    const std::uint32_t colour[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF010203u};
    for (int r = 0; r < 10; ++r) EXPECT_EQ(img.at(1, r), colour[r % 4]) << r;

    // A picture cut short is an error with a reason, never a half picture.
    for (std::size_t keep : {bytes.size() - 4, std::size_t{20}, std::size_t{6}}) {
        EXPECT_FALSE(hu::decode_gif(bytes.data(), keep, img, &err)) << keep;
        EXPECT_TRUE(img.empty());
        EXPECT_FALSE(err.empty());
    }
}

TEST(Pictures, DamagedGifsNeverCrash) {
    std::vector<GifPixelType> px(6 * 5);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<GifPixelType>(i % 4);
    const std::vector<std::vector<std::uint8_t>> seeds = {make_gif({6, 5, 0, 0, 6, 5, false, 2}, px),
                                                          make_gif({8, 8, 2, 3, 6, 5, true, -1}, px)};
    std::mt19937 rng(4242);
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int runs = 0;
    for (; runs < 100000 && std::chrono::steady_clock::now() < stop; ++runs) {
        auto v = seeds[static_cast<std::size_t>(runs) % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !v.empty(); ++e) {
            const std::size_t at = rng() % v.size();
            switch (rng() % 4) {
                case 0: v[at] = static_cast<std::uint8_t>(rng()); break;
                case 1: v[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                case 2: v.resize(at); break;
                default: if (at + 2 <= v.size()) v[at] = v[at + 1] = 0xFF; break;  // huge sizes
            }
        }
        hu::Image img;
        if (hu::decode_gif(v.data(), v.size(), img)) {
            ASSERT_FALSE(img.empty());
            ASSERT_LE(static_cast<std::int64_t>(img.width()) * img.height(), hu::Image::kMaxPixels);
        }
    }
    EXPECT_GT(runs, 100);
}

TEST(Pictures, OtherBrokenFilesAreErrors) {
    const std::string p = temp_path("bad.png");
    {
        std::ofstream f(p, std::ios::binary);
        const unsigned char head[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0, 0, 0, 4, 0, 0, 0, 4, 8, 2, 0, 0, 0};
        f.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    hu::Image img;
    std::string err;
    EXPECT_FALSE(hu::load_image(p, img, &err));
    EXPECT_FALSE(err.empty());
    const std::string j = temp_path("bad.jpg");
    {
        std::ofstream f(j, std::ios::binary);
        const unsigned char head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
        f.write(reinterpret_cast<const char*>(head), sizeof head);
    }
    EXPECT_FALSE(hu::load_image(j, img, &err));
    EXPECT_FALSE(hu::load_image(temp_path("missing.bmp"), img, &err));
    EXPECT_TRUE(img.empty());
}

// A JPEG whose damage shows only after its rows were read (a second frame header where the end
// marker belongs) fails with the library's message, and its row buffer goes with it (the leak
// check at exit sees any).
TEST(Pictures, AJpegDamagedAfterItsRowsFailsAndKeepsNothing) {
    const std::string good = temp_path("late.jpg");
    ASSERT_TRUE(hu::save_image(sample(40, 24), good));
    std::ifstream in(good, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4u);
    ASSERT_EQ(bytes[bytes.size() - 2], 0xFF);
    ASSERT_EQ(bytes[bytes.size() - 1], 0xD9);
    bytes.resize(bytes.size() - 2);
    const std::uint8_t frame[] = {0xFF, 0xC0, 0, 11, 8, 0, 24, 0, 40, 1, 1, 0x11, 0, 0xFF, 0xD9};
    bytes.insert(bytes.end(), std::begin(frame), std::end(frame));
    const std::string bad = temp_path("late_bad.jpg");
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    for (int i = 0; i < 3; ++i) {
        hu::Image img;
        std::string err;
        EXPECT_FALSE(hu::load_jpeg(bad, img, &err));
        EXPECT_NE(err.find("SOF"), std::string::npos) << err;
        EXPECT_TRUE(img.empty());
    }
}

}  // namespace
