#include "gui/framework/soft_key_images.h"

#include "gui/framework/key_theme.h"
#include "gui/framework/screen_layout.h"
#include "gui/framework/ui_theme.h"

namespace {

struct KeySize {
    int cx, cy;
};
KeySize size_of(const RECT& r) { return {std::max(0, static_cast<int>(r.right - r.left)), std::max(0, static_cast<int>(r.bottom - r.top))}; }

}  // namespace

SoftKeyImages& soft_key_images() {
    static SoftKeyImages images;
    return images;
}

void free_soft_key_images() {
    SoftKeyImages& s = soft_key_images();
    for (IconBitmap* i : {&s.emptyLeft, &s.emptyRight, &s.emptyBottom, &s.up, &s.down, &s.left, &s.right, &s.start,
                          &s.stop, &s.upMirrored, &s.downMirrored, &s.stopMirrored, &s.selectedLeftMirrored, &s.selectedLeft,
                          &s.powerOff})
        i->Release();
}

void build_soft_key_images() {
    free_soft_key_images();
    SoftKeyImages& s = soft_key_images();
    const KeySize l = size_of(theme::softKeysLeft[0]), r = size_of(theme::softKeysRight[0]),
                  b = size_of(theme::softKeysBottom[0]);
    const auto& pictures = screen_layout().pictures;
    auto load = [&](IconBitmap& icon, int slot, KeySize size, int mirror) {
        icon.Load(pictures[static_cast<std::size_t>(ScreenLayout::kFirstKey + slot)], size.cx, size.cy,
                  key_theme::soft_key_background(), mirror);
    };
    // Slots from the first key picture: empty-b, empty-l, empty-r, empty-sel-l, up, down, left, right,
    // start, stop, poweroff.
    load(s.emptyLeft, 1, l, 0);
    load(s.emptyRight, 2, r, 0);
    load(s.emptyBottom, 0, b, 0);
    load(s.up, 4, r, 0);
    load(s.down, 5, r, 0);
    load(s.left, 6, r, 0);
    load(s.right, 7, r, 0);
    load(s.start, 8, r, 0);
    load(s.stop, 9, l, 0);
    load(s.upMirrored, 4, r, 1);
    load(s.downMirrored, 5, r, 1);
    load(s.stopMirrored, 9, r, 1);
    load(s.selectedLeftMirrored, 3, r, 1);
    load(s.selectedLeft, 3, l, 0);
    load(s.powerOff, 10, b, 0);
}
