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

// The unit table is k2210::calibration_units() (core/units/calibration_units.h).
// k2210::convert_units with the outputs set to factor 1 and order 0 when the
// units do not relate (a unit is unknown or the families differ).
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
