#include "gui/dialogs/dlg_select_speed.h"

#include <algorithm>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/numeric_text.h"

CString SpeedToStr::operator()(const double& hertz) const {
    CString text = frequency != 0 ? format_frequency_value(hertz, precision, true)
                                  : format_speed_in_unit(hertz, precision, true);
    if (withUnit != 0)
        text += L" " + (frequency != 0 ? format_settings::frequency_symbol() : format_settings::speed_symbol());
    return text;
}

DlgSelectSpeed::DlgSelectSpeed(std::vector<double>::const_iterator first, std::vector<double>::const_iterator end,
                               std::int32_t precision, std::uint8_t withUnit, std::uint8_t frequency,
                               const CString& caption, k2210::DataBuffer* spectrum)
    : Base(caption, first, end, SpeedToStr{precision, withUnit, frequency}, true), spectrum_(spectrum) {
    largeLayout = true;
}

bool DlgSelectSpeed::OnInitDialog() {
    const bool focus = Base::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    CRect lr;
    list.GetWindowRect(&lr);
    ScreenToClient(&lr);
    // The list keeps what its rows need (at least a quarter of the dialog); the spectrum takes the rest.
    int rowsWidth = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        rowsWidth = std::max(rowsWidth, static_cast<int>(measure_text_with_font(theme::valueFont, list.GetCellText(i)).cx));
    }
    rowsWidth += 40;  // the row's margins and the scroll bar
    const int listWidth = std::clamp(rowsWidth, client.Width() / 4, client.Width() / 3);
    list.SetWindowPos(nullptr, lr.left, lr.top, listWidth, lr.Height(), SWP_NOZORDER);
    list.EnsureSelectionVisible();
    if (spectrum_ != nullptr) {
        // A picture to choose by: no number, progress or info text over it.
        graph.showNumber = false;
        graph.showProgress = false;
        graph.showInfoText = false;
        graph.showFrame = true;
        graph.SetPending();
        graph.AttachBuffer(this, spectrum_);
        const CRect area(lr.left + listWidth + 3, lr.top, client.right - 8, client.bottom - 8);
        graph.SetGraphNumber(0, area);
        graph.SetActiveSelected(true, false);
        graph.Refresh();
    }
    list.SetFocus();
    return focus;
}
