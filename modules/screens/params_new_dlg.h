// ParamsNewDlg: the parameter-list screen over typed measurement parameters
// (`k2210::Param`). Every active parameter and sub-parameter is one row; a row
// opens the parameter's allowed values, a user value opens the text entry, and
// the parameter itself checks what was chosen or typed. The rows are rebuilt
// from the parameters after every change, so they show what the parameters
// actually hold. The subclasses only say which parameters are shown:
// - MeasParamsDlg: the parameter set of one measurement definition;
// - RecordParamsDlg: the recorder's settings;
// - ParamsNewDlgTemplate<InstrumentGlobalGraphProperties>: the instrument-wide
//   spectrum display defaults (settings item "Graph Properties").
// The parameters are bound to the dialog's own copy of the data: the opener
// reads the copy back only after a true RunModal.
#pragma once

#include <map>
#include <memory>

#include "core/defs/definition.h"
#include "core/defs/params_conditions.h"
#include "core/defs/record_parts.h"
#include "core/params/param.h"
#include "core/records/meas_record.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/board_table.h"
#include "platform/settings/graph_properties_globals.h"

class Screen;

class ParamsNewDlg : public ModalParamDlg {
public:
    // The parameters the rows show, in row order; each subclass says which.
    virtual k2210::ParamList GetParams() = 0;

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    void GetEditCaption(CString& out) override;
    int GetEditOption() override;
    bool HasDirectEdit(unsigned rowId) override;
    void SelectCurrentInSubmenu(unsigned rowId) override;

    // The parameter of a row id; null where the id has none.
    k2210::ParamPtr ParamOfRow(unsigned rowId) const;

protected:
    // Claims the id for the parameter; only an active parameter shows a row, so
    // an inactive one uses up its id without a row.
    void AddParamRow(unsigned rowId, const k2210::ParamPtr& param, bool indented);
    k2210::ParamPtr GetSelectedParam() const;
    // The allowed value of the open list's selected entry; null without a list.
    k2210::VariablePtr GetChosenValue() const;

private:
    std::map<unsigned, k2210::ParamPtr> rowParams_;
    k2210::VariableList allowed_;  // those of the row whose list was opened last
};

// The parameters of one measurement definition (the record's definition is
// the one edited).
class MeasParamsDlg : public ParamsNewDlg {
public:
    MeasParamsDlg();

    // Takes a copy of the record and the instrument's measurement setup (mode 3
    // for the octave module); with `bindResultFlag` the set's "all channels"
    // switch writes the dialog's result flag. Unless `skipBoardRefresh` the
    // boards' working copies are refreshed first.
    void Init(const k2210::MeasRecord& record, bool viewOnly, bool bindResultFlag, bool octave,
              bool skipBoardRefresh);
    // The edited record, and the result flag when asked for.
    void GetResult(k2210::MeasRecord& out, bool* flagOut) const;
    const k2210::MeasRecord& GetRecord() const { return record_; }
    // The set leaves out its data-type parameter (the Pelto screen's fixed type).
    void SetConditionFlag0() { conditions_->type_fixed = 1; }
    // The set leaves out its all-channels and channel parameters.
    void SetConditionFlag1() { conditions_->hide_channels = true; }

    k2210::ParamList GetParams() override;

    const k2210::DataCellTypeParam::ParamsConditions& Conditions() const { return *conditions_; }
    // The board entry of the edited definition, as the last GetParams found it.
    const BoardEntry* BoardInfo() const { return board_; }

private:
    k2210::MeasRecord record_;
    bool resultFlag_ = false;
    std::shared_ptr<k2210::DataCellTypeParam::ParamsConditions> conditions_;
    const BoardEntry* board_ = nullptr;
};

// The text the data-type row of a measurement shows under its value: what the
// definition's board plays (live input, the record, the demo or generator
// profile, ...).
CString board_description(const BoardEntry& board, bool spectrum);

// The recorder's settings: the recording rate, group, inputs, length, start,
// trigger and pretrigger over copies of its two records.
class RecordParamsDlg : public ParamsNewDlg {
public:
    // Copies both records and takes the instrument's measurement setup, which
    // gives the inputs, the storage hook and the channel ranges.
    void Init(const k2210::raw::RecordSettings& settings, const k2210::raw::RecordFormat& format);
    const k2210::raw::RecordSettings& GetRecordSettings() const { return settings_; }
    const k2210::raw::RecordFormat& GetChannelSettings() const { return format_; }

    k2210::ParamList GetParams() override;

private:
    k2210::raw::RecordSettings settings_;
    k2210::raw::RecordFormat format_;
    std::shared_ptr<k2210::DataCellTypeParam::ParamsConditions> conditions_ =
        std::make_shared<k2210::DataCellTypeParam::ParamsConditions>();
};

template <class Properties>
class ParamsNewDlgTemplate;

// The instrument-wide spectrum display defaults, on a copy.
template <>
class ParamsNewDlgTemplate<InstrumentGlobalGraphProperties> : public ParamsNewDlg {
public:
    explicit ParamsNewDlgTemplate(const InstrumentGlobalGraphProperties& properties) : properties(properties) {}

    // Detection, the two axis scalings, the peaks list, graph lines and the
    // harmonic, sideband and periodic cursor lines, one per field.
    k2210::ParamList GetParams() override;

    InstrumentGlobalGraphProperties properties;

private:
    bool usePeaksList_ = false;  // the byte field as the switch edits it
};

// Settings item "Graph Properties": the dialog on a copy of the instrument-wide
// properties; OK puts the copy in place, saves section "SPEC SETTINGS" and
// tells the screen. True when it ended with OK.
bool run_spec_display_settings(Screen& screen);
