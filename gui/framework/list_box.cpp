#include "gui/framework/list_box.h"

#include <algorithm>
#include <cstring>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/localisation/text_sections.h"

namespace {

bool large_display() { return theme::displayType >= 2; }
// The gap between the label and the value column.
int column_gap() { return large_display() ? theme::columnGap : 12; }
constexpr int kMarkerSize = 12;

size_t scheme_of(const MyListBoxStyle* style) { return static_cast<size_t>(std::clamp(style ? style->scheme : 0, 0, 2)); }

}  // namespace

// --- rows

MyListBoxCell::MyListBoxCell(const MyListBoxStyle* style_, const CString& label_, const CString& value_, unsigned id_,
                             void* target_, const void* data_, int dataLength_, const CString& marker_,
                             const CString& note_, int kind_, bool enabled, const CString& rightText_,
                             const CString& suffix_, const MyListBoxTag& tag_)
    : marker(marker_), label(label_), value(value_), note(note_), rightText(rightText_), suffix(suffix_),
      target(target_), dataLength(dataLength_), kind(kind_), tag(tag_), style(style_) {
    id = id_;
    selectable = enabled;
    if (data_ && dataLength_ > 0) {
        const auto* p = static_cast<const unsigned char*>(data_);
        data.assign(p, p + dataLength_);
    }
    if (style->fixedLabelWidth > 0) {
        labelWidth = preferredWidth = style->fixedLabelWidth;
        valueWidth = 0;
        preferredHeight = theme::rowHeight;
        displayLabel = label;
        return;
    }
    int rightWidth = rightText.IsEmpty() ? 0 : measure_text_with_font(style->smallFont, rightText).cx;
    bool rightCounted = false;
    valueWidth = std::max(value.IsEmpty() ? 0 : measure_text_with_font(style->valueFont, value).cx,
                          note.IsEmpty() ? 0 : measure_text_with_font(style->smallFont, note).cx);
    if (valueWidth > 0) {
        valueWidth += theme::cellPadding + theme::textMargin + rightWidth;
        rightCounted = true;
    }
    displayLabel = label + suffix;
    if (!large_display() && !label.IsEmpty() && !value.IsEmpty()) displayLabel += L":";
    const int wrapWidth = style->listWidth - (rightCounted ? 0 : rightWidth) - theme::cellPadding - theme::textMargin;
    int labelHeight = 0;
    if (!displayLabel.IsEmpty()) {
        const CSize s = measure_wrapped_with_font(style->boldLabelFont, displayLabel, std::max(wrapWidth, 1), false);
        labelWidth = s.cx;
        labelHeight = s.cy;
    }
    if (labelWidth > 0) labelWidth += theme::textMargin + theme::cellPadding + (rightCounted ? 0 : rightWidth);
    multiLine = displayLabel.Find(L'\n') >= 0;
    preferredWidth = valueWidth + labelWidth + column_gap();
    preferredHeight = std::max(theme::rowHeight, labelHeight);
    if (!large_display() && !note.IsEmpty()) preferredHeight += font_height(style->smallFont);
}

void MyListBoxCell::Draw(CDC* dc, int left, int top, int right, int bottom, bool selected) {
    const size_t s = scheme_of(style);
    CRect r(left, top, right, bottom);
    if (large_display()) {
        dc->FillRect(&r, &theme::listBrushes[s]);
        if (selected) {
            const int mid = (r.top + r.bottom) / 2;
            const POINT tri[3] = {{r.left, mid - kMarkerSize / 2}, {r.left + kMarkerSize, mid}, {r.left, mid + kMarkerSize / 2}};
            CBrush* oldBrush = dc->SelectObject(theme::markerBrush);
            CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(NULL_PEN));
            dc->Polygon(tri, 3);
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
        }
        r.left += kMarkerSize;
        if (selected) dc->FillRect(&r, &theme::listBrushes[3 + s]);
    } else {
        dc->FillRect(&r, &theme::listBrushes[selected ? 3 + s : s]);
    }
    dc->SetBkMode(TRANSPARENT);
    CFont* old = nullptr;
    auto font = [&](CFont* f) {
        CFont* prev = dc->SelectObject(f);
        if (!old) old = prev;
    };
    if (kind == 1) {
        font(style->boldLabelFont);
        dc->SetTextColor(theme::highlightText);
        dc->DrawText(displayLabel, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (old) dc->SelectObject(old);
        return;
    }
    COLORREF colour = theme::listMutedText[s];
    if (selectable) colour = checked ? theme::highlightText : selected ? theme::listFocusedText[s] : theme::listText[s];
    dc->SetTextColor(colour);
    CFont* labelFont = checked ? style->boldLabelFont : style->labelFont;
    if (!marker.IsEmpty()) {
        font(labelFont);
        dc->DrawText(marker, &r, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    const bool hasRight = !rightText.IsEmpty();
    if (hasRight) {
        font(style->smallFont);
        // Off the row's right edge: flush with it the text touched what stands beside the list.
        CRect right = r;
        right.right -= theme::cellPadding;
        dc->DrawText(rightText, &right, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    r.left += theme::textMargin;
    if (!displayLabel.IsEmpty()) {
        font(labelFont);
        dc->DrawText(displayLabel, &r, DT_VCENTER | DT_NOPREFIX | (multiLine ? DT_WORDBREAK : DT_SINGLELINE));
    }
    r.left += style->labelColumnWidth;
    r.right -= theme::cellPadding;
    // On the small display the value stands right-aligned: it keeps clear of the right-hand
    // text by a margin (flush, "speed / 4" and "t = 4 revs" read as one text), and a note goes
    // under it (the row is a small line higher for it).
    if (!large_display() && hasRight)
        r.right -= measure_text_with_font(style->smallFont, rightText).cx + theme::textMargin;
    const bool hasNote = !note.IsEmpty();
    if (hasNote) {
        font(style->smallFont);
        // On a large display the note stands under the value it qualifies; a row without a value
        // keeps it in its right-hand corner, as the small display does: at the value column it
        // floated alone in the middle of a full-width row.
        const bool underValue = large_display() && !value.IsEmpty();
        CRect at = r;
        if (!underValue && large_display() && hasRight)
            at.right -= measure_text_with_font(style->smallFont, rightText).cx + theme::cellPadding;
        dc->DrawText(note, &at, (underValue ? DT_LEFT : DT_RIGHT) | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (!value.IsEmpty()) {
        font(style->valueFont);
        const UINT h = large_display() ? DT_LEFT : DT_RIGHT;
        // At the top only over a note under it; beside a right-hand text, on the row's middle as
        // that text and the label are ("speed / 8" stood above "t = 8 revs").
        const bool noteUnder = hasNote && large_display();
        const UINT v = noteUnder || (!large_display() && (hasRight || hasNote)) ? DT_TOP : DT_VCENTER;
        dc->DrawText(value, &r, h | v | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (old) dc->SelectObject(old);
}

// --- the list

MyListBox::MyListBox() {
    style_.labelFont = theme::listFont;
    style_.valueFont = theme::valueFont;
    style_.smallFont = theme::listSmallFont;
    style_.boldLabelFont = theme::listFontBold;
    activateOnDoubleClickOnly = true;
}

int MyListBox::Create(int left, int right, int top, int bottom, int xAnchor_, int xAltAnchor_, int yAnchor_,
                      int yAltAnchor_, CWnd* parent, CWnd* owner, UINT id, int creationFlag) {
    SetPlacementNoFit(left, right, top, bottom, xAnchor_, xAltAnchor_, yAnchor_, yAltAnchor_);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    if (!large_display()) style |= WS_BORDER;
    SetOwner(owner);
    style_.listWidth = right - left;
    style_.scheme = GetColourScheme();
    if (!MyCellBox::Create(nullptr, L"", style, CRect(xAnchor_, yAnchor_, xAltAnchor_, yAltAnchor_), parent, id))
        return style_.listWidth;
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    style_.creationFlag = creationFlag;
    return style_.listWidth;
}

void MyListBox::SetPlacementNoFit(int left, int right, int top, int bottom, int xAnchor_, int xAltAnchor_,
                                  int yAnchor_, int yAltAnchor_) {
    leftBound = left;
    rightBound = right;
    topBound = top;
    bottomBound = bottom;
    xAnchor = xAnchor_;
    xAltAnchor = xAltAnchor_;
    yAnchor = yAnchor_;
    yAltAnchor = yAltAnchor_;
}

void MyListBox::SetPlacement(int left, int right, int top, int bottom, int xAnchor_, int xAltAnchor_, int yAnchor_,
                             int yAltAnchor_) {
    SetPlacementNoFit(left, right, top, bottom, xAnchor_, xAltAnchor_, yAnchor_, yAltAnchor_);
    FitWindow(false);
}

void MyListBox::CopyPlacement(const MyListBox& o) {
    SetPlacementNoFit(o.leftBound, o.rightBound, o.topBound, o.bottomBound, o.xAnchor, o.xAltAnchor, o.yAnchor,
                      o.yAltAnchor);
}

// The narrowest window that still shows every row whole: a row of a label alone
// needs its label in the font it is drawn with (the content width keeps room for
// the bold of a checked label); any other row its full width.
int MyListBox::NarrowestWidth() const {
    int width = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const MyListBoxCell* r = Row(i);
        if (r == nullptr) continue;
        const bool labelOnly = r->kind == 0 && r->value.IsEmpty() && r->note.IsEmpty() && r->rightText.IsEmpty() &&
                               r->marker.IsEmpty() && !r->multiLine && style_.fixedLabelWidth == 0;
        int need = r->preferredWidth;
        if (labelOnly && !r->displayLabel.IsEmpty())
            need = theme::textMargin + theme::cellPadding +
                   measure_text_with_font(r->checked ? style_.boldLabelFont : style_.labelFont, r->displayLabel).cx;
        width = std::max(width, need);
    }
    width += theme::scrollBarWidth;  // on either side
    if (!large_display()) width += 2;
    return width;
}

void MyListBox::FitWindow(bool keepHeight) {
    if (!GetSafeHwnd()) return;
    int width = 0;
    if (ColumnCount() == 0) {
        width = std::max(defaultColumnWidth, measure_text_with_font(theme::listFont, k2210::common_texts().Empty).cx +
                                                 theme::cellPadding + theme::textMargin);
    } else {
        width = ContentWidth();  // with the bar on the left it is already in the edges
    }
    if (!scrollBarLeft) width += theme::scrollBarWidth;
    int height = RowCount() == 0 ? theme::rowHeight : ContentHeight();
    if (!large_display()) {
        width += 2;
        height += 2;
    }
    int y = yAnchor;
    if (y + height > bottomBound) {
        y = yAltAnchor - height;
        if (y < topBound) y = bottomBound - height;
        if (y < topBound) {
            y = topBound;
            height = bottomBound - topBound;
        }
    }
    if (large_display() && !keepHeight) {
        y = topBound;
        height = bottomBound - topBound;
    }
    xAnchor = std::clamp(xAnchor, leftBound, std::max(leftBound, rightBound));
    xAltAnchor = std::clamp(xAltAnchor, leftBound, std::max(leftBound, rightBound));
    int x = xAnchor;
    if (x + width > rightBound) {
        // Beside the anchor a list that would otherwise cover what it stands beside
        // gives up the room its rows do not need, where that is enough.
        const int room = rightBound - xAnchor;
        if (room > 0 && ColumnCount() > 0 && NarrowestWidth() <= room) width = room;
        else x = std::max(leftBound, xAltAnchor - width);
    }
    if (rightBound - width < leftBound) width = rightBound - leftBound;
    if (fillBoundsWidth && large_display()) {
        x = leftBound;
        width = rightBound - leftBound;
    }
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
    EnsureSelectionVisible();
}

void MyListBox::FollowRightEdge(MyCellBox& other) {
    other.AddPositionListener([this](MyCellBox& box) {
        if (!GetSafeHwnd() || !box.GetSafeHwnd()) return;
        leftBound = xAnchor = box.PlacementRight();
        FitWindow(false);
    });
}

CRect MyListBox::GetAreaBelow() const { return CRect(leftBound, PlacementBottom(), rightBound, bottomBound); }
CRect MyListBox::GetAreaRight() const { return CRect(PlacementRight(), topBound, rightBound, bottomBound); }

void MyListBox::SetFonts(CFont* labelFont, CFont* boldLabelFont) {
    style_.labelFont = labelFont;
    style_.boldLabelFont = boldLabelFont ? boldLabelFont : labelFont;
}

MyListBoxCell* MyListBox::AddRow(const CString& label, const CString& value, unsigned id, void* target,
                                 const void* data, int dataLength, const CString& marker, const CString& note,
                                 int kind, bool enabled, const CString& rightText, const CString& suffix,
                                 const MyListBoxTag& tag) {
    style_.scheme = GetColourScheme();
    style_.listWidth = rightBound - leftBound;
    auto* row = new MyListBoxCell(&style_, label, value, id, target, data, dataLength, marker, note, kind, enabled,
                                  rightText, suffix, tag);
    AddCell(row, 1, 1);
    return row;
}

MyListBoxCell* MyListBox::AddItem(const CString& label, unsigned id, bool enabled) {
    return AddRow(label, L"", id, nullptr, nullptr, 0, L"", L"", 0, enabled, L"", L"", {});
}

CString MyListBox::GetRowValueText(int index) const {
    const MyListBoxCell* r = Row(index);
    return r ? r->value : CString();
}

void* MyListBox::GetRowTarget(int index) const {
    const MyListBoxCell* r = Row(index);
    return r ? r->target : nullptr;
}

int MyListBox::GetRowDataLength(int index) const {
    const MyListBoxCell* r = Row(index);
    return r ? r->dataLength : 0;
}

const unsigned char* MyListBox::GetRowData(int index) const {
    const MyListBoxCell* r = Row(index);
    return r && !r->data.empty() ? r->data.data() : nullptr;
}

MyListBoxTag MyListBox::GetRowTag(int index) const {
    const MyListBoxCell* r = Row(index);
    return r ? r->tag : MyListBoxTag{};
}

void MyListBox::CopySelectedData(void* destination, size_t capacity) const {
    const MyListBoxCell* r = Row(GetSelectedIndex());
    if (!destination || capacity == 0 || !r || r->data.empty() || capacity < r->data.size()) return;
    std::memcpy(destination, r->data.data(), r->data.size());
}

void MyListBox::SetRowRightText(const CString& label, const CString& text) {
    for (int i = 0; i < GetCount(); ++i) {
        MyListBoxCell* r = Row(i);
        if (!r || r->label != label) continue;
        r->rightText = text;
        if (GetSafeHwnd()) InvalidateRect(&r->rect, TRUE);
        return;
    }
}

void MyListBox::OnLayout() {
    style_.labelColumnWidth = style_.valueColumnWidth = 0;
    if (!large_display()) return;
    for (int i = 0; i < GetCount(); ++i)
        if (const MyListBoxCell* r = Row(i)) {
            style_.labelColumnWidth = std::max(style_.labelColumnWidth, r->labelWidth);
            style_.valueColumnWidth = std::max(style_.valueColumnWidth, r->valueWidth);
        }
    const int quarter = (rightBound - leftBound) / 4;
    if (style_.labelColumnWidth > 0) style_.labelColumnWidth = std::max(style_.labelColumnWidth, quarter);
    if (style_.valueColumnWidth > 0) style_.valueColumnWidth = std::max(style_.valueColumnWidth, quarter);
    // As the row draws itself: the marker, the margin, both columns and the padding at the right
    // (a right-hand text in the value column was cut where only the column gap was counted).
    int drawn = kMarkerSize + theme::textMargin + style_.labelColumnWidth + style_.valueColumnWidth +
                theme::cellPadding;
    // A list filling its bounds has rows as wide: the selection bar spans the screen.
    if (fillBoundsWidth) drawn = std::max(drawn, rightBound - leftBound - theme::scrollBarWidth);
    for (int i = 0; i < GetCount(); ++i)
        if (MyListBoxCell* r = Row(i))
            r->preferredWidth = std::max(style_.labelColumnWidth + theme::columnGap + style_.valueColumnWidth, drawn);
}
