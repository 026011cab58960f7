// The modal selection dialog: a caption over a plain list; the result is the
// index of the chosen row. DlgSelect is the base (a subclass fills the list),
// DlgSelectValue fills it from a range of values and a text function, with
// an optional last row "Manual Entry". Up and Down move, Enter (or a double
// click) takes the row, Escape cancels; RunModal gives 1 or 2.
#pragma once

#include <memory>
#include <type_traits>

#include "gui/framework/my_dialog.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/static_display.h"
#include "host/cstring.h"
#include "platform/localisation/text_sections.h"

class DlgSelect : public MyDialog {
public:
    static constexpr UINT kListId = 100;

    explicit DlgSelect(const CString& caption);
    ~DlgSelect() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // Before the run: the row to preselect (none when outside the list). After a run that ended
    // with 1: the chosen row, -1 when none was selected.
    int selectedIndex = 0;
    // Three quarters of the work area's height instead of shrinking around the list.
    bool largeLayout = false;
    CString caption;
    // A busy notice the opening closes once the list is filled (set by PrepareOpen).
    std::unique_ptr<NotifyWndScope> busy;
    MyStaticDisplay captionLabel;
    MySelectDlg list;

protected:
    // Runs first in the opening; nothing here.
    virtual void PrepareOpen() {}
    virtual void FillList() = 0;

    bool OnInitDialog() override;
    // The list's current row becomes the result.
    void OnOK() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void SetKeys();
};

// One row per value of [first, end) with the formatter's text, and "Manual Entry" last when asked;
// the result index of that row equals the number of values.
template <class Iterator, class Formatter>
class DlgSelectValue : public DlgSelect {
public:
    DlgSelectValue(const CString& caption, Iterator first, Iterator end, Formatter formatter, bool manualEntry)
        : DlgSelect(caption), first_(first), end_(end), formatter_(formatter), manualEntry_(manualEntry) {}

protected:
    void FillList() override {
        unsigned id = 0;
        for (Iterator it = first_; it != end_; ++it) list.AddItem(RowText(*it), id++);
        if (manualEntry_) list.AddItem(k2210::common_texts().ManualEntry, id);
    }

private:
    template <class V>
    CString RowText(const V& value) {
        if constexpr (std::is_pointer_v<Formatter>) {
            if (!formatter_) return CString();
        }
        return formatter_(value);
    }

    Iterator first_, end_;
    Formatter formatter_;
    bool manualEntry_;
};
