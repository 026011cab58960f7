#include "app/shots/shot_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "host/codepage.h"
#include "host/ui/dc.h"

namespace shots {

using host::ui::DrawRecord;

namespace {

double channel(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int red(COLORREF c) { return static_cast<int>(c & 0xFF); }
int green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

int distance(COLORREF a, COLORREF b) {
    return std::max({std::abs(red(a) - red(b)), std::abs(green(a) - green(b)), std::abs(blue(a) - blue(b))});
}

std::string rgb(COLORREF c) {
    return std::to_string(red(c)) + "," + std::to_string(green(c)) + "," + std::to_string(blue(c));
}

std::string box(const CRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The band a text's letters fill, as the drawing records read it: the box without its outermost
// columns and the top and bottom sixth (leading and descent), so lines set close stay apart.
CRect letters(const CRect& r) {
    CRect inner = r;
    if (inner.Width() > 2) inner.DeflateRect(1, 0);
    const int margin = std::max(1, inner.Height() / 6);
    if (inner.Height() > 2 * margin) inner.DeflateRect(0, margin);
    return inner;
}

bool has_letters(const std::wstring& t) {
    return std::any_of(t.begin(), t.end(), [](wchar_t c) { return c != L' ' && c != L'\t' && c != L'\r' && c != L'\n'; });
}

// One line of text for the report and the list: line breaks written as "\n".
std::string one_line(const std::wstring& t) {
    std::string s = host::to_utf8(t), out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c != '\r') out += c;
    }
    return out;
}

std::string ratio_text(double r) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f:1", r);
    return buf;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The picture's name without "_<w>x<h>".
std::string shot_of(const std::string& picture) {
    const auto us = picture.rfind('_');
    return us == std::string::npos ? picture : picture.substr(0, us);
}

// A straight piece of something drawn: a line, a curve's piece, a frame's edge or a thin fill.
struct Segment {
    double x0, y0, x1, y1;
    COLORREF colour;
    bool xored;
    const char* what;
    std::size_t order;  // the record's place in the drawing order
};

// The lines, curves, frame edges and one- or two-pixel fills (the bevels of Draw3dRect) that
// touch `near`, in screen coordinates along the middle of the pixels they light.
std::vector<Segment> drawn_segments(const std::vector<DrawRecord>& records, const CRect& near) {
    std::vector<Segment> out;
    for (std::size_t order = 0; order < records.size(); ++order) {
        const DrawRecord& r = records[order];
        CRect bounds = r.rect;
        bounds.InflateRect(1, 1);
        CRect both;
        if (!::IntersectRect(&both, &bounds, &near)) continue;
        switch (r.kind) {
        case DrawRecord::Line:
        case DrawRecord::Polyline:
            if (r.color == CLR_INVALID) break;
            for (std::size_t i = 1; i < r.points.size(); ++i)
                out.push_back({r.points[i - 1].x + 0.5, r.points[i - 1].y + 0.5, r.points[i].x + 0.5, r.points[i].y + 0.5,
                               r.color & 0xFFFFFF, r.xored, "line", order});
            break;
        case DrawRecord::Rectangle:
        case DrawRecord::RoundRect: {
            if (r.color == CLR_INVALID || r.rect.Width() < 2 || r.rect.Height() < 2) break;
            const double l = r.rect.left + 0.5, t = r.rect.top + 0.5, rt = r.rect.right - 0.5, b = r.rect.bottom - 0.5;
            const COLORREF c = r.color & 0xFFFFFF;
            out.push_back({l, t, rt, t, c, r.xored, "frame edge", order});
            out.push_back({l, b, rt, b, c, r.xored, "frame edge", order});
            out.push_back({l, t, l, b, c, r.xored, "frame edge", order});
            out.push_back({rt, t, rt, b, c, r.xored, "frame edge", order});
            break;
        }
        case DrawRecord::Fill:
            if (r.rect.Height() <= 2 && r.rect.Width() >= 4)
                out.push_back({static_cast<double>(r.rect.left), (r.rect.top + r.rect.bottom) / 2.0,
                               static_cast<double>(r.rect.right), (r.rect.top + r.rect.bottom) / 2.0, r.fill, r.xored,
                               "frame edge", order});
            else if (r.rect.Width() <= 2 && r.rect.Height() >= 4)
                out.push_back({(r.rect.left + r.rect.right) / 2.0, static_cast<double>(r.rect.top),
                               (r.rect.left + r.rect.right) / 2.0, static_cast<double>(r.rect.bottom), r.fill, r.xored,
                               "frame edge", order});
            break;
        default:
            break;
        }
    }
    return out;
}

// The part of a segment inside `r` (Liang-Barsky); false when none of it is.
bool clip_segment(const CRect& r, double& x0, double& y0, double& x1, double& y1) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
    x0 = ax, y0 = ay;
    return true;
}

// The body of a text's letters a line must not cross: the box without its outermost column on
// each side, the leading above the capitals and the descenders below the baseline.
CRect letter_body(const CRect& r) {
    CRect inner = r;
    if (inner.Width() > 2) inner.DeflateRect(1, 0);
    const int h = inner.Height();
    inner.top += std::max(1, h / 5);
    inner.bottom -= std::max(1, h / 4);
    return inner;
}

// Whether the segment's pixels inside the text's body show the line: most of them nearer the
// line's colour than the ground's (an XOR line: unlike the ground), so a line painted over
// since, or one the ground hides, is not a crossing.
bool shows_across(const host::ui::Image& image, const Segment& s, double x0, double y0, double x1, double y1,
                  COLORREF ground, COLORREF text) {
    // A line of a colour between the text's and the ground's would see the letters as its own.
    const bool likeText = distance(s.colour, text) < 32;
    if (!s.xored && distance(s.colour, ground) < 32) return false;
    const int steps = static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0))));
    int seen = 0, lit = 0;
    for (int k = 0; k <= steps; ++k) {
        const double f = steps ? static_cast<double>(k) / steps : 0.0;
        const int x = static_cast<int>(std::floor(x0 + f * (x1 - x0)));
        const int y = static_cast<int>(std::floor(y0 + f * (y1 - y0)));
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
        ++seen;
        const COLORREF c = image.pixel(x, y);
        if (s.xored) {
            if (distance(c, ground) >= 32 && distance(c, text) >= 32) ++lit;
        } else if (distance(c, s.colour) + 8 < distance(c, ground) && (likeText || distance(c, s.colour) < distance(c, text))) {
            ++lit;
        }
    }
    return seen > 0 && lit * 10 >= seen * 6;
}

}  // namespace

double relative_luminance(COLORREF c) {
    return 0.2126 * channel(red(c)) + 0.7152 * channel(green(c)) + 0.0722 * channel(blue(c));
}

double contrast_ratio(COLORREF a, COLORREF b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF background_under(const host::ui::Image& image, const RECT& area, COLORREF text) {
    CRect r(area);
    r &= CRect(0, 0, image.width(), image.height());
    if (r.IsRectEmpty()) return text;
    // Colours in bins of 8 levels a channel (a gradient's rows fall together), each bin's mean kept.
    struct Bin {
        long n = 0, r = 0, g = 0, b = 0;
    };
    auto commonest = [&](int exclude) {
        std::unordered_map<std::uint32_t, Bin> bins;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = image.pixel(x, y);
                if (distance(c, text) <= exclude) continue;
                Bin& b = bins[static_cast<std::uint32_t>((red(c) >> 3) | ((green(c) >> 3) << 5) | ((blue(c) >> 3) << 10))];
                ++b.n, b.r += red(c), b.g += green(c), b.b += blue(c);
            }
        const Bin* best = nullptr;
        long total = 0;
        for (const auto& [key, b] : bins) {
            total += b.n;
            if (!best || b.n > best->n) best = &b;
        }
        return std::make_pair(best ? RGB(best->r / best->n, best->g / best->n, best->b / best->n) : text, total);
    };
    // The letters and the pixels next to their colour are the text; when nearly all of the box
    // is of the text's colour the text stands on a ground of its own colour.
    const auto [ground, counted] = commonest(24);
    if (counted * 10 >= static_cast<long>(r.Width()) * r.Height()) return ground;
    return commonest(-1).first;
}

std::vector<Fault> check_texts(const Picture& p) {
    std::vector<Fault> faults;
    std::set<std::pair<std::string, std::string>> reported;  // kind, text: once a picture
    auto add = [&](const char* kind, const std::wstring& text, std::string detail, std::string other = {}) {
        const std::string t = one_line(text);
        if (!reported.insert({std::string(kind) + "\x1f" + other, t}).second) return;
        faults.push_back({kind, p.name, t, std::move(other), std::move(detail)});
    };
    std::vector<const DrawRecord*> texts;
    for (const DrawRecord& r : p.records)
        if (r.kind == DrawRecord::Text && !r.xored && has_letters(r.text) && !r.rect.IsRectEmpty()) texts.push_back(&r);

    if (p.image) {
        for (const DrawRecord* t : texts) {
            const COLORREF ground = background_under(*p.image, t->rect, t->color);
            const double ratio = contrast_ratio(t->color, ground);
            if (ratio < kMinContrast)
                add("contrast", t->text, ratio_text(ratio) + ", " + rgb(t->color) + " on " + rgb(ground) + " at " + box(t->rect));
        }
    }
    for (const DrawRecord& t : p.cutTexts)
        if (has_letters(t.text) && !t.xored) add("cut", t.text, "box " + box(t.rect) + " past its window's edge");
    // A window at the screen's edge does not cut what it draws past that edge: the screen does.
    if (p.image)
        for (const DrawRecord* t : texts) {
            const CRect body = letter_body(t->rect);
            if (body.left < 0 || body.top < 0 || body.right > p.image->width() || body.bottom > p.image->height())
                add("cut", t->text, "box " + box(t->rect) + " past the screen's edge");
        }

    // Lines, curves and frame edges through a text's letters (a grid line under a label, a cursor
    // through its own read-out, a frame's edge over a caption), as the picture shows them.
    if (p.image) {
        for (const DrawRecord* t : texts) {
            const std::size_t textOrder = static_cast<std::size_t>(t - p.records.data());
            const CRect body = letter_body(t->rect);
            if (body.Width() < 3 || body.Height() < 2) continue;
            COLORREF ground = 0;
            bool groundKnown = false;
            for (const Segment& s : drawn_segments(p.records, body)) {
                // A text on a ground of its own hides what was drawn before it.
                if (t->filled && s.order < textOrder) continue;
                double x0 = s.x0, y0 = s.y0, x1 = s.x1, y1 = s.y1;
                if (!clip_segment(body, x0, y0, x1, y1)) continue;
                // A line only grazing the body (a corner, a curve's last step) does not cross it.
                if (std::hypot(x1 - x0, y1 - y0) < 3) continue;
                if (!groundKnown) ground = background_under(*p.image, t->rect, t->color), groundKnown = true;
                if (!shows_across(*p.image, s, x0, y0, x1, y1, ground, t->color)) continue;
                char where[96];
                std::snprintf(where, sizeof where, "(%.0f,%.0f)-(%.0f,%.0f)", s.x0, s.y0, s.x1, s.y1);
                add("crossed", t->text, std::string("a ") + s.what + " in " + rgb(s.colour) + " " + where + " through " +
                                            box(t->rect), s.what);
                break;
            }
        }
    }

    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const DrawRecord& a = *texts[i];
            const DrawRecord& b = *texts[j];
            // A text drawn twice at its place (a shadow, a repaint) is one text; the same text at
            // another box over it (three "0.0°" on one spot) is a pile.
            if (a.text == b.text && std::abs(a.rect.left - b.rect.left) <= 2 && std::abs(a.rect.top - b.rect.top) <= 2)
                continue;
            CRect both;
            const CRect la = letters(a.rect), lb = letters(b.rect);
            if (!::IntersectRect(&both, &la, &lb)) continue;
            add("overlap", a.text, box(a.rect) + " and " + box(b.rect), one_line(b.text));
        }
    return faults;
}

std::vector<Fault> Sameness::Add(const std::string& shot, const std::string& picture, const host::ui::Image& image) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            h ^= (v >> (8 * k)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<std::uint32_t>(image.width()));
    mix(static_cast<std::uint32_t>(image.height()));
    for (std::uint32_t px : image.pixels()) mix(px & 0xFFFFFFu);
    std::vector<Fault> faults;
    auto& same = seen_[h];
    for (const auto& [otherShot, otherPicture] : same)
        if (otherShot != shot) faults.push_back({"same", picture, otherPicture, {}, "the same pixels as " + otherPicture});
    same.emplace_back(shot, picture);
    return faults;
}

bool Exceptions::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

bool Exceptions::Parse(const std::string& text, const std::string& source, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (int k = 0; k < 3; ++k) {
            const auto bar = t.find(" | ", from);
            if (bar == std::string::npos) break;
            fields.push_back(trim(t.substr(from, bar - from)));
            from = bar + 3;
        }
        fields.push_back(trim(t.substr(from)));
        const std::string where = source + ":" + std::to_string(number);
        if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || fields[3].empty()) {
            error = where + ": not \"kind | picture | text | reason\": " + t;
            return false;
        }
        if (fields[0] != "contrast" && fields[0] != "cut" && fields[0] != "overlap" && fields[0] != "crossed" &&
            fields[0] != "same") {
            error = where + ": no such kind of fault \"" + fields[0] + "\" (contrast, cut, overlap, crossed, same)";
            return false;
        }
        lines_.push_back({fields[0], fields[1], fields[2], fields[3], where});
    }
    return true;
}

bool Exceptions::Covers(const Fault& f) {
    for (Line& l : lines_) {
        if (l.kind != f.kind) continue;
        if (l.picture != f.picture && l.picture != shot_of(f.picture)) continue;
        if (l.text != f.text && !(f.kind == "overlap" && l.text == f.other)) continue;
        l.used = true;
        return true;
    }
    return false;
}

std::vector<std::string> Exceptions::Unused() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (!l.used) out.push_back(l.source + ": " + l.kind + " | " + l.picture + " | " + l.text);
    return out;
}

std::string format_fault(const Fault& f) {
    std::string text = f.text;
    if (f.kind == "overlap") text += " | overlaps \"" + f.other + "\", " + f.detail;
    else if (f.kind == "crossed") text += " | " + f.detail;
    else text += " | " + f.detail;
    return f.kind + " | " + f.picture + " | " + text;
}

}  // namespace shots
