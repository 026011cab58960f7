// Pictures in memory and in files: PNG, JPEG and BMP in and out, GIF in.
// Loaders check every header field against the file: a broken file is an
// error with a reason, never a read past the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/ui/types.h"

namespace host::ui {

// Straight (not premultiplied) 0xAARRGGBB pixels, top row first.
class Image {
public:
    Image() = default;
    // Throws std::bad_alloc beyond kMaxSide or kMaxPixels.
    Image(int w, int h, std::uint32_t fill = 0xFF000000u);
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return w_ == 0 || h_ == 0; }
    bool has_alpha = false;  // the alpha channel means something (PNG with alpha, ARGB bitmaps)

    std::uint32_t& at(int x, int y) { return px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)]; }
    std::uint32_t at(int x, int y) const { return px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)]; }
    // COLORREF view (red in the low byte); 0 outside.
    COLORREF pixel(int x, int y) const;
    void set_pixel(int x, int y, COLORREF c);
    std::vector<std::uint32_t>& pixels() { return px_; }
    const std::vector<std::uint32_t>& pixels() const { return px_; }
    Image crop(const RECT& r) const;  // clipped to the image

private:
    int w_ = 0, h_ = 0;
    std::vector<std::uint32_t> px_;
};

inline std::uint32_t argb_from_colorref(COLORREF c, std::uint8_t alpha = 255) {
    return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(c & 0xFF) << 16) |
           (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colorref_from_argb(std::uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// Each returns true on success; on failure `error` (when given) says why and `out` is empty.
bool load_png(const std::string& path, Image& out, std::string* error = nullptr);
bool load_jpeg(const std::string& path, Image& out, std::string* error = nullptr);
bool load_bmp(const std::string& path, Image& out, std::string* error = nullptr);
bool decode_bmp(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr);
// The first picture of a GIF file on its logical screen; transparent pixels
// (and screen not covered by the picture) get alpha 0.
bool load_gif(const std::string& path, Image& out, std::string* error = nullptr);
bool decode_gif(const std::uint8_t* data, std::size_t size, Image& out, std::string* error = nullptr);
// By the file's first bytes (PNG, JPEG, BMP or GIF).
bool load_image(const std::string& path, Image& out, std::string* error = nullptr);

bool save_png(const Image& img, const std::string& path, std::string* error = nullptr);
// The PNG file's bytes, made in memory; empty for an empty image or a failure.
std::vector<std::uint8_t> encode_png(const Image& img);
bool save_jpeg(const Image& img, const std::string& path, int quality = 90, std::string* error = nullptr);
// 24-bit bottom-up BMP, pixel data at offset 54.
bool save_bmp(const Image& img, const std::string& path, std::string* error = nullptr);
std::vector<std::uint8_t> encode_bmp(const Image& img);
// By the extension: ".png", ".jpg"/".jpeg" or ".bmp" (any case).
bool save_image(const Image& img, const std::string& path, std::string* error = nullptr);

// Largest difference of any colour channel between two images of the same size, and the
// number of pixels that differ by more than `tolerance`; -1 when the sizes differ.
int max_channel_difference(const Image& a, const Image& b, int tolerance, long* pixels_over = nullptr);

}  // namespace host::ui
