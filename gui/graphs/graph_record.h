// CGraphRecord: a running recording has no curve to show, only its elapsed
// time against the planned length, and a notice while it waits for its
// trigger. It uses the base's main signal window only for its rectangles.
#pragma once

#include "gui/graphs/graph.h"

class CGraphRecord : public CGraph {
public:
    CGraphRecord();
    ~CGraphRecord() override;

    void LayoutKind(int, int, int, int, int, int) override {}
    void UpdateKindState() override { UpdateStatusText(); }
    void UpdateTextsFromData() override;
    void UpdateAfterData() override {}
    void DrawCurves() override;
    // Nothing waits for a first result: the time is the picture from the start.
    bool HasData() const override { return true; }
    bool HasProgress() const override { return true; }

    const CString& PlannedText() const { return planned_; }
    // The centred time text: recorded, or "recorded / planned".
    CString TimeText() const;

private:
    CString planned_;
};
