#include "gui/graphs/graph_binary.h"

#include <cfloat>

CGraphBinary::CGraphBinary() = default;

CGraphBinary::~CGraphBinary() = default;

void CGraphBinary::UpdateKindState() {
    if (HasData()) {
        UpdateSpeedText();
        UpdateStatusText();
    } else {
        speedText_.Empty();
        statusText_.Empty();
    }
}

void CGraphBinary::UpdateValueText() { ReadoutBinary(); }

void CGraphBinary::DrawCurves() {
    UpdateValueText();
    const bool averaging = buffer_ != nullptr && buffer_->GetDefinition().HasAveraging();
    mainWindow_.DrawValueOverlaySimple(m_memDC, readout2_, &valueTable_, DBL_MAX, DBL_MAX, true, averaging);
    DrawStatusLine(mainWindow_);
}
