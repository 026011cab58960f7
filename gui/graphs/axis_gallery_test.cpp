#include "gui/graphs/axis_gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gui/graphs/axis_test_util.h"
#include "host/ui/image.h"

namespace {

const host::ui::DrawRecord* text_at(const std::vector<host::ui::DrawRecord>& records, const CString& text, int left,
                                    int top) {
    for (const auto& r : records)
        if (r.kind == host::ui::DrawRecord::Text && r.text == text.GetString() && r.rect.left == left &&
            r.rect.top == top)
            return &r;
    return nullptr;
}

}  // namespace

TEST(AxisGallery, EveryBuildDrawsItsLabelsWhereTheBuilderPlacedThem) {
    axis_testing::Canvas c(1280, 800);
    const CRect area(0, 0, 1280, 800);
    const auto entries = draw_axis_gallery(c.dc, area);
    ASSERT_EQ(entries.size(), 14u);
    const auto records = c.dc.target()->records_in(area);
    for (const AxisGalleryEntry& e : entries) {
        const std::string caption(e.caption.GetString(), e.caption.GetString() + e.caption.GetLength());
        SCOPED_TRACE(caption + (e.horizontal ? " horizontal" : " vertical"));
        EXPECT_GE(e.labels.size(), e.horizontal ? 5u : 3u);
        std::vector<std::pair<int, int>> boxes;
        for (const TickLabel& l : e.labels) {
            const int width = static_cast<int>(c.dc.GetTextExtent(l.text).cx);
            const int left = e.horizontal ? l.pos : e.labelSide - width;
            const int top = e.horizontal ? e.labelSide : l.pos;
            const auto* r = text_at(records, l.text, left, top);
            ASSERT_NE(r, nullptr) << std::string(l.text.GetString(), l.text.GetString() + l.text.GetLength());
            // Nothing is cut at the picture's edges.
            EXPECT_GE(r->rect.left, area.left);
            EXPECT_LE(r->rect.right, area.right);
            EXPECT_GE(r->rect.top, area.top);
            EXPECT_LE(r->rect.bottom, area.bottom);
            boxes.emplace_back(e.horizontal ? r->rect.left : r->rect.top, e.horizontal ? r->rect.right : r->rect.bottom);
        }
        std::sort(boxes.begin(), boxes.end());
        for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_LE(boxes[i - 1].second, boxes[i].first) << "overlap";
    }
    // A picture to look at (K2_AXIS_GALLERY_PNG names a file that outlives the test).
    host::ui::Image picture;
    ASSERT_TRUE(c.bitmap.ToImage(picture));
    EXPECT_TRUE(host::ui::save_png(picture, ::testing::TempDir() + "axis_gallery.png"));
    if (const char* keep = std::getenv("K2_AXIS_GALLERY_PNG")) {
        EXPECT_TRUE(host::ui::save_png(picture, keep));
    }
}
