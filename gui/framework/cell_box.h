// MyCellBox: the owner-drawn list and grid control under every list, menu and
// parameter screen. It holds cells on a grid of columns and rows, draws them,
// scrolls vertically with a thin bar of its own, and is worked by the keys, the
// mouse and touch. It never acts on a choice: it posts its notification to its
// owner, which reads the selection back. Also the cells MyCell, MyTextCell and
// MyHeaderCell.
#pragma once

#include <functional>
#include <vector>

#include "gui/framework/ftion.h"
#include "host/cstring.h"
#include "host/ui/dc.h"
#include "host/ui/wnd.h"

// Notification codes (wParam) of the box's message.
namespace cellbox {
inline constexpr UINT kMessage = 0x8005;       // the default notification message
inline constexpr UINT kPanelMessage = 0x8006;  // selection panels: codes 1 to 4 only
inline constexpr WPARAM kEnter = 1, kEscape = 2, kLeft = 3, kRight = 4, kSelectionChanged = 8;
}  // namespace cellbox

class MyCell {
public:
    virtual ~MyCell() = default;
    virtual void Draw(CDC* dc, int left, int top, int right, int bottom, bool selected) = 0;
    virtual const CString& GetText() const = 0;

    int firstColumn = -1, firstRow = -1, lastColumn = -1, lastRow = -1;
    CRect rect;  // content coordinates (before scrolling)
    int preferredWidth = 0, preferredHeight = 0;
    unsigned id = 0;
    bool selectable = true;
    bool checked = false;
    int appendOrder = 0;  // the box's count of cells appended before this one
};

class MyTextCell : public MyCell {
public:
    MyTextCell(const CString& text, unsigned id, bool selectable);
    void Draw(CDC* dc, int left, int top, int right, int bottom, bool selected) override;
    const CString& GetText() const override { return text; }
    virtual COLORREF GetTextColor(bool selected) const;
    virtual CFont* GetFont() const;
    virtual UINT GetAlignment() const { return DT_LEFT; }

    CString text;
};

class MyHeaderCell : public MyTextCell {
public:
    explicit MyHeaderCell(const CString& text);
    COLORREF GetTextColor(bool selected) const override;
    CFont* GetFont() const override;
    UINT GetAlignment() const override { return DT_CENTER; }
};

class MyCellBox : public CWnd {
public:
    using Listener = std::function<void(MyCellBox&)>;

    MyCellBox();
    ~MyCellBox() override;

    // Notifications go to the window's owner (CWnd::GetOwner: the parent when none is set).

    // --- content
    void AddCell(MyCell* cell, int columnSpan = 1, int rowSpan = 1);
    void AppendCell(MyCell* cell, int columnSpan = 1, int rowSpan = 1);
    void SetNextPosition(int column, int row) {
        nextColumn_ = column;
        nextRow_ = row;
    }
    void AddSeparator(int column, int firstRow, int lastRow) { separators_.push_back({column, firstRow, lastRow}); }
    void RemoveCell(int index);
    void ReplaceCell(int index, MyCell* cell);
    void DeleteAllCells();
    void RemoveAllCells();
    // The rows of a one-column list by their texts (ascending, letter case ignored) or back in
    // the order they were added; the selected cell stays selected.
    void SortRows(bool byText);
    void EnableCell(int index);
    void DisableCell(int index);
    void SetColourScheme(int scheme) { scheme_ = scheme; }
    int GetColourScheme() const { return scheme_; }
    void SetReorderStore(std::vector<CString>* store) { reorderStore_ = store; }
    void SetMoveMode(bool on) { moveMode_ = on; }
    void SetToggleOnMove(bool on) { toggleOnMove_ = on; }
    void SetMarking(bool on) { marking_ = on; }
    bool ToggleMoveMode() { return moveMode_ = !moveMode_; }
    bool ToggleMarking() { return marking_ = !marking_; }
    void AddPositionListener(Listener l) { positionListeners_.push_back(std::move(l)); }
    void AddSelectionListener(Listener l) { selectionListeners_.push_back(std::move(l)); }
    void AddDestroyListener(Listener l) { destroyListeners_.push_back(std::move(l)); }
    void Relayout();
    // WM_SETREDRAW. Off: cells added or removed are only stored (no layout, no repaint) until
    // it is turned on again, which lays out once; a rebuild of many rows then costs one layout.
    void SetRedraw(bool on);
    int GetCount() const { return static_cast<int>(cells_.size()); }
    MyCell* GetCell(int index) const { return InRange(index) ? cells_[static_cast<size_t>(index)] : nullptr; }

    // --- selection
    bool Select(int index, bool scrollIntoView);
    void SetSelectionIndex(int index);
    void ClearSelection();
    void SelectById(unsigned id);
    void SelectAfterId(unsigned id);
    void SelectClamped(int index);
    void SelectFirstSelectable();
    void SelectLast();
    void SelectByText(const CString& text);
    void SelectByTextIfFound(const CString& text);
    void SelectByTextOrLast(const CString& text);
    bool SelectByTextAndId(const CString& text, unsigned id);
    bool SelectByPrefix(const CString& text);
    int GetSelectedIndex() const { return InRange(selected_) ? selected_ : -1; }
    CString GetSelectedText() const;
    CString GetSelectionText() const { return GetSelectedText(); }
    unsigned GetSelectedId() const;
    unsigned GetCellId(int index) const;
    CString GetCellText(int index) const;
    int IndexOfId(unsigned id) const;
    int IndexOfText(const CString& text) const;
    bool IsLastCellId(unsigned id) const;
    bool IsCellSelectable(int index) const;
    std::vector<CString> GetAllTexts() const;
    bool IsSortedByText() const;
    bool HasCheckedCells() const;
    bool HasOtherSelectable() const;
    void GetCheckedIds(std::vector<unsigned>& ids, int& firstIndex) const;
    void GetCheckedTexts(std::vector<std::wstring>& texts, int& firstIndex) const;
    void UncheckById(unsigned id);
    void UncheckAll();
    int NextSelectableIndex(int start) const;
    int PrevSelectableIndex(int start) const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    bool CanMovePrev() const;
    bool CanMoveNext() const;
    bool IsReorderable() const { return reorderStore_ != nullptr; }
    bool IsMoveMode() const { return moveMode_; }
    bool IsToggleOnMove() const { return toggleOnMove_; }
    bool IsMarking() const { return marking_; }

    // --- geometry (window coordinates)
    void GetContentRect(RECT& r) const;
    void GetScrollBarRect(RECT& r) const;
    CRect CellRect(int index) const;
    int CellTop(int index) const;
    int CellBottom(int index) const;
    int SelectedTop() const { return CellTop(selected_); }
    int SelectedBottom() const { return CellBottom(selected_); }
    int HitTest(int x, int y, bool& outside) const;
    int FirstVisibleIndex() const;
    int LastVisibleIndex() const;
    CBrush* GetBackgroundBrush() const;
    int PlacementLeft() const { return Placement().left; }
    int PlacementRight() const { return Placement().right; }
    int PlacementTop() const { return Placement().top; }
    int PlacementBottom() const { return Placement().bottom; }
    int ColumnCount() const { return static_cast<int>(columnWidths_.size()); }
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    int ContentHeight() const { return contentHeight_; }
    int ContentWidth() const { return columnEdges_.empty() ? 0 : columnEdges_.back(); }
    int PageHeight() const { return pageHeight_; }
    int ScrollPosition() const { return scroll_; }

    // --- scrolling
    void SetScrollAndPage(int position, int page);
    void ScrollTo(int position);
    void ScrollBy(int delta) { ScrollTo(scroll_ + delta); }
    void EnsureVisible(int index);
    void EnsureSelectionVisible();

    // --- keys
    virtual void OnKeyUp();
    virtual void OnKeyDown();
    virtual void OnKeyLeft();
    virtual void OnKeyRight();
    virtual void OnKeyEnter();
    virtual void OnKeyEscape();
    virtual void OnCancel();
    virtual void OnPageUp();
    virtual void OnPageDown();
    virtual void OnLayout() {}
    virtual void OnViewChanged() {}

    // Options, set directly by the owning classes.
    UINT notifyMessage = cellbox::kMessage;
    bool activateOnDoubleClickOnly = true;
    bool activateAsEnter = true;
    bool activateAsRight = false;
    bool scrollBarLeft = true;
    bool explicitGrid = true;
    bool wrapNavigation = true;
    CBrush* customBrush = nullptr;
    int defaultColumnWidth = 0;
    int defaultRowHeight = 0;

    // The key commands the soft keys and the key panel are bound to.
    FtionVoid<MyCellBox> ftToggleMoveMode, ftToggleMarking, ftUp, ftDown, ftLeft, ftRight, ftEnter, ftEscape,
        ftCancel, ftPageUp, ftPageDown;

    // Plain window key handling: the arrows, Enter, Escape and the page keys.
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    using CWnd::OnKeyUp;

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint p) override;
    void OnLButtonUp(UINT flags, CPoint p) override;
    void OnLButtonDblClk(UINT flags, CPoint p) override;
    bool OnLockedRow(CPoint p) const;
    void OnMouseMove(UINT flags, CPoint p) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screen_point) override;

protected:
    void Notify(WPARAM code) const;
    void RecalcLayout();
    void InvalidateCell(int index, BOOL erase = FALSE);
    void DrawScrollBar(CDC& dc);
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }

    std::vector<MyCell*> cells_;

private:
    enum class Dir { Up, Down, Left, Right };
    void Navigate(Dir dir);
    void MoveSelected(int step);
    void ToggleMoveModeVoid();
    void ToggleMarkingVoid();
    CRect Placement() const;
    void RunListeners(const std::vector<Listener>& ls);

    struct Separator {
        int column, firstRow, lastRow;
    };
    int selected_ = -1;
    bool pressed_ = false, doubleClick_ = false;
    // The press landed on a row that cannot be chosen (a menu item that is off): it chooses and
    // runs nothing, not even the row selected before.
    bool pressOnLockedRow_ = false;
    int pressX_ = 0, pressY_ = 0, pressScroll_ = 0;
    int contentHeight_ = 0, pageHeight_ = 0, scroll_ = 0;
    std::vector<CString>* reorderStore_ = nullptr;
    bool moveMode_ = false, toggleOnMove_ = false, marking_ = false;
    std::vector<Separator> separators_;
    std::vector<int> columnWidths_, rowHeights_, columnEdges_, rowEdges_;
    int rememberedRow_ = -1, rememberedColumn_ = -1;
    int nextRow_ = 0, nextColumn_ = 0;
    int appended_ = 0;
    int scheme_ = 0;
    bool redraw_ = true;
    std::vector<Listener> positionListeners_, selectionListeners_, destroyListeners_;
};
