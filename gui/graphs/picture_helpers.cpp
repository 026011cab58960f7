#include "gui/graphs/picture_helpers.h"

#include <filesystem>

#include "host/file_io.h"

void DcStateSaver::SaveFromDc(CDC* dc) {
    dc_ = dc;
    if (dc == nullptr) return;
    pen_ = dc->GetCurrentPen();
    font_ = dc->GetCurrentFont();
    brush_ = dc->GetCurrentBrush();
    bitmap_ = dc->GetCurrentBitmap();
    dc->SetBkMode(TRANSPARENT);
}

void DcStateSaver::Restore() {
    if (dc_ == nullptr) return;
    if (pen_ != nullptr) dc_->SelectObject(pen_);
    if (font_ != nullptr) dc_->SelectObject(font_);
    if (brush_ != nullptr) dc_->SelectObject(brush_);
    if (bitmap_ != nullptr) dc_->SelectObject(bitmap_);
    dc_ = nullptr;
    pen_ = nullptr;
    font_ = nullptr;
    brush_ = nullptr;
    bitmap_ = nullptr;
}

bool EmfPicture::Load(const std::wstring& path) {
    picture_.Clear();
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L"/\\");
    const std::wstring base = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)
                                  ? path.substr(0, dot)
                                  : path;
    static const wchar_t* const kRaster[] = {L".png", L".bmp", L".jpg", L".jpeg", L".gif"};
    for (const wchar_t* ext : kRaster) {
        utils::ImageFile file;
        file.path = base + ext;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(host::native_path(file.path), ec)) continue;
        file.kind = ext == kRaster[1] ? 0 : 2;
        return utils::load_picture(picture_, file);
    }
    return false;
}

int EmfPicture::Play(CDC* dc, const RECT& rect) {
    if (dc == nullptr || picture_.empty()) return 0;
    picture_.DrawPlain(*dc, rect);
    return 1;
}

void EmfPictureList::Add(const std::wstring& path) {
    auto p = std::make_unique<EmfPicture>();
    if (p->Load(path)) pictures_.push_back(std::move(p));
}

void EmfPictureList::Play(CDC* dc, const RECT& rect, int index) {
    if (pictures_.empty()) return;
    if (index < 0 || static_cast<std::size_t>(index) >= pictures_.size()) index = 0;
    pictures_[static_cast<std::size_t>(index)]->Play(dc, rect);
}
