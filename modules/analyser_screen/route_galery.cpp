#include "modules/analyser_screen/route_galery.h"

#include <algorithm>

#include "core/files/filesystem.h"
#include "gui/framework/list_box.h"
#include "platform/base/path_text.h"

RouteGalery::RouteGalery(const CString& picturesFolder, MyListBox& list, bool visible, int defaultCellId)
    : defaultCellId_(defaultCellId),
      visible_(visible),
      picturesFolder_(picturesFolder),
      list_(&list),
      window_(std::make_unique<ImageWnd>()),
      self_(std::make_shared<RouteGalery*>(this)) {
    // The list's own background (the texts are dark): the picture's margin
    // and its error text read as part of the list's side.
    window_->SetBackground(list.GetBackgroundBrush());
    window_->SetTextColor(RGB(27, 16, 19));
    window_->Create(nullptr, L"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), list.GetParent(), 0);
    window_->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    window_->SetGalery(this);
    // Pictures keep their size at most and sit in the corner of the area.
    window_->alignBottomRight = true;
    window_->enlarge = false;
    const std::weak_ptr<RouteGalery*> self = self_;
    list.AddSelectionListener([self](MyCellBox& box) {
        if (auto g = self.lock()) (*g)->OnListSelection(box);
    });
    list.AddPositionListener([self](MyCellBox& box) {
        if (auto g = self.lock()) (*g)->OnListLayout(box);
    });
    list.AddDestroyListener([self](MyCellBox&) {
        if (auto g = self.lock()) (*g)->list_ = nullptr;
    });
    OnListLayout(list);
    OnListSelection(list);
}

RouteGalery::~RouteGalery() {
    self_.reset();
    if (window_ && window_->GetSafeHwnd()) window_->DestroyWindow();
}

void RouteGalery::Previous() {
    if (index_ <= 0) return;
    --index_;
    Show();
}

void RouteGalery::Next() {
    if (names_.empty() || index_ >= static_cast<int>(names_.size()) - 1) return;
    ++index_;
    Show();
}

void RouteGalery::OnListSelection(MyCellBox& list) {
    const int id = list.GetSelectedIndex() < 0 ? -1 : static_cast<int>(list.GetSelectedId());
    Load(id);
    if (names_.empty() && defaultCellId_ != -1) Load(defaultCellId_);
    Show();
}

// The lower half of the area beside the list, at most its right two thirds
// measured from the list's left edge.
void RouteGalery::OnListLayout(MyCellBox&) {
    if (list_ == nullptr || !list_->GetSafeHwnd()) return;
    CRect r = list_->GetAreaRight();
    const int listLeft = list_->PlacementLeft();
    r.top = r.top + (r.bottom - r.top) / 2;
    r.left = std::min<int>(r.left, r.right - (r.right - listLeft) / 3);
    bounds_ = r;
    window_->SetBounds(r);
}

void RouteGalery::Load(int cellId) {
    CString number;
    number.Format(L"%d", cellId);
    nodeFolder_ = join_cpath(picturesFolder_, number);
    names_.clear();
    index_ = 0;
    k2210::DirectoryEnumerator entries(nodeFolder_.GetString());
    while (entries.Next()) names_.emplace_back(entries.Name().c_str());
    // In name order, as the instrument's file system lists a folder: the
    // order of a Linux directory listing says nothing.
    std::sort(names_.begin(), names_.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) < 0; });
}

void RouteGalery::Show() {
    if (!window_->GetSafeHwnd()) return;
    if (!visible_ || index_ >= static_cast<int>(names_.size())) {
        window_->ShowWindow(SW_HIDE);
        return;
    }
    window_->ShowWindow(SW_SHOW);
    window_->Load(join_cpath(nodeFolder_, names_[static_cast<std::size_t>(index_)]));
    // A file that is no picture has no size to fit: its error text takes the whole area.
    if (!window_->has_picture()) window_->MoveWindow(bounds_.left, bounds_.top, bounds_.Width(), bounds_.Height(), TRUE);
}
