// The pictures of the bearing, belt-drive and gearbox calculator pages, drawn
// as vector drawings at the size they are shown: the shapes with the drawing
// functions, the labels (Nb, Bd, Pd, D1, C, z1, n ...) as real text in the
// interface face, each on paper clear of the parts it names.
#pragma once

#include "host/ui/dc.h"
#include "host/ui/wnd.h"

namespace calculator {

enum class MachinePicture { kBearing, kBelt, kGearbox };

// The picture's own proportions (its design size in pixels at scale 1).
CSize machine_picture_size(MachinePicture picture);
// The picture as large as fits `box`, centred in it; what is round it is left as it is.
// The rectangle it took.
CRect draw_machine_picture(CDC& dc, MachinePicture picture, const CRect& box);

// A page's picture box: the page's background, the picture over it.
class MachinePictureBox : public CWnd {
public:
    BOOL Create(CWnd* parent, const RECT& rect, MachinePicture picture);
    using CWnd::Create;

    MachinePicture picture = MachinePicture::kBearing;
    // What the box shows round the picture: its page's background; null, paper.
    CBrush* background = nullptr;  // not owned

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

}  // namespace calculator
