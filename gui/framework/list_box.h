// MyListBox: the single-column list of labelled rows (label left, value right,
// optional marker, note, right-hand text and suffix) under the parameter-list
// screen, its submenus and the selection panels. Each row carries an identifier,
// a pointer to what it edits, a copy of a small data block and a tag. The list
// places and sizes its own window inside given bounds next to anchor points,
// as a popup list does.
//
// A list of plain items short of room beside its anchor first gives up the width
// its texts do not need before it moves to the other side of its anchor.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/framework/cell_box.h"

// What all rows of one list share; the list owns it and outlives its rows.
struct MyListBoxStyle {
    int labelColumnWidth = 0;  // 0: not aligned
    int valueColumnWidth = 0;
    int listWidth = 0;
    int creationFlag = 0;
    CFont* labelFont = nullptr;
    CFont* valueFont = nullptr;
    CFont* smallFont = nullptr;
    CFont* boldLabelFont = nullptr;
    int scheme = 0;
    int fixedLabelWidth = 0;  // positive: every label this wide and no value column
};

// Two values a row keeps for its owner.
struct MyListBoxTag {
    std::int32_t first = 0;
    std::int32_t second = 0;
    bool operator==(const MyListBoxTag&) const = default;
};

class MyListBoxCell : public MyCell {
public:
    MyListBoxCell(const MyListBoxStyle* style, const CString& label, const CString& value, unsigned id, void* target,
                  const void* data, int dataLength, const CString& marker, const CString& note, int kind,
                  bool enabled, const CString& rightText, const CString& suffix, const MyListBoxTag& tag);
    void Draw(CDC* dc, int left, int top, int right, int bottom, bool selected) override;
    const CString& GetText() const override { return label; }

    CString marker, label, value, note, rightText, suffix;
    std::vector<unsigned char> data;
    void* target = nullptr;
    int dataLength = 0;
    int kind = 0;  // 1: caption row
    MyListBoxTag tag;
    int labelWidth = 0, valueWidth = 0;
    bool multiLine = false;
    CString displayLabel;
    const MyListBoxStyle* style = nullptr;
};

class MyListBox : public MyCellBox {
public:
    MyListBox();

    // Creates the list window inside the bounds on the anchors' rectangle; returns the list width.
    int Create(int left, int right, int top, int bottom, int xAnchor, int xAltAnchor, int yAnchor, int yAltAnchor,
               CWnd* parent, CWnd* owner, UINT id, int creationFlag = 0);
    using MyCellBox::Create;
    void SetPlacement(int left, int right, int top, int bottom, int xAnchor, int xAltAnchor, int yAnchor,
                      int yAltAnchor);
    void SetPlacementNoFit(int left, int right, int top, int bottom, int xAnchor, int xAltAnchor, int yAnchor,
                           int yAltAnchor);
    void CopyPlacement(const MyListBox& other);
    void FitWindow(bool keepHeight);
    void FollowRightEdge(MyCellBox& other);
    CRect GetAreaBelow() const;
    CRect GetAreaRight() const;
    void SetFonts(CFont* labelFont, CFont* boldLabelFont);
    void SetFixedLabelWidth(int width) { style_.fixedLabelWidth = width; }
    const MyListBoxStyle& Style() const { return style_; }

    MyListBoxCell* AddRow(const CString& label, const CString& value, unsigned id, void* target, const void* data,
                          int dataLength, const CString& marker, const CString& note, int kind, bool enabled,
                          const CString& rightText, const CString& suffix, const MyListBoxTag& tag);
    MyListBoxCell* AddItem(const CString& label, unsigned id, bool enabled = true);

    MyListBoxCell* Row(int index) const { return dynamic_cast<MyListBoxCell*>(GetCell(index)); }
    CString GetRowValueText(int index) const;
    void* GetRowTarget(int index) const;
    int GetRowDataLength(int index) const;
    const unsigned char* GetRowData(int index) const;
    MyListBoxTag GetRowTag(int index) const;
    CString GetSelectedValueText() const { return GetRowValueText(GetSelectedIndex()); }
    void* GetSelectedTarget() const { return GetRowTarget(GetSelectedIndex()); }
    int GetSelectedDataLength() const { return GetRowDataLength(GetSelectedIndex()); }
    const unsigned char* GetSelectedData() const { return GetRowData(GetSelectedIndex()); }
    MyListBoxTag GetSelectedTag() const { return GetRowTag(GetSelectedIndex()); }
    void CopySelectedData(void* destination, size_t capacity) const;
    void SetRowRightText(const CString& label, const CString& text);

    // The placement.
    int leftBound = 0, rightBound = 0, topBound = 0, bottomBound = 0;
    int xAnchor = 0, xAltAnchor = 0, yAnchor = 0, yAltAnchor = 0;
    // On the large display a list that stands alone over the screen (nothing beside it) takes
    // the whole width of its bounds: narrowed to its rows it left the rest of the screen empty.
    bool fillBoundsWidth = false;

    void OnLayout() override;

private:
    int NarrowestWidth() const;
    MyListBoxStyle style_;
};
