#include "gui/graphs/graph_record.h"

#include <cmath>

#include "core/buffers/recording_buffer.h"
#include "gui/framework/ui_theme.h"
#include "platform/format/duration_text.h"
#include "platform/localisation/text_sections.h"

CGraphRecord::CGraphRecord() { heightClass = 0; }

CGraphRecord::~CGraphRecord() = default;

void CGraphRecord::UpdateTextsFromData() {
    CGraph::UpdateTextsFromData();
    planned_.Empty();
    if (buffer_ == nullptr) return;
    // In double: the single-precision product the writer limits with falls a
    // second short of round lengths (30 min would read "00:29:59").
    const double minutes = buffer_->GetDefinition().params.record.tacho.recordLength;
    const double ticks = std::round(minutes * 600000000.0);
    if (!std::isfinite(ticks) || std::fabs(ticks) > 9.2e18) return;
    if (static_cast<std::int64_t>(ticks) != 0) planned_ = format_duration(static_cast<std::int64_t>(ticks));
}

CString CGraphRecord::TimeText() const {
    const auto* record = dynamic_cast<const k2210::DataBufferRecord*>(buffer_);
    CString text = format_duration(record != nullptr ? record->recordedAmount : 0);
    if (!planned_.IsEmpty()) text = text + L" / " + planned_;
    return text;
}

void CGraphRecord::DrawCurves() {
    CFont* old = m_memDC.SelectObject(&theme::fontLarge);
    mainWindow_.DrawCentredText(m_memDC, TimeText());
    m_memDC.SelectObject(old);
    const auto* record = dynamic_cast<const k2210::DataBufferRecord*>(buffer_);
    if (record != nullptr && record->startByte != 0) {
        m_memDC.SetTextColor(textColour_);
        mainWindow_.DrawLabelRight(m_memDC, k2210::device_msg_texts().WaitingTrig, 0);
    }
    DrawStatusLine(mainWindow_);
}
