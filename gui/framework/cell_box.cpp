#include "gui/framework/cell_box.h"

#include <algorithm>
#include <cwctype>

#include "gui/framework/keyboard_panel.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "services/ui/angle_draw.h"

namespace {

constexpr UINT kTextFormat = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
constexpr int kDragDeadZone = 10;

int scheme_index(int scheme) { return std::clamp(scheme, 0, 2); }

bool iless(const CString& a, const CString& b) {
    const int n = std::min(a.GetLength(), b.GetLength());
    for (int i = 0; i < n; ++i) {
        const auto x = std::towlower(static_cast<wint_t>(a[i]));
        const auto y = std::towlower(static_cast<wint_t>(b[i]));
        if (x != y) return x < y;
    }
    return a.GetLength() < b.GetLength();
}

}  // namespace

// --- cells

MyTextCell::MyTextCell(const CString& text_, unsigned id_, bool selectable_) : text(text_) {
    id = id_;
    selectable = selectable_;
    preferredWidth = measure_text_with_font(theme::listFont, text).cx + theme::textMargin + theme::cellPadding;
    preferredHeight = theme::rowHeight;
}

COLORREF MyTextCell::GetTextColor(bool selected) const {
    if (!selectable) return theme::listMutedText[0];
    return selected ? theme::listFocusedText[0] : theme::listText[0];
}

CFont* MyTextCell::GetFont() const { return theme::listFont; }

void MyTextCell::Draw(CDC* dc, int left, int top, int right, int bottom, bool selected) {
    CRect r(left, top, right, bottom);
    dc->FillRect(&r, &theme::listBrushes[selected ? 3 : 0]);
    CFont* old = dc->SelectObject(GetFont());
    dc->SetTextColor(GetTextColor(selected));
    r.left += theme::textMargin;
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, &r, GetAlignment() | kTextFormat);
    dc->SelectObject(old);
}

MyHeaderCell::MyHeaderCell(const CString& text_) : MyTextCell(text_, 0, false) {
    preferredWidth = measure_text_with_font(theme::listFontBold, text).cx + theme::textMargin + theme::cellPadding;
}

COLORREF MyHeaderCell::GetTextColor(bool) const { return theme::listText[0]; }
CFont* MyHeaderCell::GetFont() const { return theme::listFontBold; }

// --- the box

MyCellBox::MyCellBox() {
    defaultColumnWidth = theme::displayType >= 2 ? theme::workWidth / 4 : 0;
    ftToggleMoveMode.Set(this, &MyCellBox::ToggleMoveModeVoid);
    ftToggleMarking.Set(this, &MyCellBox::ToggleMarkingVoid);
    ftUp.Set(this, static_cast<void (MyCellBox::*)()>(&MyCellBox::OnKeyUp), true);
    ftDown.Set(this, static_cast<void (MyCellBox::*)()>(&MyCellBox::OnKeyDown), true);
    ftLeft.Set(this, &MyCellBox::OnKeyLeft, true);
    ftRight.Set(this, &MyCellBox::OnKeyRight, true);
    ftEnter.Set(this, &MyCellBox::OnKeyEnter);
    ftEscape.Set(this, &MyCellBox::OnKeyEscape);
    ftCancel.Set(this, &MyCellBox::OnCancel);
    ftPageUp.Set(this, &MyCellBox::OnPageUp);
    ftPageDown.Set(this, &MyCellBox::OnPageDown);
}

MyCellBox::~MyCellBox() {
    // The key panel may still hold this box's commands (a list closed from inside its own
    // notification is freed before anything binds the keys again).
    const Ftion* const own[] = {&ftToggleMoveMode, &ftToggleMarking, &ftUp,     &ftDown,   &ftLeft,    &ftRight,
                                &ftEnter,          &ftEscape,        &ftCancel, &ftPageUp, &ftPageDown};
    for (const Ftion* f : own) keyboard_panel_keys().Forget(f);
    if (GetSafeHwnd()) DestroyWindow();
    DeleteAllCells();
}

void MyCellBox::Notify(WPARAM code) const {
    CWnd* owner = GetOwner();
    if (!owner || !owner->GetSafeHwnd()) return;
    UINT msg = notifyMessage;
    if (code == cellbox::kSelectionChanged && msg == cellbox::kPanelMessage) msg = cellbox::kMessage;
    owner->PostMessage(msg, code, static_cast<LPARAM>(GetDlgCtrlID()));
}

void MyCellBox::RunListeners(const std::vector<Listener>& ls) {
    // A listener may add listeners: walk a copy.
    const auto copy = ls;
    for (const auto& l : copy)
        if (l) l(*this);
}

// --- content

void MyCellBox::AppendCell(MyCell* cell, int columnSpan, int rowSpan) {
    if (!cell) return;
    columnSpan = std::max(columnSpan, 1);
    rowSpan = std::max(rowSpan, 1);
    cell->firstColumn = nextColumn_;
    cell->firstRow = nextRow_;
    cell->lastColumn = nextColumn_ + columnSpan - 1;
    cell->lastRow = nextRow_ + rowSpan - 1;
    cell->appendOrder = appended_++;
    cells_.push_back(cell);
    if (explicitGrid)
        ++nextRow_;
    else
        ++nextColumn_;
}

void MyCellBox::AddCell(MyCell* cell, int columnSpan, int rowSpan) {
    if (!cell) return;
    AppendCell(cell, columnSpan, rowSpan);
    if (GetSafeHwnd() && redraw_) {
        RecalcLayout();
        InvalidateCell(GetCount() - 1, TRUE);
    }
}

void MyCellBox::RemoveCell(int index) {
    if (!InRange(index)) return;
    delete cells_[static_cast<size_t>(index)];
    cells_.erase(cells_.begin() + index);
    if (selected_ >= GetCount() && GetCount() > 0) SetSelectionIndex(GetCount() - 1);
    if (!GetSafeHwnd()) return;
    RecalcLayout();
    if (InRange(selected_)) {
        CRect r;
        GetContentRect(r);
        r.top = std::max(r.top, SelectedTop());
        InvalidateRect(&r, TRUE);
    } else {
        Invalidate(TRUE);
    }
}

void MyCellBox::ReplaceCell(int index, MyCell* cell) {
    if (!InRange(index) || !cell) return;
    MyCell* old = cells_[static_cast<size_t>(index)];
    if (old) {
        cell->firstColumn = old->firstColumn;
        cell->firstRow = old->firstRow;
        cell->lastColumn = old->lastColumn;
        cell->lastRow = old->lastRow;
        cell->rect = old->rect;
    }
    delete old;
    cells_[static_cast<size_t>(index)] = cell;
}

void MyCellBox::DeleteAllCells() {
    for (MyCell*& c : cells_) {
        delete c;
        c = nullptr;
    }
}

void MyCellBox::RemoveAllCells() {
    DeleteAllCells();
    cells_.clear();
    nextRow_ = nextColumn_ = 0;
    if (GetSafeHwnd() && redraw_) {
        RecalcLayout();
        Invalidate(TRUE);
    }
}

void MyCellBox::SortRows(bool byText) {
    MyCell* selected = GetCell(selected_);
    std::stable_sort(cells_.begin(), cells_.end(), [byText](const MyCell* a, const MyCell* b) {
        return byText ? a->GetText().CompareNoCase(b->GetText()) < 0 : a->appendOrder < b->appendOrder;
    });
    for (int i = 0; i < GetCount(); ++i) {
        MyCell* c = cells_[static_cast<size_t>(i)];
        const int span = c->lastRow - c->firstRow;
        c->firstRow = i;
        c->lastRow = i + span;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (cells_[static_cast<size_t>(i)] == selected) selected_ = i;
    if (GetSafeHwnd() && redraw_) {
        RecalcLayout();
        EnsureSelectionVisible();
        Invalidate(TRUE);
    }
}

void MyCellBox::EnableCell(int index) {
    if (MyCell* c = GetCell(index)) c->selectable = true;
}

void MyCellBox::DisableCell(int index) {
    if (MyCell* c = GetCell(index)) c->selectable = false;
}

void MyCellBox::Relayout() {
    if (!GetSafeHwnd()) return;
    RecalcLayout();
    Invalidate(TRUE);
}

void MyCellBox::SetRedraw(bool on) {
    if (GetSafeHwnd()) SendMessage(WM_SETREDRAW, on ? TRUE : FALSE);
    else redraw_ = on;
}

void MyCellBox::ToggleMoveModeVoid() { ToggleMoveMode(); }
void MyCellBox::ToggleMarkingVoid() { ToggleMarking(); }

// --- selection

bool MyCellBox::Select(int index, bool scrollIntoView) {
    MyCell* cell = GetCell(index);
    if (!cell || !cell->selectable) return false;
    rememberedRow_ = rememberedColumn_ = -1;
    if (index == selected_) return true;
    if (toggleOnMove_ && marking_) {
        if (MyCell* old = GetCell(selected_); old && old->selectable) {
            old->checked = !old->checked;
        }
    }
    if (!GetSafeHwnd()) {
        SetSelectionIndex(index);
        return true;
    }
    InvalidateCell(selected_);
    SetSelectionIndex(index);
    InvalidateCell(selected_);
    if (scrollIntoView) EnsureSelectionVisible();
    Notify(cellbox::kSelectionChanged);
    return true;
}

void MyCellBox::SetSelectionIndex(int index) {
    selected_ = index;
    RunListeners(selectionListeners_);
}

void MyCellBox::ClearSelection() {
    InvalidateCell(selected_);
    SetSelectionIndex(-1);
    rememberedRow_ = rememberedColumn_ = -1;
}

void MyCellBox::SelectById(unsigned id) { Select(IndexOfId(id), true); }

void MyCellBox::SelectAfterId(unsigned id) {
    const int at = IndexOfId(id);
    const int next = at < 0 ? 0 : at + 1;
    if (IsCellSelectable(next) && Select(next, false)) {
        EnsureVisible(next);
        return;
    }
    Select(0, true);
}

void MyCellBox::SelectClamped(int index) { Select(std::min(index, GetCount() - 1), true); }

void MyCellBox::SelectFirstSelectable() {
    for (int i = 0; i < GetCount(); ++i)
        if (IsCellSelectable(i)) {
            Select(i, true);
            return;
        }
}

void MyCellBox::SelectLast() { Select(GetCount() - 1, true); }

void MyCellBox::SelectByText(const CString& text) {
    const int i = IndexOfText(text);
    Select(i < 0 ? 0 : i, true);
}

void MyCellBox::SelectByTextIfFound(const CString& text) {
    const int i = IndexOfText(text);
    if (i >= 0) Select(i, true);
}

void MyCellBox::SelectByTextOrLast(const CString& text) {
    const int i = IndexOfText(text);
    Select(i < 0 ? GetCount() - 1 : i, true);
}

bool MyCellBox::SelectByTextAndId(const CString& text, unsigned id) {
    for (int i = 0; i < GetCount(); ++i)
        if (cells_[static_cast<size_t>(i)] && cells_[static_cast<size_t>(i)]->id == id &&
            cells_[static_cast<size_t>(i)]->GetText() == text)
            return Select(i, true);
    return false;
}

bool MyCellBox::SelectByPrefix(const CString& text) {
    for (int i = 0; i < GetCount(); ++i) {
        const CString t = GetCellText(i);
        if (t.GetLength() < text.GetLength()) continue;
        if (t.Left(text.GetLength()).CompareNoCase(text) == 0) return Select(i, true);
    }
    return false;
}

CString MyCellBox::GetSelectedText() const { return GetCellText(selected_); }
unsigned MyCellBox::GetSelectedId() const { return GetCellId(selected_); }

unsigned MyCellBox::GetCellId(int index) const {
    const MyCell* c = GetCell(index);
    return c ? c->id : 0;
}

CString MyCellBox::GetCellText(int index) const {
    const MyCell* c = GetCell(index);
    return c ? c->GetText() : CString();
}

int MyCellBox::IndexOfId(unsigned id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (cells_[static_cast<size_t>(i)] && cells_[static_cast<size_t>(i)]->id == id) return i;
    return -1;
}

int MyCellBox::IndexOfText(const CString& text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (cells_[static_cast<size_t>(i)] && cells_[static_cast<size_t>(i)]->GetText() == text) return i;
    return -1;
}

bool MyCellBox::IsLastCellId(unsigned id) const { return GetCount() > 0 && GetCellId(GetCount() - 1) == id; }

bool MyCellBox::IsCellSelectable(int index) const {
    const MyCell* c = GetCell(index);
    return c && c->selectable;
}

std::vector<CString> MyCellBox::GetAllTexts() const {
    std::vector<CString> out;
    for (int i = 0; i < GetCount(); ++i) out.push_back(GetCellText(i));
    return out;
}

bool MyCellBox::IsSortedByText() const {
    for (int i = 1; i < GetCount(); ++i)
        if (!iless(GetCellText(i - 1), GetCellText(i))) return false;
    return true;
}

bool MyCellBox::HasCheckedCells() const {
    return std::any_of(cells_.begin(), cells_.end(), [](const MyCell* c) { return c && c->checked; });
}

bool MyCellBox::HasOtherSelectable() const {
    if (!InRange(selected_)) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (i != selected_ && IsCellSelectable(i)) return true;
    return false;
}

void MyCellBox::GetCheckedIds(std::vector<unsigned>& ids, int& firstIndex) const {
    ids.clear();
    firstIndex = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (cells_[static_cast<size_t>(i)] && cells_[static_cast<size_t>(i)]->checked) {
            if (firstIndex < 0) firstIndex = i;
            ids.push_back(cells_[static_cast<size_t>(i)]->id);
        }
    if (firstIndex < 0 && InRange(selected_)) {
        ids.push_back(GetSelectedId());
        firstIndex = selected_;
    }
}

void MyCellBox::GetCheckedTexts(std::vector<std::wstring>& texts, int& firstIndex) const {
    texts.clear();
    firstIndex = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (cells_[static_cast<size_t>(i)] && cells_[static_cast<size_t>(i)]->checked) {
            if (firstIndex < 0) firstIndex = i;
            texts.emplace_back(GetCellText(i).GetString());
        }
    if (firstIndex < 0 && InRange(selected_)) {
        texts.emplace_back(GetSelectedText().GetString());
        firstIndex = selected_;
    }
}

void MyCellBox::UncheckById(unsigned id) {
    const int i = IndexOfId(id);
    if (i < 0) return;
    cells_[static_cast<size_t>(i)]->checked = false;
    InvalidateCell(i);
}

void MyCellBox::UncheckAll() {
    for (MyCell* c : cells_)
        if (c) c->checked = false;
    if (GetSafeHwnd()) Invalidate(TRUE);
}

int MyCellBox::NextSelectableIndex(int start) const {
    const int n = GetCount();
    if (n == 0) return -1;
    if (!InRange(start)) start = n - 1;
    for (int k = 1; k <= n; ++k) {
        const int i = (start + k) % n;
        if (IsCellSelectable(i)) return i;
    }
    return -1;
}

int MyCellBox::PrevSelectableIndex(int start) const {
    const int n = GetCount();
    if (n == 0) return -1;
    if (!InRange(start)) start = 0;
    for (int k = 1; k <= n; ++k) {
        const int i = ((start - k) % n + n) % n;
        if (IsCellSelectable(i)) return i;
    }
    return -1;
}

bool MyCellBox::CanMoveUp() const {
    if (wrapNavigation) return HasOtherSelectable();
    const MyCell* c = GetCell(selected_);
    return c && c->firstRow != 0;
}

bool MyCellBox::CanMoveDown() const {
    if (wrapNavigation) return HasOtherSelectable();
    const MyCell* c = GetCell(selected_);
    return c && c->lastRow < RowCount() - 1;
}

bool MyCellBox::CanMovePrev() const {
    if (wrapNavigation) return HasOtherSelectable();
    return InRange(selected_) && selected_ != 0;
}

bool MyCellBox::CanMoveNext() const {
    if (wrapNavigation) return HasOtherSelectable();
    return InRange(selected_) && selected_ < GetCount() - 1;
}

// --- geometry

void MyCellBox::GetContentRect(RECT& r) const {
    CRect c;
    GetClientRect(&c);
    if (scrollBarLeft)
        c.left = std::min(c.right, c.left + theme::scrollBarWidth);
    else
        c.right = std::max(c.left, c.right - theme::scrollBarWidth);
    r = c;
}

void MyCellBox::GetScrollBarRect(RECT& r) const {
    CRect c;
    GetClientRect(&c);
    if (scrollBarLeft)
        c.right = std::min(c.right, c.left + theme::scrollBarWidth);
    else
        c.left = std::max(c.left, c.right - theme::scrollBarWidth);
    r = c;
}

CRect MyCellBox::CellRect(int index) const {
    const MyCell* c = GetCell(index);
    if (!c) return CRect();
    CRect r = c->rect;
    r.OffsetRect(0, -scroll_);
    return r;
}

int MyCellBox::CellTop(int index) const { return GetCell(index) ? CellRect(index).top : 0; }
int MyCellBox::CellBottom(int index) const { return GetCell(index) ? CellRect(index).bottom : 0; }

int MyCellBox::HitTest(int x, int y, bool& outside) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetCell(i) && CellRect(i).PtInRect(CPoint(x, y))) {
            outside = false;
            return i;
        }
    outside = true;
    return 0;
}

int MyCellBox::FirstVisibleIndex() const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetCell(i) && CellBottom(i) > 0) return i;
    return -1;
}

int MyCellBox::LastVisibleIndex() const {
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetCell(i) && CellTop(i) < pageHeight_) return i;
    return -1;
}

CBrush* MyCellBox::GetBackgroundBrush() const {
    return customBrush ? customBrush : &theme::listBrushes[static_cast<size_t>(scheme_index(scheme_))];
}

CRect MyCellBox::Placement() const {
    WINDOWPLACEMENT wp{};
    if (GetSafeHwnd()) GetWindowPlacement(&wp);
    return CRect(wp.rcNormalPosition);
}

void MyCellBox::InvalidateCell(int index, BOOL erase) {
    if (!GetSafeHwnd() || !GetCell(index)) return;
    const CRect r = CellRect(index);
    InvalidateRect(&r, erase);
}

// --- layout

void MyCellBox::RecalcLayout() {
    OnLayout();
    columnWidths_.clear();
    rowHeights_.clear();
    columnEdges_.clear();
    rowEdges_.clear();
    if (explicitGrid) {
        for (const MyCell* c : cells_) {
            if (!c) continue;
            while (ColumnCount() <= c->lastColumn) columnWidths_.push_back(defaultColumnWidth);
            while (RowCount() <= c->lastRow) rowHeights_.push_back(defaultRowHeight);
            if (c->firstColumn == c->lastColumn && c->firstRow == c->lastRow) {
                int& w = columnWidths_[static_cast<size_t>(c->firstColumn)];
                int& h = rowHeights_[static_cast<size_t>(c->firstRow)];
                w = std::max(w, c->preferredWidth);
                h = std::max(h, c->preferredHeight);
            }
        }
        for (const MyCell* c : cells_) {
            if (!c || c->firstColumn < 0 || c->firstRow < 0) continue;
            const int nc = c->lastColumn - c->firstColumn + 1;
            const int nr = c->lastRow - c->firstRow + 1;
            if (nc * nr == 1) continue;
            // A cell spanning only one way still makes its single track large enough (a header
            // across all columns gets its row height).
            if (nc == 1) {
                int& w = columnWidths_[static_cast<size_t>(c->firstColumn)];
                w = std::max(w, c->preferredWidth);
            }
            if (nr == 1) {
                int& h = rowHeights_[static_cast<size_t>(c->firstRow)];
                h = std::max(h, c->preferredHeight);
            }
            if (nc > 1) {
                int sum = 0;
                for (int i = c->firstColumn; i <= c->lastColumn; ++i) sum += columnWidths_[static_cast<size_t>(i)];
                if (sum < c->preferredWidth)
                    for (int i = c->firstColumn; i <= c->lastColumn; ++i)
                        columnWidths_[static_cast<size_t>(i)] =
                            std::max(columnWidths_[static_cast<size_t>(i)], c->preferredWidth / nc + 1);
            }
            if (nr > 1) {
                int sum = 0;
                for (int i = c->firstRow; i <= c->lastRow; ++i) sum += rowHeights_[static_cast<size_t>(i)];
                if (sum < c->preferredHeight)
                    for (int i = c->firstRow; i <= c->lastRow; ++i)
                        rowHeights_[static_cast<size_t>(i)] =
                            std::max(rowHeights_[static_cast<size_t>(i)], c->preferredHeight / nr + 1);
            }
        }
    } else if (!cells_.empty() && cells_.front()) {
        CRect content;
        GetContentRect(content);
        const int width = content.Width();
        const int unit = std::max(1, cells_.front()->preferredWidth + 10);
        const int columns = std::max(1, width / unit);
        const int columnWidth = (width % unit) / columns + unit;
        const int rowHeight = cells_.front()->preferredHeight + 10;
        columnWidths_.assign(static_cast<size_t>(columns), columnWidth);
        const int rows = (GetCount() + columns - 1) / columns;
        rowHeights_.assign(static_cast<size_t>(rows), rowHeight);
        for (int i = 0; i < GetCount(); ++i) {
            if (!cells_[static_cast<size_t>(i)]) continue;
            MyCell& c = *cells_[static_cast<size_t>(i)];
            c.firstColumn = c.lastColumn = i % columns;
            c.firstRow = c.lastRow = i / columns;
        }
    }
    int x = scrollBarLeft ? theme::scrollBarWidth : 0;
    columnEdges_.push_back(x);
    for (int w : columnWidths_) columnEdges_.push_back(x += w);
    int y = 0;
    rowEdges_.push_back(y);
    for (int h : rowHeights_) rowEdges_.push_back(y += h);
    for (MyCell* c : cells_) {
        if (!c || c->firstColumn < 0 || c->firstRow < 0 || c->lastColumn >= ColumnCount() ||
            c->lastRow >= RowCount()) {
            if (c) c->rect.SetRectEmpty();
            continue;
        }
        c->rect = CRect(columnEdges_[static_cast<size_t>(c->firstColumn)], rowEdges_[static_cast<size_t>(c->firstRow)],
                        columnEdges_[static_cast<size_t>(c->lastColumn + 1)],
                        rowEdges_[static_cast<size_t>(c->lastRow + 1)]);
    }
    contentHeight_ = rowHeights_.empty() ? 0 : rowEdges_.back();
    SetScrollAndPage(scroll_, pageHeight_);
}

// --- scrolling

void MyCellBox::SetScrollAndPage(int position, int page) {
    if (GetSafeHwnd()) UpdateWindow();
    const int oldScroll = scroll_, oldPage = pageHeight_;
    pageHeight_ = page;
    scroll_ = std::max(0, std::min(position, contentHeight_ - pageHeight_));
    if (scroll_ != oldScroll || pageHeight_ != oldPage) OnViewChanged();
}

void MyCellBox::ScrollTo(int position) {
    const int old = scroll_;
    SetScrollAndPage(position, pageHeight_);
    if (!GetSafeHwnd() || scroll_ == old) return;
    // The content's pixels move as a whole and only the rows that come into view are drawn;
    // the scroll bar is drawn anew.
    CRect content;
    GetContentRect(content);
    // Slivers of rows are left out (OnPaint): a row that was one before the move is drawn anew,
    // and one that is one after it is cleared, neither taken from the moved pixels.
    CRect client;
    GetClientRect(&client);
    auto cut = [&](const CRect& r) {
        CRect shown;
        return shown.IntersectRect(&r, &client) && shown.Height() * 2 < r.Height();
    };
    std::vector<int> wasCut;
    for (int i = 0; i < GetCount(); ++i) {
        CRect r = CellRect(i);
        r.OffsetRect(0, scroll_ - old);
        if (cut(r)) wasCut.push_back(i);
    }
    ScrollWindow(0, old - scroll_, &content, &content);
    for (int i = 0; i < GetCount(); ++i) {
        CRect r = CellRect(i), meet;
        if (!meet.IntersectRect(&r, &content)) continue;
        if (cut(r) || std::find(wasCut.begin(), wasCut.end(), i) != wasCut.end()) InvalidateRect(&meet, TRUE);
    }
    UpdateWindow();
    CClientDC dc(this);
    DrawScrollBar(dc);
}

void MyCellBox::EnsureVisible(int index) {
    if (!GetCell(index)) return;
    if (CellTop(index) < 0) ScrollTo(GetCell(index)->rect.top);
    if (CellBottom(index) > pageHeight_) ScrollTo(GetCell(index)->rect.bottom - pageHeight_);
}

void MyCellBox::EnsureSelectionVisible() {
    if (!GetCell(selected_)) return;
    if (SelectedTop() >= 0 && SelectedBottom() <= pageHeight_) return;
    const int context = selected_ > 0 && GetCell(selected_ - 1) ? selected_ - 1 : selected_;
    ScrollTo(GetCell(context)->rect.top);
}

// --- keys

void MyCellBox::OnKeyEnter() {
    if (GetCount() > 0) Notify(cellbox::kEnter);
}

void MyCellBox::OnKeyEscape() {
    if (HasCheckedCells()) {
        for (MyCell* c : cells_)
            if (c) c->checked = false;
        if (GetSafeHwnd()) Invalidate(TRUE);
        return;
    }
    Notify(cellbox::kEscape);
}

void MyCellBox::OnCancel() { Notify(cellbox::kEscape); }

void MyCellBox::OnKeyUp() {
    if (IsReorderable() && moveMode_) {
        MoveSelected(-1);
        return;
    }
    Navigate(Dir::Up);
}

void MyCellBox::OnKeyDown() {
    if (IsReorderable() && moveMode_) {
        MoveSelected(1);
        return;
    }
    Navigate(Dir::Down);
}

void MyCellBox::OnKeyLeft() {
    if (ColumnCount() < 2) {
        Notify(cellbox::kLeft);
        return;
    }
    Navigate(Dir::Left);
}

void MyCellBox::OnKeyRight() {
    if (ColumnCount() < 2) {
        if (GetCount() > 0) Notify(cellbox::kRight);
        return;
    }
    Navigate(Dir::Right);
}

void MyCellBox::Navigate(Dir dir) {
    const MyCell* cur = GetCell(selected_);
    if (!cur) return;
    bool allowed = false;
    switch (dir) {
        case Dir::Up: allowed = CanMoveUp(); break;
        case Dir::Down: allowed = CanMoveDown(); break;
        case Dir::Left: allowed = CanMovePrev(); break;
        case Dir::Right: allowed = CanMoveNext(); break;
    }
    if (!allowed || !HasOtherSelectable()) return;
    const int columns = ColumnCount(), rows = RowCount();
    if (columns == 0 || rows == 0) return;
    int row = rememberedRow_, col = rememberedColumn_;
    if (row < 0 || col < 0) {
        switch (dir) {
            case Dir::Up:
            case Dir::Left: row = cur->firstRow, col = cur->firstColumn; break;
            case Dir::Down: row = cur->lastRow, col = cur->firstColumn; break;
            case Dir::Right: row = cur->firstRow, col = cur->lastColumn; break;
        }
    }
    const int startRow = row, startCol = col;
    const bool backward = dir == Dir::Up || dir == Dir::Left;
    const int n = GetCount();
    int scanFrom = selected_;
    // At most every grid position once, then back at the start.
    for (int guard = 0; guard <= columns * rows; ++guard) {
        switch (dir) {
            case Dir::Up:
                if (--row < 0) {
                    row = rows - 1;
                    if (--col < 0) col = columns - 1;
                }
                break;
            case Dir::Down:
                if (++row >= rows) {
                    row = 0;
                    if (++col >= columns) col = 0;
                }
                break;
            case Dir::Left:
                if (--col < 0) {
                    col = columns - 1;
                    if (--row < 0) row = rows - 1;
                }
                break;
            case Dir::Right:
                if (++col >= columns) {
                    col = 0;
                    if (++row >= rows) row = 0;
                }
                break;
        }
        if (row == startRow && col == startCol) return;
        int found = -1;
        for (int k = 1; k <= n; ++k) {
            const int i = backward ? ((scanFrom - k) % n + n) % n : (scanFrom + k) % n;
            if (i == selected_) break;
            const MyCell* c = GetCell(i);
            if (c && col >= c->firstColumn && col <= c->lastColumn && row >= c->firstRow && row <= c->lastRow) {
                found = i;
                break;
            }
        }
        if (found < 0) continue;
        if (Select(found, false)) {
            EnsureVisible(found);
            rememberedRow_ = row;
            rememberedColumn_ = col;
            return;
        }
        scanFrom = found;
    }
}

void MyCellBox::MoveSelected(int step) {
    const int n = GetCount();
    if (n < 2 || !InRange(selected_)) return;
    const int other = ((selected_ + step) % n + n) % n;
    MyCell* a = cells_[static_cast<size_t>(selected_)];
    MyCell* b = cells_[static_cast<size_t>(other)];
    if (!a || !b) return;
    std::swap(cells_[static_cast<size_t>(selected_)], cells_[static_cast<size_t>(other)]);
    // The places stay; the cells (and their texts) move.
    std::swap(a->rect, b->rect);
    std::swap(a->firstColumn, b->firstColumn);
    std::swap(a->firstRow, b->firstRow);
    std::swap(a->lastColumn, b->lastColumn);
    std::swap(a->lastRow, b->lastRow);
    const int old = selected_;
    selected_ = other;
    InvalidateCell(old);
    InvalidateCell(other);
    rememberedRow_ = rememberedColumn_ = -1;
    EnsureSelectionVisible();
    if (GetSafeHwnd()) UpdateWindow();
}

void MyCellBox::OnPageDown() {
    if (!InRange(selected_)) return;
    int candidate = selected_, sum = 0;
    for (int i = selected_ + 1; i < GetCount(); ++i) {
        sum += GetCell(i - 1) ? GetCell(i - 1)->rect.Height() : 0;
        if (!IsCellSelectable(i)) continue;
        candidate = i;
        if (sum > pageHeight_) break;
    }
    if (candidate != selected_ && Select(candidate, false)) ScrollTo(GetCell(candidate)->rect.top);
}

void MyCellBox::OnPageUp() {
    if (!InRange(selected_)) return;
    int candidate = selected_, sum = 0;
    for (int i = selected_ - 1; i >= 0; --i) {
        sum += GetCell(i) ? GetCell(i)->rect.Height() : 0;
        if (!IsCellSelectable(i)) continue;
        candidate = i;
        if (sum > pageHeight_) break;
    }
    if (candidate != selected_ && Select(candidate, false)) ScrollTo(GetCell(candidate)->rect.top);
}

void MyCellBox::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    switch (vk) {
        case VK_UP: OnKeyUp(); return;
        case VK_DOWN: OnKeyDown(); return;
        case VK_LEFT: OnKeyLeft(); return;
        case VK_RIGHT: OnKeyRight(); return;
        case VK_RETURN: OnKeyEnter(); return;
        case VK_ESCAPE: OnKeyEscape(); return;
        case VK_PRIOR: OnPageUp(); return;
        case VK_NEXT: OnPageDown(); return;
        default: CWnd::OnKeyDown(vk, repeat, flags);
    }
}

// --- window life

int MyCellBox::OnCreate(LPCREATESTRUCT cs) {
    scroll_ = 0;
    CRect c;
    GetClientRect(&c);
    pageHeight_ = c.Height();
    RecalcLayout();
    const int r = CWnd::OnCreate(cs);
    if (r == 0) {
        SetFocus();
        if (!engine_build()) RegisterTouchWindow(GetSafeHwnd(), TWF_WANTPALM);
    }
    return r;
}

void MyCellBox::OnDestroy() {
    if (reorderStore_) *reorderStore_ = GetAllTexts();
    CWnd::OnDestroy();
    RunListeners(destroyListeners_);
}

void MyCellBox::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (cy > 0) {
        if (!explicitGrid) RecalcLayout();
        SetScrollAndPage(scroll_, cy);
    }
}

LRESULT MyCellBox::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SETREDRAW) {
        // While redrawing is off the cells are not laid out either; turned on, once for all.
        const bool on = wp != FALSE, changed = on != redraw_;
        redraw_ = on;
        const LRESULT r = CWnd::WindowProc(msg, wp, lp);
        if (on && changed) Relayout();
        return r;
    }
    const LRESULT r = CWnd::WindowProc(msg, wp, lp);
    // A new place or size (after the default handling's WM_SIZE and WM_MOVE) tells the listeners.
    if (msg == WM_WINDOWPOSCHANGED && GetSafeHwnd()) RunListeners(positionListeners_);
    return r;
}

BOOL MyCellBox::OnEraseBkgnd(CDC* dc) {
    utils::fill_clip_box(*dc, GetBackgroundBrush());
    return TRUE;
}

void MyCellBox::OnPaint() {
    PAINTSTRUCT ps;
    CDC* dc = BeginPaint(&ps);
    const CRect paint(ps.rcPaint);
    const int sc = scheme_index(scheme_);
    if (cells_.empty()) {
        CFont* old = dc->SelectObject(theme::listFont);
        dc->SetTextColor(theme::listText[static_cast<size_t>(sc)]);
        dc->SetBkMode(TRANSPARENT);
        CRect line;
        GetClientRect(&line);
        line.left = (columnEdges_.empty() ? 0 : columnEdges_.front()) + theme::textMargin;
        line.bottom = line.top + theme::rowHeight;
        dc->DrawText(k2210::common_texts().Empty, &line, kTextFormat);
        dc->SelectObject(old);
    }
    CRect inside;
    GetClientRect(&inside);
    for (int i = 0; i < GetCount(); ++i) {
        MyCell* c = GetCell(i);
        if (!c) continue;
        const CRect r = CellRect(i);
        CRect meet;
        if (!meet.IntersectRect(&r, &paint)) continue;
        // A row cut by the top or bottom edge to less than half its height is a sliver of
        // colour and text that says nothing: it shows once scrolled in.
        CRect shown;
        if (shown.IntersectRect(&r, &inside) && shown.Height() * 2 < r.Height()) continue;
        c->Draw(dc, r.left, r.top, r.right, r.bottom, i == selected_);
    }
    if (!separators_.empty()) {
        CPen pen(PS_SOLID, 1, theme::listText[0]);
        CPen* oldPen = dc->SelectObject(&pen);
        CRect client;
        GetClientRect(&client);
        const int half = theme::rowHeight / 2;
        for (const Separator& s : separators_) {
            if (s.column < 0 || s.column >= static_cast<int>(columnEdges_.size())) continue;
            const int x = columnEdges_[static_cast<size_t>(s.column)];
            if (x < paint.left || x >= paint.right) continue;
            const int top = s.firstRow >= 0 && s.firstRow < RowCount() ? rowEdges_[static_cast<size_t>(s.firstRow)]
                                                                       : client.top + half;
            const int bottom = s.lastRow >= 0 && s.lastRow < RowCount()
                                   ? rowEdges_[static_cast<size_t>(s.lastRow + 1)]
                                   : client.bottom - half;
            dc->MoveTo(x, top);
            dc->LineTo(x, bottom);
        }
        dc->SelectObject(oldPen);
    }
    CRect bar, meet;
    GetScrollBarRect(bar);
    CRect client;
    GetClientRect(&client);
    if (meet.IntersectRect(&bar, &paint) && contentHeight_ > 0 && contentHeight_ > client.Height()) DrawScrollBar(*dc);
    EndPaint(&ps);
}

void MyCellBox::DrawScrollBar(CDC& dc) {
    CRect bar;
    GetScrollBarRect(bar);
    if (contentHeight_ <= 0 || contentHeight_ <= bar.Height()) return;
    const long long h = contentHeight_, p = pageHeight_, s = scroll_;
    int top = static_cast<int>(p * s / h);
    const int length = std::max(10, static_cast<int>(p * p / h));
    if (top + length > bar.bottom) top = bar.bottom - length;
    if (top <= bar.top && top + length >= bar.bottom) return;
    CRect above(bar.left, bar.top, bar.right, top), thumb(bar.left, top, bar.right, top + length),
        below(bar.left, top + length, bar.right, bar.bottom);
    dc.FillRect(&above, GetBackgroundBrush());
    dc.FillRect(&below, GetBackgroundBrush());
    dc.FillRect(&thumb, theme::thumbBrushes[static_cast<size_t>(scheme_index(scheme_))]);
}

// --- mouse and touch

void MyCellBox::OnLButtonDown(UINT, CPoint p) {
    SetFocus();
    SetCapture();
    pressX_ = p.x;
    pressY_ = p.y;
    pressScroll_ = scroll_;
    pressed_ = true;
    pressOnLockedRow_ = OnLockedRow(p);
    bool outside = false;
    const int i = HitTest(p.x, p.y, outside);
    if (!outside) Select(i, false);
}

void MyCellBox::OnLButtonDblClk(UINT, CPoint p) {
    SetCapture();
    doubleClick_ = true;
    pressOnLockedRow_ = OnLockedRow(p);
}

bool MyCellBox::OnLockedRow(CPoint p) const {
    bool outside = false;
    const int i = HitTest(p.x, p.y, outside);
    const MyCell* cell = outside ? nullptr : GetCell(i);
    return cell != nullptr && !cell->selectable;
}

void MyCellBox::OnMouseMove(UINT, CPoint p) {
    if (!pressed_) return;
    const int dy = p.y - pressY_;
    if (dy > kDragDeadZone)
        ScrollTo(pressScroll_ - dy + kDragDeadZone);
    else if (dy < -kDragDeadZone)
        ScrollTo(pressScroll_ - dy - kDragDeadZone);
}

void MyCellBox::OnLButtonUp(UINT, CPoint) {
    if (GetCapture() == this) ReleaseCapture();
    const bool activate = (pressed_ || doubleClick_) && scroll_ == pressScroll_ && !pressOnLockedRow_ &&
                          (doubleClick_ || !activateOnDoubleClickOnly);
    pressed_ = doubleClick_ = pressOnLockedRow_ = false;
    if (!activate) return;
    if (activateAsEnter)
        OnKeyEnter();
    else if (activateAsRight)
        OnKeyRight();
}

BOOL MyCellBox::OnMouseWheel(UINT, short delta, CPoint) {
    const int step = theme::rowHeight / 3;
    if (delta > 0)
        ScrollBy(-step);
    else if (delta < 0)
        ScrollBy(step);
    return TRUE;
}
