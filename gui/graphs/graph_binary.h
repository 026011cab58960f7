// CGraphBinary: the state of a binary input as one large "0" or "1" in the
// graph's value field. No curve, no properties, no navigation.
#pragma once

#include "gui/graphs/graph.h"

class CGraphBinary : public CGraph {
public:
    CGraphBinary();
    ~CGraphBinary() override;

    bool HasProperties() const override { return false; }
    void LayoutKind(int, int, int, int, int, int) override {}
    void UpdateKindState() override;
    void UpdateAfterData() override {}
    void DrawCurves() override;
    // Read-out line 2 from the buffer's state byte.
    virtual void UpdateValueText();
};
