// CSensorDCDialog: the sensor of one DC input on the parameter-list screen:
// sensitivity, offset, unit, name and mounting position. It edits a copy; the
// owner stores it after OK (`run_dc_sensor_dialog` does the whole sequence).
// The name row offers the user's stored sensors ("sensors.json"): picking one
// loads its values, "save" and "delete" change the file at once, so those
// changes survive a cancelled dialog. While the position list is open the
// sensor-angle picture shows in the display area's bottom-right corner.
//
// Sensitivity and offset are in mV or mA, the electrical units fixing both;
// typing a name asks; the position is wrapped into (-180, 180].
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/sensors/sensor.h"
#include "gui/framework/param_list_screen.h"
#include "services/ui/sensor_name_choices.h"

class SensorHelperWindow;

class CSensorDCDialog : public ModalParamDlg {
public:
    // Row identifiers.
    enum : unsigned {
        kUnitRow = 28,
        kNameRow = 67,
        kSensitivityRow = 71,
        kOffsetRow = 72,
        kPositionRow = 73,
    };
    // The name list's entries beyond a name (2) and "user" (1).
    static constexpr unsigned kSaveEntry = 3, kDeleteEntry = 4;

    CSensorDCDialog();
    ~CSensorDCDialog() override;

    // The folder of the sensor-angle picture (before SetData; empty: the program's).
    std::wstring pictureFolder;

    // Copies the sensor; without the position row when hidePosition is not 0; view only
    // shows the rows and takes nothing. Not view only (and with the position row): the
    // angle picture is made, hidden. Then the stored sensors are read; a read error is
    // shown and the dialog goes on with what was read.
    void SetData(const k2210::DcSensor& sensor, int hidePosition, bool viewOnly);
    const k2210::DcSensor& GetSensor() const { return sensor_; }
    const k2210::SensorList& Library() const { return library_; }
    SensorHelperWindow* HelperWindow() const { return helperWindow_.get(); }

    // --- the hooks of the parameter list
    void BuildRows() override;
    void BuildSubmenu(unsigned rowId) override;
    void ApplyEditedValue(const CString& text, unsigned rowId) override;
    void ApplySubmenuChoice() override;
    void GetEditText(CString& out) override;
    int GetEditOption() override;
    int GetEditMode() override;
    bool HasDirectEdit(unsigned rowId) override { return rowId == kNameRow; }
    void OnSubmenuShown() override;
    void OnSubmenuClosed() override;
    void SelectCurrentInSubmenu(unsigned rowId) override;

private:
    CString ElectricalSymbol() const;
    // The stored sensor of the present name, or null.
    const k2210::SensorView* StoredOfName() const;
    void LoadStored(const k2210::SensorView& view);
    void SaveToLibrary();
    void DeleteFromLibrary();

    k2210::DcSensor sensor_;
    k2210::SensorList library_;
    std::vector<SensorNameChoice> nameChoices_;
    std::unique_ptr<SensorHelperWindow> helperWindow_;
    int hidePosition_ = 0;
    bool currentInput_ = false;
};

// The owner's sequence for DC channel `dcChannel`: edits its sensor and, after OK, stores
// it; when it changed, a playback board shows that the record stays as it is, otherwise
// the channel's sensor settings are saved. True after OK (the screen's hook runs then).
bool run_dc_sensor_dialog(int dcChannel);
