#include "host/ui/image.h"

#include <cairo.h>
#include <gif_lib.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

namespace host::ui {

namespace {

bool fail(std::string* error, const std::string& why, Image& out) {
    out = Image();
    if (error) *error = why;
    return false;
}

constexpr std::uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

bool read_file(const std::string& path, std::vector<std::uint8_t>& data, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open \"" + path + "\"";
        return false;
    }
    f.seekg(0, std::ios::end);
    const std::streamoff n = f.tellg();
    if (n < 0 || static_cast<std::uint64_t>(n) > kMaxFileBytes) {
        if (error) *error = "\"" + path + "\" is too large or unreadable";
        return false;
    }
    f.seekg(0);
    data.resize(static_cast<std::size_t>(n));
    if (n > 0 && !f.read(reinterpret_cast<char*>(data.data()), n)) {
        if (error) *error = "cannot read \"" + path + "\"";
        return false;
    }
    return true;
}

std::uint32_t u16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }
void put16(std::vector<std::uint8_t>& v, std::uint32_t x) { v.push_back(x & 0xFF); v.push_back((x >> 8) & 0xFF); }
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xFF));
}

bool size_ok(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide && w * h <= Image::kMaxPixels;
}

// One channel of a bit-field pixel scaled to 0..255.
struct Field {
    std::uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Field(std::uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
    }
    std::uint32_t get(std::uint32_t px) const {
        if (!mask || !bits) return 0;
        const std::uint32_t v = (px & mask) >> shift;
        const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
    }
};

}  // namespace

Image::Image(int w, int h, std::uint32_t fill) {
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || static_cast<std::int64_t>(w) * h > kMaxPixels)
        throw std::bad_alloc();
    w_ = w;
    h_ = h;
    px_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
}

COLORREF Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return colorref_from_argb(at(x, y));
}

void Image::set_pixel(int x, int y, COLORREF c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    at(x, y) = argb_from_colorref(c);
}

Image Image::crop(const RECT& r) const {
    CRect c(r);
    c &= CRect(0, 0, w_, h_);
    if (c.IsRectEmpty()) return Image();
    Image out(c.Width(), c.Height());
    out.has_alpha = has_alpha;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) out.at(x, y) = at(c.left + x, c.top + y);
    return out;
}

// --- BMP

bool decode_bmp(const std::uint8_t* d, std::size_t size, Image& out, std::string* error) {
    if (!d || size < 14 + 12) return fail(error, "BMP file too short for its headers", out);
    if (d[0] != 'B' || d[1] != 'M') return fail(error, "not a BMP file (no \"BM\" signature)", out);
    const std::uint64_t off_bits = u32(d + 10);
    const std::uint32_t hsize = u32(d + 14);
    if (hsize != 40 && hsize != 52 && hsize != 56 && hsize != 108 && hsize != 124)
        return fail(error, "unsupported BMP information header size " + std::to_string(hsize), out);
    if (14ull + hsize > size) return fail(error, "BMP information header is truncated", out);
    const std::int64_t w = s32(d + 18);
    const std::int64_t h_raw = s32(d + 22);
    const std::uint32_t planes = u16(d + 26);
    const std::uint32_t bpp = u16(d + 28);
    const std::uint32_t compression = u32(d + 30);
    const std::uint32_t clr_used = u32(d + 46);
    const bool top_down = h_raw < 0;
    const std::int64_t h = top_down ? -h_raw : h_raw;
    if (planes != 1) return fail(error, "BMP plane count is not 1", out);
    if (!size_ok(w, h)) return fail(error, "BMP size " + std::to_string(w) + " x " + std::to_string(h_raw) + " is out of range", out);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return fail(error, "unsupported BMP bit count " + std::to_string(bpp), out);
    if (!(compression == 0 || (compression == 3 && (bpp == 16 || bpp == 32))))
        return fail(error, "unsupported BMP compression " + std::to_string(compression), out);

    std::uint64_t pos = 14ull + hsize;
    Field fr, fg, fb, fa;
    if (compression == 3) {
        const std::uint64_t mpos = hsize >= 52 ? 14ull + 40 : pos;
        if (mpos + 12 > size) return fail(error, "BMP colour masks are truncated", out);
        fr = Field(u32(d + mpos)); fg = Field(u32(d + mpos + 4)); fb = Field(u32(d + mpos + 8));
        if (hsize >= 56) fa = Field(u32(d + 14 + 52));
        if (hsize == 40) pos += 12;
        if (!fr.mask || !fg.mask || !fb.mask) return fail(error, "BMP colour masks are empty", out);
    } else if (bpp == 16) {
        fr = Field(0x7C00); fg = Field(0x03E0); fb = Field(0x001F);
    }
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        const std::uint64_t max_colours = 1ull << bpp;
        const std::uint64_t n = clr_used ? clr_used : max_colours;
        if (n > max_colours) return fail(error, "BMP palette is larger than its bit count allows", out);
        if (pos + n * 4 > size || pos + n * 4 > off_bits) return fail(error, "BMP palette is truncated", out);
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::uint8_t* p = d + pos + i * 4;
            palette.push_back(0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0]);
        }
        pos += n * 4;
    }
    if (off_bits < pos) return fail(error, "BMP pixel offset points into its headers", out);
    const std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bpp + 31) / 32) * 4;
    const std::uint64_t need = stride * static_cast<std::uint64_t>(h);
    if (off_bits > size || need > size - off_bits)
        return fail(error, "BMP pixel data is truncated (" + std::to_string(size > off_bits ? size - off_bits : 0) +
                               " of " + std::to_string(need) + " bytes)", out);

    Image img(static_cast<int>(w), static_cast<int>(h));
    img.has_alpha = bpp == 32 && fa.mask != 0;
    for (std::int64_t row = 0; row < h; ++row) {
        const std::uint8_t* src = d + off_bits + static_cast<std::uint64_t>(row) * stride;
        const int y = static_cast<int>(top_down ? row : h - 1 - row);
        for (std::int64_t x = 0; x < w; ++x) {
            std::uint32_t px;
            switch (bpp) {
                case 24: {
                    const std::uint8_t* p = src + x * 3;
                    px = 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
                    break;
                }
                case 32: {
                    const std::uint32_t v = u32(src + x * 4);
                    if (compression == 3) {
                        px = ((fa.mask ? fa.get(v) : 255u) << 24) | (fr.get(v) << 16) | (fg.get(v) << 8) | fb.get(v);
                    } else {
                        px = 0xFF000000u | (v & 0xFFFFFFu);
                    }
                    break;
                }
                case 16: {
                    const std::uint32_t v = u16(src + x * 2);
                    px = 0xFF000000u | (fr.get(v) << 16) | (fg.get(v) << 8) | fb.get(v);
                    break;
                }
                default: {
                    const std::uint64_t bit = static_cast<std::uint64_t>(x) * bpp;
                    const std::uint32_t byte = src[bit / 8];
                    const std::uint32_t idx = (byte >> (8 - bpp - (bit % 8))) & ((1u << bpp) - 1);
                    if (idx >= palette.size()) return fail(error, "BMP pixel refers past the end of its palette", out);
                    px = palette[idx];
                }
            }
            img.at(static_cast<int>(x), y) = px;
        }
    }
    out = std::move(img);
    return true;
}

bool load_bmp(const std::string& path, Image& out, std::string* error) {
    std::vector<std::uint8_t> data;
    if (!read_file(path, data, error)) return fail(error, error ? *error : "", out);
    return decode_bmp(data.data(), data.size(), out, error);
}

// --- GIF (giflib, record by record so that every size is checked before
// anything is allocated for it); the first picture of the file is taken.

namespace {

struct GifSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

int read_gif_bytes(GifFileType* gif, GifByteType* to, int n) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    if (n <= 0) return 0;
    const std::size_t take = std::min(static_cast<std::size_t>(n), src->size - src->pos);
    if (take) std::memcpy(to, src->data + src->pos, take);
    src->pos += take;
    return static_cast<int>(take);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int err = 0;
        DGifCloseFile(gif, &err);
    }
};

std::string gif_error(const char* what, int code) {
    const char* text = GifErrorString(code);
    return std::string(what) + ": " + (text ? text : "unknown giflib error " + std::to_string(code));
}

}  // namespace

bool decode_gif(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    if (!data || size < 13) return fail(error, "GIF file too short for its header", out);
    if (std::memcmp(data, "GIF8", 4) != 0) return fail(error, "not a GIF file (no \"GIF8\" signature)", out);
    GifSource src{data, size, 0};
    int err = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, read_gif_bytes, &err));
    if (!gif) return fail(error, gif_error("cannot read GIF", err), out);

    int transparent = -1;  // from the graphics control block before the picture
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return fail(error, gif_error("broken GIF", gif->Error), out);
        if (type == TERMINATE_RECORD_TYPE) return fail(error, "GIF file holds no picture", out);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK)
                return fail(error, gif_error("broken GIF extension", gif->Error), out);
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK)
                    return fail(error, gif_error("broken GIF extension", gif->Error), out);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;

        if (DGifGetImageDesc(gif.get()) != GIF_OK) return fail(error, gif_error("broken GIF picture", gif->Error), out);
        const GifImageDesc& desc = gif->Image;
        const std::int64_t fw = desc.Width, fh = desc.Height;
        if (!size_ok(fw, fh))
            return fail(error, "GIF picture size " + std::to_string(fw) + " x " + std::to_string(fh) + " is out of range", out);
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) return fail(error, "GIF picture has no colour table", out);
        // The picture sits on the logical screen; a file without a usable
        // screen size gets the picture's own.
        std::int64_t left = desc.Left, top = desc.Top, w = gif->SWidth, h = gif->SHeight;
        if (!size_ok(w, h)) {
            w = fw;
            h = fh;
            left = top = 0;
        }
        Image img(static_cast<int>(w), static_cast<int>(h), 0x00000000u);
        const bool covers = left == 0 && top == 0 && fw >= w && fh >= h;
        img.has_alpha = transparent >= 0 || !covers;

        std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
        // Interlaced pictures send rows 0, 8, 16 ..., then 4, 12 ..., 2, 6 ..., 1, 3 ...
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int first = desc.Interlace ? starts[pass] : 0, step = desc.Interlace ? steps[pass] : 1;
            for (std::int64_t row = first; row < fh; row += step) {
                if (DGifGetLine(gif.get(), line.data(), static_cast<int>(fw)) != GIF_OK)
                    return fail(error, gif_error("GIF picture data is broken or cut short", gif->Error), out);
                const std::int64_t y = top + row;
                if (y < 0 || y >= h) continue;
                for (std::int64_t col = 0; col < fw; ++col) {
                    const std::int64_t x = left + col;
                    if (x < 0 || x >= w) continue;
                    const int index = line[static_cast<std::size_t>(col)];
                    if (index == transparent) continue;
                    std::uint32_t argb = 0xFF000000u;  // an index past the table shows black
                    if (index < map->ColorCount) {
                        const GifColorType& c = map->Colors[index];
                        argb |= (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) |
                                c.Blue;
                    }
                    img.at(static_cast<int>(x), static_cast<int>(y)) = argb;
                }
            }
        }
        out = std::move(img);
        return true;
    }
}

bool load_gif(const std::string& path, Image& out, std::string* error) {
    std::vector<std::uint8_t> data;
    if (!read_file(path, data, error)) return fail(error, error ? *error : "", out);
    return decode_gif(data.data(), data.size(), out, error);
}

std::vector<std::uint8_t> encode_bmp(const Image& img) {
    std::vector<std::uint8_t> v;
    const std::uint32_t stride = ((static_cast<std::uint32_t>(img.width()) * 24 + 31) / 32) * 4;
    const std::uint32_t image_size = stride * static_cast<std::uint32_t>(img.height());
    v.reserve(54 + image_size);
    v.push_back('B');
    v.push_back('M');
    put32(v, 54 + image_size);
    put32(v, 0);
    put32(v, 54);
    put32(v, 40);
    put32(v, static_cast<std::uint32_t>(img.width()));
    put32(v, static_cast<std::uint32_t>(img.height()));
    put16(v, 1);
    put16(v, 24);
    put32(v, 0);
    put32(v, image_size);
    put32(v, 3780);  // 96 dpi in pixels per metre
    put32(v, 3780);
    put32(v, 0);
    put32(v, 0);
    for (int y = img.height() - 1; y >= 0; --y) {
        const std::size_t start = v.size();
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t p = img.at(x, y);
            v.push_back(p & 0xFF);
            v.push_back((p >> 8) & 0xFF);
            v.push_back((p >> 16) & 0xFF);
        }
        while (v.size() - start < stride) v.push_back(0);
    }
    return v;
}

bool save_bmp(const Image& img, const std::string& path, std::string* error) {
    if (img.empty()) {
        if (error) *error = "empty image";
        return false;
    }
    const auto v = encode_bmp(img);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size())) || !f.flush()) {
        if (error) *error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

// --- PNG (through Cairo)

namespace {
cairo_surface_t* to_cairo(const Image& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < img.width(); ++x) {
            std::uint32_t p = img.at(x, y);
            const std::uint32_t a = img.has_alpha ? p >> 24 : 255;
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pm((p >> 16) & 0xFF) << 16) | (pm((p >> 8) & 0xFF) << 8) | pm(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}
}  // namespace

bool load_png(const std::string& path, Image& out, std::string* error) {
    std::vector<std::uint8_t> head;
    {
        std::ifstream f(path, std::ios::binary);
        if (!f) return fail(error, "cannot open \"" + path + "\"", out);
        head.resize(24);
        if (!f.read(reinterpret_cast<char*>(head.data()), 24)) return fail(error, "PNG file too short", out);
    }
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(head.data(), sig, 8) != 0 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return fail(error, "not a PNG file", out);
    auto be32 = [&](int at) {
        return (static_cast<std::uint32_t>(head[at]) << 24) | (static_cast<std::uint32_t>(head[at + 1]) << 16) |
               (static_cast<std::uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    if (!size_ok(be32(16), be32(20))) return fail(error, "PNG size is out of range", out);
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        const std::string why = cairo_status_to_string(cairo_surface_status(s));
        cairo_surface_destroy(s);
        return fail(error, "cannot read PNG \"" + path + "\": " + why, out);
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    Image img(w, h);
    img.has_alpha = alpha;
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            const std::uint32_t a = alpha ? p >> 24 : 255;
            if (a == 0) { img.at(x, y) = 0; continue; }
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            img.at(x, y) = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    cairo_surface_destroy(s);
    out = std::move(img);
    return true;
}

bool save_png(const Image& img, const std::string& path, std::string* error) {
    if (img.empty()) {
        if (error) *error = "empty image";
        return false;
    }
    cairo_surface_t* s = to_cairo(img);
    cairo_status_t st = cairo_surface_status(s);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write PNG \"" + path + "\": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

namespace {
cairo_status_t append_png_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::vector<std::uint8_t> encode_png(const Image& img) {
    std::vector<std::uint8_t> bytes;
    if (img.empty()) return bytes;
    cairo_surface_t* s = to_cairo(img);
    cairo_status_t st = cairo_surface_status(s);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_write_to_png_stream(s, append_png_bytes, &bytes);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) bytes.clear();
    return bytes;
}

// --- JPEG (libjpeg); errors leave through longjmp, so the decoding functions keep
// no objects with destructors between setjmp and the library calls, and no local
// they change after setjmp: a longjmp leaves such a local's value undefined. The row
// buffers come from the library's own pool, which jpeg_destroy frees on every path.

namespace {
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
void jpeg_error_exit(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}
void jpeg_quiet(j_common_ptr, int) {}

// 0 on success, 1 on a library error (message set), 2 when the size is out of range.
int decode_jpeg(const std::uint8_t* data, std::size_t size, std::uint32_t** pixels, int* w, int* h, char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_error_exit;
    err.mgr.emit_message = jpeg_quiet;
    err.message[0] = 0;
    *pixels = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(*pixels);
        *pixels = nullptr;
        std::strncpy(message, err.message, JMSG_LENGTH_MAX - 1);
        message[JMSG_LENGTH_MAX - 1] = 0;
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    if (!size_ok(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    jpeg_start_decompress(&cinfo);
    *w = static_cast<int>(cinfo.output_width);
    *h = static_cast<int>(cinfo.output_height);
    if (cinfo.output_components != 3 || !size_ok(*w, *h)) {
        jpeg_destroy_decompress(&cinfo);
        return 2;
    }
    *pixels = static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(*w) * static_cast<std::size_t>(*h) * 4));
    if (!*pixels) {
        jpeg_destroy_decompress(&cinfo);
        std::strcpy(message, "out of memory");
        return 1;
    }
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * 3, 1);
    const JSAMPROW row = rows[0];
    while (cinfo.output_scanline < cinfo.output_height) {
        const unsigned y = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::uint32_t* out = *pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(*w);
        for (int x = 0; x < *w; ++x)
            out[x] = 0xFF000000u | (static_cast<std::uint32_t>(row[x * 3]) << 16) |
                     (static_cast<std::uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

int encode_jpeg(const std::uint32_t* px, int w, int h, int quality, unsigned char** out, unsigned long* out_size,
                char* message) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_error_exit;
    err.mgr.emit_message = jpeg_quiet;
    *out = nullptr;
    *out_size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::strncpy(message, err.message, JMSG_LENGTH_MAX - 1);
        message[JMSG_LENGTH_MAX - 1] = 0;
        return 1;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, out_size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(w) * 3, 1);
    const JSAMPROW row = rows[0];
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint32_t* in = px + static_cast<std::size_t>(cinfo.next_scanline) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = (in[x] >> 16) & 0xFF;
            row[x * 3 + 1] = (in[x] >> 8) & 0xFF;
            row[x * 3 + 2] = in[x] & 0xFF;
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}
}  // namespace

bool load_jpeg(const std::string& path, Image& out, std::string* error) {
    std::vector<std::uint8_t> data;
    if (!read_file(path, data, error)) return fail(error, error ? *error : "", out);
    if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) return fail(error, "not a JPEG file", out);
    std::uint32_t* px = nullptr;
    int w = 0, h = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const int r = decode_jpeg(data.data(), data.size(), &px, &w, &h, message);
    if (r == 2) return fail(error, "JPEG size is out of range", out);
    if (r != 0) return fail(error, std::string("cannot read JPEG \"") + path + "\": " + message, out);
    Image img(w, h);
    std::memcpy(img.pixels().data(), px, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    std::free(px);
    out = std::move(img);
    return true;
}

bool save_jpeg(const Image& img, const std::string& path, int quality, std::string* error) {
    if (img.empty()) {
        if (error) *error = "empty image";
        return false;
    }
    unsigned char* buf = nullptr;
    unsigned long n = 0;
    char message[JMSG_LENGTH_MAX] = {};
    if (encode_jpeg(img.pixels().data(), img.width(), img.height(), quality, &buf, &n, message) != 0) {
        std::free(buf);
        if (error) *error = std::string("cannot encode JPEG: ") + message;
        return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const bool ok = f && f.write(reinterpret_cast<const char*>(buf), static_cast<std::streamsize>(n)) && f.flush();
    std::free(buf);
    if (!ok && error) *error = "cannot write \"" + path + "\"";
    return ok;
}

bool load_image(const std::string& path, Image& out, std::string* error) {
    unsigned char head[4] = {};
    {
        std::ifstream f(path, std::ios::binary);
        if (!f) return fail(error, "cannot open \"" + path + "\"", out);
        f.read(reinterpret_cast<char*>(head), 4);
    }
    if (head[0] == 0x89 && head[1] == 'P') return load_png(path, out, error);
    if (head[0] == 0xFF && head[1] == 0xD8) return load_jpeg(path, out, error);
    if (head[0] == 'B' && head[1] == 'M') return load_bmp(path, out, error);
    if (std::memcmp(head, "GIF8", 4) == 0) return load_gif(path, out, error);
    return fail(error, "\"" + path + "\" is not a PNG, JPEG, BMP or GIF picture", out);
}

bool save_image(const Image& img, const std::string& path, std::string* error) {
    std::string ext;
    const auto dot = path.find_last_of('.');
    if (dot != std::string::npos) ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".png") return save_png(img, path, error);
    if (ext == ".jpg" || ext == ".jpeg") return save_jpeg(img, path, 90, error);
    if (ext == ".bmp") return save_bmp(img, path, error);
    if (error) *error = "no picture format for the extension of \"" + path + "\"";
    return false;
}

int max_channel_difference(const Image& a, const Image& b, int tolerance, long* over) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int worst = 0;
    long n = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i) {
        const std::uint32_t p = a.pixels()[i], q = b.pixels()[i];
        int d = 0;
        for (int s = 0; s < 24; s += 8)
            d = std::max(d, std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF)));
        worst = std::max(worst, d);
        if (d > tolerance) ++n;
    }
    if (over) *over = n;
    return worst;
}

}  // namespace host::ui
