// CGraphRecActual: the recorder module's live view while it records or waits:
// a header band with the speed, a band of DC input values and one strip per
// AC input with the newest block of samples, its range and unit. It reads the
// recording buffer's newest blocks; the owner refreshes it while it holds the
// buffer's lock.
//
// The header shows the "High speed" notice; a DC cell is (value - offset) /
// sensitivity, "-" in overload or for a sensitivity of 0 or not finite, "overload n
// …" listed; each AC strip has a symmetric readable range with ICP and overload
// notices; more than four inputs show "off".
#pragma once

#include <memory>
#include <vector>

#include "gui/framework/text_lines.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/signal_window.h"

namespace k2210 {
class DataBuffer;
}

class CGraphRecActual : public CWndDoubleBuffer {
public:
    // The AC and DC input counts are the instrument's (negative: from the settings).
    CGraphRecActual(k2210::DataBuffer* buffer, CWnd* parent, const RECT& rect, UINT id, int acCount = -1,
                    int dcCount = -1);
    ~CGraphRecActual() override;

    int AcCount() const { return acCount_; }
    int DcCount() const { return dcCount_; }
    const SignalWindowStatic& HeaderWindow() const { return header_; }
    const SignalWindowStatic& DcWindow() const { return dcWindow_; }
    const SignalWindowProporcional& AcWindow(int i) const { return ac_[static_cast<std::size_t>(i)]; }
    const TextLines& DcCell(int i) const { return dcCells_[static_cast<std::size_t>(i)]; }
    const TextLines& SpeedLines() const { return speedLines_; }
    const CString& AcCaption(int i) const { return captions_[static_cast<std::size_t>(i)]; }
    CDC& BackBuffer() { return m_memDC; }

protected:
    void OnSizeChanged(int cx, int cy) override;
    void Draw(CDC& dc) override;

private:
    void DrawNoData(CDC& dc);
    void DrawHeader(CDC& dc);
    void DrawDc(CDC& dc);
    void DrawAc(CDC& dc, int i);

    int acCount_ = 0, dcCount_ = 0;
    k2210::DataBuffer* buffer_ = nullptr;
    SignalWindowStatic header_, dcWindow_;
    std::unique_ptr<SignalWindowProporcional[]> ac_;
    std::vector<TextLines> dcCells_;
    TextLines speedLines_;
    std::vector<CString> captions_;
};
