// The picture viewer: one picture file (PNG, JPEG, BMP, GIF) fitted into the
// window below an optional caption line, drawn through the back buffer. A
// picture that cannot be read shows its error text in the picture's place.
// A horizontal swipe of more than 10 pixels asks the attached gallery for the
// next (to the left) or previous (to the right) picture.
#pragma once

#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"
#include "services/ui/pictures.h"

class ImageWnd : public CWndDoubleBuffer {
public:
    class IGalery {
    public:
        virtual ~IGalery() = default;
        virtual void Previous() = 0;
        virtual void Next() = 0;
    };

    ImageWnd();

    // Load(path, the file name of path).
    void Load(const CString& path);
    void Load(const CString& path, const CString& caption);
    // The window shrinks to the fitted picture inside these bounds (empty: keeps its size).
    void SetBounds(const RECT& r);
    void SetBackground(CBrush* brush) { background_ = brush; }
    void SetTextColor(COLORREF c) { textColor_ = c; }
    void SetGalery(IGalery* g) { galery_ = g; }

    bool alignBottomRight = false;
    bool enlarge = true;

    const CString& path() const { return path_; }
    const CString& caption() const { return caption_; }
    const CString& error_text() const { return errorText_; }
    bool has_picture() const { return !image_.empty(); }
    // Where the picture lies in the picture area (empty without one).
    CRect PictureRect() const;

    void Draw(CDC& dc) override;

protected:
    virtual void DrawError(CDC& dc);
    virtual void DrawCaption(CDC& dc);
    virtual void DrawImage(CDC& dc);

    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    CRect Fit(const RECT& area) const;
    void FitIntoBounds();

    CString path_, caption_, errorText_;
    CFont* font_;
    CBrush* background_;
    COLORREF textColor_;
    utils::Picture image_;
    CRect imageRect_;
    CRect bounds_;
    int downX_ = 0, downY_ = 0;
    IGalery* galery_ = nullptr;
};
