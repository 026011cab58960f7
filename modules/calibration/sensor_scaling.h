// The conversion of a board's samples (device unit) into the output unit of a
// sensor calibration: a factor from a small unit table, the number of
// integrations between the two units, and the sensor's sensitivity, either
// the single value of the settings or one looked up in a sensitivities file.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "host/cstring.h"
#include "modules/calibration/kp_settings.h"

struct KpUnitRow {
    const wchar_t* unit;
    const wchar_t* base;  // acceleration, velocity and displacement share "m/s2"
    double factor;        // the unit in its base
    std::int32_t order;   // integrations from acceleration: 0, -1 velocity, -2 displacement
};

// The ten rows, searched in order.
const std::vector<KpUnitRow>& kp_unit_table();

// The first row whose unit text equals `unit` exactly (case-sensitive).
bool find_kp_unit(const CString& unit, KpUnitRow& row);
// Texts are trimmed first; equal texts relate with factor 1 and order 0.
// False (factor 1, order 0) when a unit is unknown or the bases differ.
bool relate_units(const CString& sensor_unit, const CString& output_unit, double& factor, std::int32_t& order);
// (2 pi f) to the power -n.
double integration_gain(std::int32_t order, double frequency);

// Frequency -> amplitude -> sensitivity.
using SensitivityTable = std::map<double, std::map<double, double>>;

class KpSensorRelation {
public:
    // Builds the empty relation and computes it at once.
    KpSensorRelation(const KpSensorSettings& sensor, const CString& output_unit, double frequency, double amplitude);

    // Computes again; a file already loaded is not read again.
    void Compute(const KpSensorSettings& sensor, const CString& output_unit, double frequency, double amplitude);
    // Fills the table from the file; on failure sets the error text.
    bool ReadSensitivities(const CString& path);

    double factor = 1.0;           // device unit -> output unit, the sensitivity divided in
    std::int32_t order = 0;        // integrations
    CString error;                 // empty, or the text of the failure
    double frequency_key = 0;
    double amplitude_key = 0;
    double sensitivity = 0;
    bool from_table = false;
    CString sensor_unit;
    CString loaded_file;
    SensitivityTable table;
};
