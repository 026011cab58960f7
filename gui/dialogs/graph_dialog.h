// CGraphDialog: one measurement definition on the parameter-list screen. It
// shows a row per parameter the definition's data type has, offers the
// allowed values of each row, takes typed numbers in the unit of their
// quantity, and checks every change against the measurement limits before it
// replaces the committed definition. A rejected change is dropped: every
// rebuild starts from the committed copy again, so the rows always show what
// would be handed back. Nothing reaches the owner before OK (`GetResult`).
//
// RecSettingsDlgHelper is its base for the rows of a record definition (the
// recording settings: rate, group, inputs, time, start, amplitude trigger,
// pretrigger) and their lists.
//
// After a choice the couplings run (channels kept distinct, order-spectrum lines
// and highest order, sampling frequency and fmax, resolution). A refused change
// shows "Error" with the first problem ("Record Error" for a recording). The
// recently used fixed frequencies are saved in "PHASE SHIFT FREQUENCIES". Its
// pictures: app/shots/graph_dialog_shots.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "core/defs/definition.h"
#include "core/params/meas_limits.h"
#include "core/records/meas_record.h"
#include "gui/framework/param_list_screen.h"

class RecSettingsDlgHelper : public ModalParamDlg {
public:
    // The recording rows.
    enum : unsigned {
        kRecSamplingRow = 104,
        kRecGroupRow = 105,
        kRecAcRow = 106,
        kRecDcRow = 107,
        kRecSpeedRow = 108,
        kRecTimeRow = 110,
        kRecStartRow = 111,
        kRecLevelRow = 112,
        kRecTriggerChannelRow = 113,
        kRecPretrigRow = 114,
    };
    // Only the trigger level is typed without a list.
    bool HasDirectEdit(unsigned rowId) override { return rowId == kRecLevelRow; }

protected:
    // The list of a recording row of the definition (the open submenu takes it).
    void FillRecordChoices(unsigned rowId, const k2210::DataCellTypeParam& definition);
};

class CGraphDialog : public RecSettingsDlgHelper {
public:
    // Rows that are not parameters of the definition itself.
    static constexpr unsigned kAllChannelsRow = 10, kManualEntryRow = 41;

    CGraphDialog();
    ~CGraphDialog() override;

    // Takes the record to edit (a copy), the limits table (not owned, may be
    // null), the view-only mode and the two option flags; unless
    // `skipBoardRefresh`, the boards' working copies are refreshed first.
    void Init(const k2210::MeasRecord& record, const k2210::MeasLimits* limits, bool viewOnly,
              bool allowAllChannels, bool octaveMode, bool skipBoardRefresh);
    // The committed record; the all-channels choice when it was offered.
    void GetResult(k2210::MeasRecord& out, bool* allChannelsOut = nullptr) const;
    const k2210::MeasRecord& Committed() const { return record; }

    bool hideTypeRow = false;
    bool hideChannelRows = false;
    bool allowAllChannels = false;
    bool octaveMode = false;

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    int GetEditOption() override;
    bool HasDirectEdit(unsigned rowId) override;
    void SelectCurrentInSubmenu(unsigned rowId) override;

    // The final check: the working copy replaces the committed one when the
    // instrument's parameter check passes; else "Error" shows the first problem.
    bool Commit();
    // A changed channel row never ends equal to another channel of the definition.
    void KeepChannelsDistinct(unsigned rowId);
    // The resolution that follows a changed orders record, order or frequency.
    void AdjustResolution(unsigned rowId);

    // The choices of a row: each value's bytes and text, "user" (identifier 1) last
    // where the row takes a typed value. Exposed for the tests and the list.
    struct Choice {
        CString text;
        std::vector<std::uint8_t> bytes;
        unsigned id = 2;
        bool enabled = true;
    };
    std::vector<Choice> ChoicesFor(unsigned rowId) const;

    // The recently used fixed frequencies: `hertz` moves to the end (or is
    // appended, the oldest dropping out at five) and the list is saved.
    static void RememberFixedFrequency(double hertz);

private:

    void PrepareRecord();
    void AddParamRow(unsigned id, void* field, int width, bool enabled, const CString& value = CString(),
                     const CString& note = CString(), const CString& caption = CString());
    void AddRecordRows();
    void AddWindowRows(bool second, bool enabled);
    void AddAveragingRows(bool enabled);
    CString TriggerInfo() const;
    CString ChannelName(std::uint8_t channel) const;
    CString RowNote(unsigned id) const;
    CString SamplingValueText() const;
    std::vector<k2210::Unit> UnitChoices() const;
    bool ApplyRecordText(const CString& text, unsigned rowId);
    // False, after the "Error" box naming the limit, when a typed motor value lies outside the limits.
    bool WithinMotorLimits(unsigned rowId);
    void ApplyTypeChange(std::int32_t type, bool mainType);
    void CouplingsAfterChoice(unsigned rowId, float fsBefore);

    k2210::MeasRecord record;
    k2210::MeasRecord working;
    const k2210::MeasLimits* limits = nullptr;
    bool allChannels = false;
    bool manualEntry = false;
};

// The data type whose rows a definition shows: the base type of a wrapper.
std::int32_t graph_dialog_row_type(const k2210::DataCellTypeParam& d);
