// smart::SelectEntry: an entry whose value is picked from a list of items the
// owner holds (a static table, usually); a click opens the select dialog with
// the current value's row preselected. smart::UnitEntry picks a physical
// unit: it shows the unit's symbol and lists "name [symbol]". With the marker
// on, a small chevron right of the text tells that a list opens.
#pragma once

#include <algorithm>

#include "core/units/unit.h"
#include "gui/dialogs/dlg_select.h"
#include "gui/framework/text_fitting.h"
#include "gui/widgets/smart_display.h"
#include "services/ui/pictures.h"

namespace smart {

template <class T>
class SelectEntry : public Entry {
public:
    using TextFunction = CString (*)(const T&);

    // Takes a copy of the item; the shown text becomes valueText of it (when there is one).
    void SetValue(const T& item) {
        value = item;
        hasValue = true;
        if (valueText) SetText(valueText(value), true);
    }
    void SetItems(const T* first, int n) {
        items = first;
        count = n;
        Repaint();
    }

    bool Edit() override {
        if (!items || count <= 0) return false;
        const TextFunction rowText = listText ? listText : valueText;
        DlgSelectValue<const T*, TextFunction> dlg(editText, items, items + count, rowText, false);
        dlg.selectedIndex = hasValue ? IndexOf(value) : 0;
        if (dlg.RunModal() != 1) return false;
        const int row = dlg.selectedIndex;
        if (row < 0 || row >= count) return false;  // nothing chosen: the value stays
        SetValue(items[row]);
        return true;
    }

    // The first row holding the value, -1 for none.
    int IndexOf(const T& v) const {
        if (!items) return -1;
        for (int i = 0; i < count; ++i)
            if (items[i] == v) return i;
        return -1;
    }

    CRect GetInnerRect() const override {
        CRect r = Display::GetInnerRect();
        if (HasMarker()) {
            const int h = r.Height();
            r.right = std::max(r.left, r.right - (h / 2 + h / 4));
        }
        return r;
    }

    void DrawContent(CDC& dc) override {
        if (!HasMarker()) return;
        const CRect r = GetInnerRect();
        const int h = r.Height();
        // A text wider than the rectangle is cut at its edge; the marker stays in the room kept for it.
        const int textWidth = std::min(static_cast<int>(measure_text(dc, text).cx), r.Width());
        // Right after the text's end, wherever the style aligns the text.
        const int textEnd = (style.format & DT_RIGHT)    ? r.right
                            : (style.format & DT_CENTER) ? r.left + (r.Width() + textWidth) / 2
                                                         : r.left + textWidth;
        const int x0 = textEnd + h / 4;
        const int x1 = x0 + h / 2;
        const int a = (x1 - x0) / 2;
        const int cx = (x0 + x1) / 2, cy = r.top + h / 2;
        const POINT tip{cx, cy + (x1 - x0) / 4};
        const COLORREF colour = dc.GetTextColor();
        utils::draw_line(dc, colour, 255, 1.0f, POINT{tip.x - a, tip.y - a}, tip);
        utils::draw_line(dc, colour, 255, 1.0f, tip, POINT{tip.x + a, tip.y - a});
    }

    T value{};
    bool hasValue = false;
    bool showMarker = false;
    const T* items = nullptr;  // not owned
    int count = 0;
    TextFunction valueText = nullptr;  // the shown text; none leaves the text alone
    TextFunction listText = nullptr;   // the rows; none: valueText

protected:
    bool HasMarker() const { return showMarker && items && count > 0; }
};

// The symbol of a unit, empty for the empty unit.
CString unit_entry_value_text(const k2210::Unit& unit);
// "%s [%s]" of the unit's full name and its symbol; the symbol alone without a full name.
CString unit_entry_list_text(const k2210::Unit& unit);

class UnitEntry : public SelectEntry<k2210::Unit> {
public:
    UnitEntry();
};

}  // namespace smart
