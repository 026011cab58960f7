// RouteGalery: the pictures stored for the selected node of a route list,
// one at a time in a picture window over the lower right part of the area
// beside the list; a swipe on the picture pages through them. It follows any
// list panel: the list tells it when its selection changes and when it is
// moved or resized. The owner creates and destroys it; it owns nothing of
// the list and may be destroyed before or after it. Beside a route preview
// it is made after the preview: each goes to the top when made, and the
// preview fills the whole area the picture lies in.
#pragma once

#include <memory>
#include <vector>

#include "gui/framework/image_wnd.h"
#include "host/cstring.h"

class MyCellBox;
class MyListBox;

class RouteGalery : public ImageWnd::IGalery {
public:
    // `picturesFolder` holds one folder per node id; `defaultCellId` (-1: none) is the node whose
    // pictures show when the selected node has none.
    RouteGalery(const CString& picturesFolder, MyListBox& list, bool visible, int defaultCellId);
    ~RouteGalery() override;
    RouteGalery(const RouteGalery&) = delete;
    RouteGalery& operator=(const RouteGalery&) = delete;

    // The owner reads it before it replaces the gallery and hands it to the next one.
    bool IsVisible() const { return visible_; }

    void Previous() override;
    void Next() override;

    void OnListSelection(MyCellBox& list);
    void OnListLayout(MyCellBox& list);

    ImageWnd& PictureWindow() { return *window_; }
    const CString& NodeFolder() const { return nodeFolder_; }
    const std::vector<CString>& PictureNames() const { return names_; }
    int Index() const { return index_; }

private:
    void Load(int cellId);
    void Show();

    int defaultCellId_;
    bool visible_;
    CString picturesFolder_;
    MyListBox* list_;
    std::unique_ptr<ImageWnd> window_;
    CRect bounds_;  // where the picture window fits its picture
    CString nodeFolder_;
    std::vector<CString> names_;
    int index_ = 0;
    // The list's listeners outlive this object: they act only while it lives.
    std::shared_ptr<RouteGalery*> self_;
};
