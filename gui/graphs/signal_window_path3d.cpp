// The 3-D path of complex readings against time: each point at its own depth.
#include <cfloat>

#include "gui/framework/text_fitting.h"
#include "gui/graphs/signal_window.h"

void SignalWindow3D::DrawXYZPoints(CDC& dc, ColourSet& set, const double* xs, const double* ys, const double* zs,
                                   int first, int last, bool dots) {
    if (xs == nullptr || ys == nullptr || zs == nullptr || first > last) return;
    CPen* oldPen = dc.SelectObject(&set.pen);
    CBrush* oldBrush = dc.SelectObject(&set.brush);
    bool open = false;
    for (int i = first; i <= last; ++i) {
        if (xs[i] == DBL_MAX || ys[i] == DBL_MAX || zs[i] == DBL_MAX) {
            open = false;
            continue;
        }
        SetDepth(zs[i]);
        const int x = XPixel(xs[i]), y = YPixel(ys[i]);
        if (open) dc.LineTo(x, y);
        if (dots || !open) {
            if (dots) dc.Ellipse(x - 2, y - 2, x + 3, y + 3);
            dc.MoveTo(x, y);
        }
        open = true;
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
