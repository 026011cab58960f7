// One module icon of the launcher grid: the part of the launcher's background
// under it, the skin's frame (selected while it has the focus), the module's
// picture and its name. A single click only focuses it (the launcher hears the
// click too); a double click or double tap runs its command.
#pragma once

#include <functional>
#include <utility>

#include "gui/framework/mem_bitmap.h"
#include "gui/framework/wnd_double_buffer.h"
#include "host/cstring.h"
#include "services/ui/pictures.h"

class Icon : public CWndDoubleBuffer {
public:
    using Command = std::function<void(Icon&)>;
    // A module's pair of skin pictures: the selected one first, the plain one second.
    using PicturePair = std::pair<utils::ImageFile, utils::ImageFile>;

    ~Icon() override;

    void SetFrames(MemBitmap* background, utils::Picture* focusFrame, utils::Picture* normalFrame);
    // Null: a double click does nothing.
    void SetCommand(Command command) { command_ = std::move(command); }
    // Not owned; null or empty: no caption.
    void SetText(const CString* text) { text_ = text; }
    // The plain picture, and the selected one (the plain one again when the skin has none).
    void LoadPictures(const PicturePair& pictures);

    const utils::Picture& picture() const { return picture_; }
    const utils::Picture& focus_picture() const { return focusPicture_; }
    bool double_clicked() const { return doubleClicked_; }

protected:
    void Draw(CDC& dc) override;
    void OnSizeChanged(int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;

private:
    void Forward(UINT msg, UINT flags, CPoint point);
    bool focused() const;

    Command command_;
    MemBitmap* background_ = nullptr;
    utils::Picture* normalFrame_ = nullptr;
    utils::Picture* focusFrame_ = nullptr;
    utils::Picture picture_, focusPicture_;
    const CString* text_ = nullptr;
    bool doubleClicked_ = false;
};
