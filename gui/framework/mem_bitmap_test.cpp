#include "gui/framework/mem_bitmap.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <thread>

#include "host/ui/image.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class MemBitmapTest : public ::testing::Test {
protected:
    ht::UiTestScope ui{200, 200};
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) / "k2_mem_bitmap";
        std::filesystem::create_directories(dir);
    }
    std::wstring write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto p = dir / name;
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.wstring();
    }
    static std::vector<std::uint8_t> picture(int w, int h) {
        host::ui::Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.set_pixel(x, y, RGB(x * 20, y * 20, 7));
        return host::ui::encode_bmp(img);
    }
    static void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x >> (8 * i));
    }
};

TEST_F(MemBitmapTest, LoadsBottomUpAndTopDownAndSavesAgain) {
    auto v = picture(6, 4);
    MemBitmap a, b;
    ASSERT_TRUE(a.LoadBmp(write("up.bmp", v).c_str()));
    auto t = v;
    const std::size_t stride = 20;  // 6 * 3 = 18, padded to 20
    for (int r = 0; r < 4; ++r) std::copy_n(&v[54 + static_cast<std::size_t>(3 - r) * stride], stride, &t[54 + static_cast<std::size_t>(r) * stride]);
    put32(t, 22, static_cast<std::uint32_t>(-4));
    ASSERT_TRUE(b.LoadBmp(write("down.bmp", t).c_str()));
    EXPECT_EQ(a.GetSize(), (SIZE{6, 4}));
    EXPECT_EQ(b.GetSize(), (SIZE{6, 4}));
    EXPECT_EQ(a.GetPixel(5, 3), RGB(100, 60, 7));
    EXPECT_EQ(b.GetPixel(5, 3), RGB(100, 60, 7));
    EXPECT_EQ(a.GetPixel(6, 0), 0u);  // outside
    EXPECT_EQ(a.GetPixel(-1, 0), 0u);

    const auto saved = dir / "saved.bmp";
    ASSERT_TRUE(a.Save(saved.wstring().c_str()));
    std::ifstream f(saved, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[10], 54);
    MemBitmap c;
    ASSERT_TRUE(c.LoadBmp(saved.wstring().c_str()));
    EXPECT_EQ(c.GetSize(), (SIZE{6, 4}));
    EXPECT_EQ(c.GetPixel(2, 1), RGB(40, 20, 7));
}

TEST_F(MemBitmapTest, RejectsOtherKindsAndBrokenFiles) {
    const auto good = picture(4, 4);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"32 bits per pixel", [](auto& v) { v[28] = 32; }},
        {"RLE compressed", [](auto& v) { put32(v, 30, 1); }},
        {"two planes", [](auto& v) { v[26] = 2; }},
        {"not BM", [](auto& v) { v[1] = 'A'; }},
        {"header cut", [](auto& v) { v.resize(30); }},
        {"pixels cut short", [](auto& v) { v.resize(v.size() - 3); }},
        {"height larger than the data", [](auto& v) { put32(v, 22, 4000); }},
    };
    for (const auto& c : cases) {
        auto v = good;
        c.damage(v);
        MemBitmap m;
        m.Create(3, 3);
        EXPECT_FALSE(m.LoadBmp(write("bad.bmp", v).c_str())) << c.what;
        EXPECT_EQ(m.GetSize(), (SIZE{0, 0})) << c.what;
    }
    MemBitmap m;
    EXPECT_FALSE(m.LoadBmp((dir / "missing.bmp").wstring().c_str()));
    EXPECT_FALSE(m.Save((dir / "empty.bmp").wstring().c_str()));  // empty: file untouched
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.bmp"));
}

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A file-size limit stands in for a disk that fills up part way through the
// write: the old picture must survive whole.
TEST_F(MemBitmapTest, AFailedSaveKeepsTheOldPicture) {
    const auto old = picture(4, 4);
    const std::wstring target = write("keep.bmp", old);
    MemBitmap big;
    ASSERT_TRUE(big.Create(100, 100));  // about 30 000 bytes

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit limited = was;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = big.Save(target.c_str());
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved);
    EXPECT_EQ(file_bytes(dir / "keep.bmp"), old);
    EXPECT_FALSE(std::filesystem::exists(dir / "keep.bmp.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "keep.bmp.bck"));

    // Without the limit the same save replaces the file and leaves nothing beside it.
    ASSERT_TRUE(big.Save(target.c_str()));
    MemBitmap back;
    ASSERT_TRUE(back.LoadBmp(target.c_str()));
    EXPECT_EQ(back.GetSize(), (SIZE{100, 100}));
    EXPECT_FALSE(std::filesystem::exists(dir / "keep.bmp.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "keep.bmp.bck"));
}

// A save writes nothing but its target and the temporary beside it: links planted in the
// temporary folder under any name a save might pick lead nowhere, and nothing is left there.
TEST_F(MemBitmapTest, ASaveWritesNothingInTheTemporaryFolder) {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    ASSERT_FALSE(ec);
    const auto victim = dir / "victim.txt";
    std::ofstream(victim) << "keep";
    std::vector<std::filesystem::path> planted;
    for (int n = 0; n < 64; ++n) {
        planted.push_back(tmp / ("k2_mem_bitmap_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".bmp"));
        std::filesystem::create_symlink(victim, planted.back(), ec);
    }
    const auto before = std::distance(std::filesystem::directory_iterator(tmp), {});
    MemBitmap m;
    ASSERT_TRUE(m.Create(8, 8));
    ASSERT_TRUE(m.Save((dir / "saved.bmp").wstring().c_str()));
    EXPECT_EQ(file_bytes(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp), {}), before);
    for (const auto& p : planted) std::filesystem::remove(p, ec);
}

TEST_F(MemBitmapTest, EditsPixelsRecoloursAndDraws) {
    MemBitmap m;
    ASSERT_TRUE(m.Create(4, 2));
    m.SetPixel(0, 0, RGB(255, 255, 255));
    m.SetPixel(1, 0, RGB(10, 20, 30));
    m.SetPixel(4, 0, RGB(1, 1, 1));  // outside: ignored
    m.Recolour(RGB(255, 255, 255), RGB(255, 0, 0));
    EXPECT_EQ(m.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(m.GetPixel(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(m.GetPixel(3, 1), RGB(255, 0, 0));

    CDC dc;
    CBitmap bmp;
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, 20, 20);
    dc.SelectObject(&bmp);
    CRect all(0, 0, 20, 20);
    dc.FillSolidRect(&all, RGB(0, 0, 255));
    m.DrawTransparent(dc, CRect(0, 0, 8, 4), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));  // the key colour lets the background through
    // Stretched twice as wide and high (filtered: the pixels next to the keyed one blend).
    EXPECT_EQ(dc.GetPixel(5, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(7, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(8, 3), RGB(0, 0, 255));
    m.Draw(dc, POINT{10, 10});
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 255, 255));
    m.BlitPart(dc, CRect(1, 0, 3, 1));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    MemBitmap empty;
    empty.Draw(dc, POINT{0, 0});  // draws nothing
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
}

TEST_F(MemBitmapTest, ThreadsShareOneBitmap) {
    MemBitmap m;
    ASSERT_TRUE(m.Create(64, 64));
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&m, t] {
            CDC dc;
            CBitmap bmp;
            dc.CreateCompatibleDC(nullptr);
            bmp.CreateCompatibleBitmap(&dc, 64, 64);
            dc.SelectObject(&bmp);
            for (int i = 0; i < 100; ++i) {
                m.SetPixel(i % 64, t, RGB(t, i % 256, 0));
                m.Draw(dc, POINT{0, 0});
                (void)m.GetPixel(i % 64, (t + 1) % 4);
            }
        });
    for (auto& th : ts) th.join();
    EXPECT_EQ(m.GetPixel(63, 2), RGB(2, 63, 0));
}

TEST_F(MemBitmapTest, BmpWindowShowsThePictureWithoutTheSkinColour) {
    class Top : public CWnd {} top;
    top.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    BmpWnd w;
    ASSERT_TRUE(w.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &top, 1));
    w.Picture().Create(2, 1);
    w.Picture().SetPixel(0, 0, BmpWnd::kTransparent);
    w.Picture().SetPixel(1, 0, RGB(0, 255, 0));
    w.Invalidate();
    auto shot = ht::screenshot(&w);
    EXPECT_EQ(shot.pixel(5, 5), RGB(0, 0, 0));  // the window brush shows through
    EXPECT_EQ(shot.pixel(35, 15), RGB(0, 255, 0));
}

}  // namespace
