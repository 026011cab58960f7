// AcPointDialog: the settings of one AC measuring point on the parameter-list
// screen: the sensor on the channel (wired: ICP, sensitivity and unit;
// wireless: serial number and axis), its name with the stored sensors, its
// mounting position and DC gap channel, the ISO machine class and the rolling
// bearing. The same dialog edits one of the three groups of every AC channel
// at once ("All AC", "All Bearings", "All ISO"): the owner hands it a row-state
// list filled by the channel table, mixed rows show four blanks and only the
// rows changed here are copied to every channel afterwards
// (`run_all_ac_sensor_dialog` and its two siblings do the whole sequence).
//
// The dialog edits copies and writes only two files of its own, at once, so
// that they survive Cancel: the stored sensors ("sensors.json", on Save and
// Delete of the name list) and the known wireless serial numbers ("nodra.json",
// whenever that list changes, also when it becomes empty).
//
// A voltage unit sets the sensitivity to its millivolts; a wireless serial is
// removed with Del on the list; the position list shows the sensor-angle picture;
// the bearing is searched through set_bearing_search, typed as user geometry in
// the length unit, none, or one of the recent ones (RecentBearings, the channel
// table's list of ten). CanClose asks about ICP on a non-acceleration unit and
// about an undefined serial. Its pictures: app/shots/ac_point_dialog_shots.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/records/bearing.h"
#include "core/sensors/sensor.h"
#include "gui/framework/param_list_screen.h"
#include "platform/settings/board_table.h"

class HelperWindow;
class SensorHelperWindow;

// Runs the bearing search on the record; true when a bearing was chosen (the
// record then holds it). The bearing search dialog installs itself here at
// start-up; without one, "database" does nothing.
using BearingSearchRunner = std::function<bool(k2210::BearingGeometry& bearing)>;
void set_bearing_search(BearingSearchRunner runner);
bool bearing_search_installed();

// The channel table's recently used bearings (Instrument::recentBearings,
// oldest first, at most Instrument::kRecentBearingsCapacity).
class RecentBearings {
public:
    explicit RecentBearings(std::vector<k2210::BearingData>& list) : list_(list) {}
    // An equal entry moves to the newest place; otherwise the oldest is dropped
    // when the list is full and a copy is appended as the newest.
    void Add(const k2210::BearingData& record);

private:
    std::vector<k2210::BearingData>& list_;
};

class AcPointDialog : public ModalParamDlg {
public:
    // Row identifiers, shared with the channel table's comparison and copying.
    enum : unsigned {
        kUnitRow = 28,
        kKindRow = 64,
        kSerialRow = 65,
        kAxisRow = 66,
        kNameRow = 67,
        kIcpRow = 70,
        kSensitivityRow = 71,
        kPositionRow = 73,
        kGapChannelRow = 77,
        kIsoGroupRow = 92,
        kIsoFoundationRow = 93,
        kBearingRow = 94,
        kRaceRow = 95,
        kBallCountRow = 96,
        kBallDiameterRow = 97,
        kPitchDiameterRow = 98,
        kContactAngleRow = 99,
    };
    // The size of the row-state list the owner hands over in the "All" modes.
    static constexpr int kStateRows = 201;
    // The name list's commands (their entry ids).
    static constexpr unsigned kNameSave = static_cast<unsigned>(-2), kNameDelete = static_cast<unsigned>(-1);
    // The bearing row's choices: the search, a user geometry, none, then the recent ones.
    static constexpr std::int32_t kBearingDatabase = 0, kBearingUser = 1, kBearingNone = 2, kBearingRecent = 3;

    // The sensor-angle picture comes from the program's picture folder, or from
    // the folder given (shots).
    AcPointDialog();
    explicit AcPointDialog(std::wstring pictureFolder);
    ~AcPointDialog() override;

    // Each copies the records in, chooses the groups and prepares the side
    // windows, the length factor and the stored sensors.
    void SetSensor(const k2210::Sensor& sensor);  // every AC channel's sensor
    void SetPoint(const k2210::Sensor& sensor, const k2210::BearingGeometry& bearing, const MachineSettings& iso);
    void SetBearing(const k2210::BearingGeometry& bearing);  // every AC channel's bearing
    void SetIso(const MachineSettings& iso);                 // every AC channel's ISO class

    const k2210::Sensor& GetSensor() const { return sensor_; }
    const k2210::BearingGeometry& GetBearing() const { return bearing_; }
    const MachineSettings& GetIso() const { return iso_; }

    const k2210::SensorList& StoredSensors() const { return sensorList_; }
    const std::vector<std::uint32_t>& KnownSerials() const { return serials_; }
    double LengthFactor() const { return lengthFactor_; }
    const SensorHelperWindow* PictureWindow() const { return picture_.get(); }
    const HelperWindow* HelpWindow() const { return help_.get(); }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    bool CanClose() override;
    int GetSubmenuBottom(unsigned rowId) override;
    void GetEditText(CString& out) override;
    int GetEditOption() override;
    bool HasDirectEdit(unsigned rowId) override;
    void OnSubmenuShown() override;
    void OnSubmenuClosed() override;
    void OnSubmenuSelectionChanged() override;
    void SelectCurrentInSubmenu(unsigned rowId) override;
    void OnSubmenuKey6() override;

private:
    void Prepare();
    void BuildSensorRows();
    void BuildIsoRows();
    void BuildBearingRows();
    void LoadSerials();
    void AddSerial(std::uint32_t serial);
    void SaveSerials();
    void SaveNamedSensor();
    void DeleteNamedSensor();
    void AskToLoadStored();
    bool Mixed(unsigned rowId) const { return stateList != nullptr && stateList->IsMixed(static_cast<int>(rowId)); }
    bool SelectedIsStoredSerial() const;
    CString NameText() const;
    template <class T>
    MyListBoxCell* AddBound(const CString& caption, const CString& value, unsigned id, T* field);

    k2210::Sensor sensor_;
    MachineSettings iso_;
    k2210::BearingGeometry bearing_;
    k2210::SensorList sensorList_;
    bool serialsLoaded_ = false;
    std::vector<std::uint32_t> serials_;
    bool multi_ = false, sensorGroup_ = false, bearingGroup_ = false, isoGroup_ = false;
    std::wstring pictureFolder_;
    std::unique_ptr<SensorHelperWindow> picture_;
    std::unique_ptr<HelperWindow> help_;
    double lengthFactor_ = 1.0;
    double inverseLengthFactor_ = 1.0;
    std::int32_t bearingState_ = k2210::BearingNone;
    // A row whose typed value was refused, with its state before the entry.
    std::pair<int, std::int32_t> refusedRow_{-1, 0};
};

// The owner's sequences of the three "All" modes: the channel table compares
// every AC channel into a row-state list, the dialog edits the first channel's
// record and, after OK, the rows changed in it are copied into every channel
// and saved. True after OK.
// Without `save` the changed sensors go into the table only (the caller decides, e.g. not while
// a recording plays).
bool run_all_ac_sensor_dialog(bool save = true);
bool run_all_bearings_dialog();
bool run_all_iso_dialog();
