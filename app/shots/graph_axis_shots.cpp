// The graph axes of every build (linear, logarithmic, orders, time of day,
// date and time, degrees, decibels), horizontal and vertical, on a PC window.
#include "app/shots/shot_registry.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/axis_gallery.h"

namespace {

void graph_axes(shots::ShotContext& c) {
    CRect client;
    c.main.GetClientRect(&client);
    c.Paint(client, [](CDC& dc, const CRect& r) {
        dc.FillSolidRect(&r, RGB(255, 255, 255));
        dc.SetTextColor(RGB(0, 0, 0));
        CFont* old = dc.SelectObject(&theme::fontSmall);
        draw_axis_gallery(dc, r);
        dc.SelectObject(old);
    });
}

}  // namespace

K2_SHOT("graph_axes", {shots::all_sizes().front()}, graph_axes);
