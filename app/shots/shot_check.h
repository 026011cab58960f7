// What the pictures are checked for, as a user would judge them: every text
// readable against what it lands on (contrast 4.5:1 at least), whole within its
// window, clear of the other texts and of the lines and frame edges drawn; and no
// two pictures of different names the same. Faults known and not yet mended sit in one list of exceptions.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/ui/image.h"
#include "host/ui/surface.h"

namespace shots {

// One rendered picture: its name "<shot>_<w>x<h>", the pixels and what was drawn (screen coordinates).
struct Picture {
    std::string name;
    const host::ui::Image* image = nullptr;
    std::vector<host::ui::DrawRecord> records;   // shown
    std::vector<host::ui::DrawRecord> cutTexts;  // texts drawn cut by their window's edge
};

struct Fault {
    std::string kind;     // "contrast", "cut", "overlap", "crossed" (by a line or frame edge), "same"
    std::string picture;  // "<shot>_<w>x<h>"
    std::string text;     // the text (UTF-8); for "same" the other picture
    std::string other;    // "overlap": the other text; "crossed": "line" or "frame edge"
    std::string detail;   // the ratio and colours, the boxes
};

constexpr double kMinContrast = 4.5;

// The relative luminance of a colour and the contrast ratio of two (1 to 21), as for web content.
double relative_luminance(COLORREF c);
double contrast_ratio(COLORREF a, COLORREF b);
// The colour a text of colour `text` lands on inside `box`: the commonest colour of the pixels
// there that are not the text's own (its letters and their smoothed edges).
COLORREF background_under(const host::ui::Image& image, const RECT& box, COLORREF text);

// The faults of one picture's texts: contrast, cut, overlap, and crossed: a line, a curve or a
// frame's edge from the drawing records running through a text's letters where the picture shows it.
std::vector<Fault> check_texts(const Picture& picture);

// Pictures that are the same pixel for pixel under different shot names.
class Sameness {
public:
    // `shot` is the name without the size; faults for pictures equal to one seen before.
    std::vector<Fault> Add(const std::string& shot, const std::string& picture, const host::ui::Image& image);

private:
    std::map<std::uint64_t, std::vector<std::pair<std::string, std::string>>> seen_;  // hash: (shot, picture)
};

// The list of faults known and not yet mended: one line per fault,
// "kind | picture | text | reason"; '#' starts a comment, blank lines are skipped. The picture is
// a whole picture name or a shot name (all its sizes); an overlap is covered when either text is named.
class Exceptions {
public:
    // False with `error` (file, line and why) for a file that cannot be read or a bad line.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& source, std::string& error);
    // True when the list covers the fault; the line counts as used.
    bool Covers(const Fault& f);
    // The lines no fault used: mended since, ready to go from the list.
    std::vector<std::string> Unused() const;

private:
    struct Line {
        std::string kind, picture, text, reason, source;
        bool used = false;
    };
    std::vector<Line> lines_;
};

// "kind | picture | text | detail": the report's line, in the list's own form.
std::string format_fault(const Fault& f);

}  // namespace shots
