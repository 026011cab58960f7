// DlgImage: a title over a picture its opener paints (the balancer's
// diagrams). The opener sets the rectangle and the title, lays the dialog out,
// paints into the context PrepareImage gives, then runs it; Enter (OK) or
// Escape closes it.
#pragma once

#include "gui/framework/my_dialog.h"
#include "host/cstring.h"
#include "host/ui/dc.h"

class DlgImage : public MyDialog {
public:
    DlgImage();
    ~DlgImage() override;

    // The dialog's place on the screen.
    void SetRect(int left, int top, int right, int bottom);
    void SetTitle(const CString& text) { title_ = text; }
    // Measures the title in the dialog's width: the title area on top, the picture area below;
    // returns the picture area's top.
    int Layout();
    // A picture the size of the picture area (laid out first when not yet), cleared to the
    // dialog's background; null when it cannot be made.
    CDC* PrepareImage();

    const CRect& TitleArea() const { return titleArea_; }
    const CRect& PictureArea() const { return pictureArea_; }

protected:
    bool OnInitDialog() override;
    void OnPaint() override;

private:
    CString title_;
    CRect rect_{0, 0, 0, 0};
    CRect titleArea_{0, 0, 0, 0}, pictureArea_{0, 0, 0, 0};
    bool laidOut_ = false;
    CDC pictureDc_;
    CBitmap picture_;
    CBitmap* oldPicture_ = nullptr;
};
