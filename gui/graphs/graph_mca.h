// CGraphMca: the verdict of a motor current signature analysis as a panel of
// display widgets, no curve: the four fault-group level bars (rotor, stator,
// eccentricity, power quality) in the corners, the read-out table of line
// frequency, synchronous and rotor speed, slip and distortion, the phasor
// diagram of the three phase currents, the three RMS currents in a row and
// the condition in words below. Everything shown is read from the buffer's
// result block at drawing time. No properties, no navigation.
//
// Data type 32. Line frequency reads in the speed unit, synchronous and rotor speed
// and slip in the frequency unit (as the detection asks for them); slip percentage
// and distortion read "-" without a usable value; with one phase the other two
// currents show no value; the condition in words only when the plot is high
// enough. GetPreferredHeight and PlaceAtBottom size it for the result window
// (lower bars and values on a small screen, so the spectrum above keeps half the
// window) by the class-0 height handed over with SetClassZeroHeight.
#pragma once

#include <array>
#include <cstdint>

#include "gui/graphs/display_widgets.h"
#include "gui/graphs/graph.h"

class CGraphMca : public CGraph {
public:
    // Level bytes from which a group's warning and danger texts apply.
    static constexpr int kWarningLevel = 85;
    static constexpr int kDangerLevel = 170;
    enum Group { Rotor, Stator, Eccentricity, PowerQuality, kGroups };

    // What one record's result block holds, decoded.
    struct Values {
        std::array<std::uint8_t, kGroups> levels{};
        std::array<float, 3> rms{};
        std::array<float, 3> angle{};  // phase 1 to 2, 2 to 3, 3 to 1 (degrees)
        float lineFrequency = 0.0f, synchronousSpeed = 0.0f, rotorSpeed = 0.0f, slip = 0.0f;  // Hz
    };
    static Values Decode(const std::uint8_t* block);

    struct ReadoutRow {
        CString label, value, unit;
    };

    CGraphMca();
    ~CGraphMca() override;

    bool HasProperties() const override { return false; }
    void LayoutKind(int titleHeight, int left, int right, int top, int bottom, int titleHeight2) override;
    void UpdateKindState() override;
    void UpdateTextsFromData() override;
    void UpdateAfterData() override;
    void DrawCurves() override;
    // With data, or always while unframed (the module's result window shows it before the first result).
    bool HasData() const override;

    // The height the motor-current result window gives the graph: four condition lines and the
    // values row with the bars above it.
    int GetPreferredHeight() const;
    // The standard height of graph class 0 that sizes the values row and the bars; the screen's
    // value is handed over by whoever places the graph.
    void SetClassZeroHeight(int height) { classZeroHeight_ = standardClassZeroHeight_ = height; }
    int ClassZeroHeight() const { return classZeroHeight_; }
    // As the result window places it: at the bottom of `client` (in its parent's coordinates) with
    // its preferred height under the title and inside the frame; where that would leave the view
    // above less than half of the client area, the values row and the bars are made lower (not
    // below three text lines) until it does not. Returns the graph's top.
    int PlaceAtBottom(const CRect& client);

    // The condition in words for the four level bytes: each group's danger text (170 and up) or
    // warning text (85 and up) on a line of its own, or the good-condition text.
    static CString ConditionText(const std::array<std::uint8_t, kGroups>& levels);
    // A frequency in hertz in a display unit: two decimals for a factor of exactly 1, else whole
    // numbers of the converted value; "-" for a value that is not finite.
    static CString UnitValueText(double hz, double factor);
    // The slip as a percentage of the synchronous speed with two decimals; "-" when the
    // synchronous speed is not above 0 or the percentage is not a number above 0.
    static CString SlipPercentText(double slip, double synchronous);

    // --- state the tests read (as last laid out or drawn)
    int PhaseCount() const { return phaseCount_; }
    bool ConditionShown() const { return conditionShown_; }
    const CString& ShownCondition() const { return shownCondition_; }
    const std::array<ReadoutRow, 6>& Readout() const { return readout_; }
    bool ReadoutDrawn() const { return readoutDrawn_; }
    bool PhasorsDrawn() const { return phasorsDrawn_; }
    const DisplayIconBars& Bars(int group) const { return bars_[static_cast<std::size_t>(group)]; }
    const DisplayValue& PhaseCurrent(int i) const { return phaseCurrents_[static_cast<std::size_t>(i)]; }
    const DisplayPhasorDiagram& Phasors() const { return phasorDiagram_; }
    const DisplayText& Condition() const { return conditionText_; }
    COLORREF PhaseColour(int i) const { return phaseColours_[static_cast<std::size_t>(i)]; }
    CPoint ReadoutOrigin() const { return CPoint(readoutLeft_, readoutTop_); }
    CSize ReadoutCell() const { return CSize(readoutValueWidth_, readoutLineHeight_); }

private:
    void BuildReadout(const Values& v);
    void DrawReadout();

    // rotor, stator, eccentricity, power quality
    std::array<DisplayIconBars, kGroups> bars_;
    DisplayPhasorDiagram phasorDiagram_;
    std::array<DisplayValue, 3> phaseCurrents_;
    DisplayText conditionText_;
    int readoutLeft_ = 0, readoutTop_ = 0;
    int readoutValueWidth_ = 0, readoutLineHeight_ = 0;
    int readoutSpaceWidth_ = 0, readoutSpaceHeight_ = 0;
    CFont* readoutFont_ = nullptr;         // not owned
    CFont* readoutMeasureFont_ = nullptr;  // not owned
    bool conditionShown_ = false;
    int phaseCount_ = 3;
    int classZeroHeight_;
    int standardClassZeroHeight_;  // as handed over; PlaceAtBottom may use less
    std::array<COLORREF, 3> phaseColours_{};
    std::array<ReadoutRow, 6> readout_;
    bool readoutDrawn_ = false, phasorsDrawn_ = false;
    CString shownCondition_;
};
