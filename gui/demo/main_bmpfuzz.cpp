// A longer fuzz run of the BMP reader than the unit tests make: random damage to
// valid files of every kind the reader knows, for a given number of seconds.
// Any read past the data shows up as a sanitizer error in sanitizer builds.
//
//   k2_bmp_fuzz [--seconds=60] [--seed=N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host/ui/image.h"

namespace {

void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(x >> (8 * i));
}

// Valid seeds: 24-bit of a few sizes, and 1-, 4-, 8-bit paletted and 32-bit bit-field variants.
std::vector<std::vector<std::uint8_t>> seeds() {
    std::vector<std::vector<std::uint8_t>> out;
    for (int w : {1, 3, 8}) {
        host::ui::Image img(w, 3);
        for (int x = 0; x < w; ++x) img.set_pixel(x, 1, RGB(x * 30, 200, 9));
        out.push_back(host::ui::encode_bmp(img));
    }
    for (int bits : {1, 4, 8}) {
        const int w = 5, h = 2, colours = 1 << bits;
        const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
        std::vector<std::uint8_t> v(54 + static_cast<std::size_t>(colours) * 4 + stride * h, 0);
        v[0] = 'B';
        v[1] = 'M';
        put32(v, 2, static_cast<std::uint32_t>(v.size()));
        put32(v, 10, static_cast<std::uint32_t>(54 + colours * 4));
        put32(v, 14, 40);
        put32(v, 18, w);
        put32(v, 22, h);
        v[26] = 1;
        v[28] = static_cast<std::uint8_t>(bits);
        out.push_back(v);
    }
    {
        std::vector<std::uint8_t> v(54 + 12 + 4 * 4, 0);
        v[0] = 'B';
        v[1] = 'M';
        put32(v, 10, 66);
        put32(v, 14, 40);
        put32(v, 18, 2);
        put32(v, 22, static_cast<std::uint32_t>(-2));
        v[26] = 1;
        v[28] = 32;
        put32(v, 30, 3);
        put32(v, 54, 0x00FF0000);
        put32(v, 58, 0x0000FF00);
        put32(v, 62, 0x000000FF);
        out.push_back(v);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    long seconds = 60;
    unsigned seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--seconds=", 0) == 0) seconds = std::strtol(a.c_str() + 10, nullptr, 10);
        else if (a.rfind("--seed=", 0) == 0) seed = static_cast<unsigned>(std::strtoul(a.c_str() + 7, nullptr, 10));
        else {
            std::fprintf(stderr, "usage: k2_bmp_fuzz [--seconds=60] [--seed=N]\n");
            return 64;
        }
    }
    const auto base = seeds();
    for (const auto& s : base) {
        host::ui::Image img;
        std::string err;
        if (!host::ui::decode_bmp(s.data(), s.size(), img, &err)) {
            std::fprintf(stderr, "a seed does not load: %s\n", err.c_str());
            return 1;
        }
    }
    std::mt19937 rng(seed);
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long runs = 0, loaded = 0;
    while (std::chrono::steady_clock::now() < stop) {
        for (int k = 0; k < 1000; ++k, ++runs) {
            auto v = base[rng() % base.size()];
            const int edits = 1 + static_cast<int>(rng() % 6);
            for (int e = 0; e < edits && !v.empty(); ++e) {
                const std::size_t at = rng() % v.size();
                switch (rng() % 5) {
                    case 0: v[at] = static_cast<std::uint8_t>(rng()); break;
                    case 1: v[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                    case 2: v.resize(rng() % (v.size() + 1)); break;
                    case 3: v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
                    default:
                        if (at + 4 <= v.size()) put32(v, at, static_cast<std::uint32_t>(rng()));
                        break;
                }
            }
            host::ui::Image img;
            if (host::ui::decode_bmp(v.data(), v.size(), img)) {
                ++loaded;
                if (img.empty() || static_cast<long long>(img.width()) * img.height() > host::ui::Image::kMaxPixels) {
                    std::fprintf(stderr, "seed %u run %ld: accepted a picture out of range\n", seed, runs);
                    return 1;
                }
            }
        }
    }
    std::printf("bmp fuzz: seed %u, %ld runs, %ld loaded, no fault\n", seed, runs, loaded);
    return 0;
}
