#include "gui/graphs/sensor_helper_window.h"

#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "platform/paths/app_paths.h"

SensorHelperWindow::SensorHelperWindow() : SensorHelperWindow(app_paths().program_bitmaps_dir) {}

SensorHelperWindow::SensorHelperWindow(const std::wstring& pictureFolder) {
    // A missing or unreadable picture leaves only the frame.
    picture_.Load(join_path(pictureFolder, kPictureName));
}

SensorHelperWindow::~SensorHelperWindow() { DestroyWindow(); }

BOOL SensorHelperWindow::Create() {
    const RECT& area = theme::workArea;
    const CRect rect(area.right - kWidth, area.bottom - kHeight, area.right, area.bottom);
    if (!create_window_styled(*this, AfxGetMainWnd(), WS_CHILD | WS_CLIPSIBLINGS, rect, 1)) return FALSE;
    EnableWindow(FALSE);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

CRect SensorHelperWindow::PictureRect() const {
    CRect r;
    GetClientRect(&r);
    r.left += 1;
    r.top += 1;
    r.right -= 2;
    r.bottom -= 2;
    return r;
}

void SensorHelperWindow::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen* oldPen = dc.SelectObject(&theme::dialogFramePen);
    CBrush* oldBrush = dc.SelectObject(&theme::paperBrush);
    dc.Rectangle(&client);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (!picture_.empty()) picture_.Play(&dc, PictureRect());
}
