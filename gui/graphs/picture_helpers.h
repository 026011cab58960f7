// Picture helpers of the diagrams: a saver of a device context's selected
// objects, and the holders of the vector pictures windows show. A metafile
// cannot be played here: the picture shipped beside it under the same base
// name (".png", ".bmp", ".jpg", ".jpeg" or ".gif") is drawn in its place,
// scaled into the rectangle; without one the picture stays empty.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/dc.h"
#include "services/ui/pictures.h"

class DcStateSaver {
public:
    // Remembers the pen, font, brush and bitmap selected in the DC and sets a transparent
    // background; a null DC saves nothing.
    void Save(HDC dc) { SaveFromDc(CDC::FromHandle(dc)); }
    void SaveFromDc(CDC* dc);
    // Selects the remembered objects back (pen, font, brush, bitmap) and forgets the DC.
    void Restore();
    CDC* dc() const { return dc_; }

private:
    CDC* dc_ = nullptr;
    CPen* pen_ = nullptr;
    CFont* font_ = nullptr;
    CBrush* brush_ = nullptr;
    CBitmap* bitmap_ = nullptr;
};

class EmfPicture {
public:
    // Forgets the current picture and loads the one of this path; true when loaded.
    bool Load(const std::wstring& path);
    // Draws into the rectangle; 0 and nothing drawn when empty.
    int Play(CDC* dc, const RECT& rect);
    bool empty() const { return picture_.empty(); }

private:
    utils::Picture picture_;
};

class EmfPictureList {
public:
    // Appends the picture only when it loaded.
    void Add(const std::wstring& path);
    // Picture index, or the first when the index is out of range; nothing when empty.
    void Play(CDC* dc, const RECT& rect, int index);
    std::size_t size() const { return pictures_.size(); }

private:
    std::vector<std::unique_ptr<EmfPicture>> pictures_;
};
