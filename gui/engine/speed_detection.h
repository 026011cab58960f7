// Speed and line-frequency detection: some measurements cannot run without
// the machine's rotational speed or the motor's supply line frequency (a
// motor-current measurement whose definition holds neither, a Pelto
// analysis). Before a module screen starts them, `SpeedDetection` finds the
// missing values: a short detection measurement whose result holds the
// value, the user's choice among the peaks of a detection spectrum, or the
// user's typing.
//
// A module screen prepares the detection, starts its measurements on the
// screen's engine (`start_detection_measurements`), polls them on its refresh
// tick (`detection_results_present`) while it keeps drawing and answering
// keys, and takes the values over at the end (`SpeedDetection::Apply`).
// `detect_speed_and_line_frequency` does all of it in one blocking call, the
// user-interface thread pumping meanwhile. User-interface thread only.
//
// The peaks are offered in DlgSelectSpeed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/units/unit_value.h"
#include "host/cstring.h"

class CNotifyWnd;
class MeasEngine;
namespace k2210 {
class DataBuffer;
struct DataCellTypeParam;
}  // namespace k2210

// A value the detection hands to the screen, and whether it came from a measurement.
struct DetectedValue {
    k2210::UnitValue value;
    bool measured = false;
};

class SpeedDetection {
public:
    // Node values the detection measurements are made with.
    static constexpr std::uint32_t kSpeedNode = 1, kLineFrequencyNode = 2;
    // The detection spectra: lines and upper frequency (Hz).
    static constexpr std::uint32_t kSpectrumLines = 800;
    static constexpr float kSpectrumFmax = 800.0f;

    SpeedDetection();
    ~SpeedDetection();
    SpeedDetection(const SpeedDetection&) = delete;
    SpeedDetection& operator=(const SpeedDetection&) = delete;

    // Decides what the measurements need and sets up the detection
    // measurements and the popup. A speed is typed at once when asked
    // manually; false when a detection spectrum could not be made (its box
    // shown, no detection measurement kept).
    bool Prepare(const std::vector<const k2210::DataCellTypeParam*>& measurements, bool force, bool askManually,
                 bool linearSpeed, const k2210::UnitValue& presetSpeed);
    // The buffers of the detection measurements, the speed one first; empty when none is needed.
    std::vector<k2210::DataBuffer*> GetDetectionBuffers() const;
    // After the detection measurements ran: the line frequency, then (when
    // that succeeded) the speed, each from its result, the user's choice or
    // typing; both handed to the screen with their measured flags.
    void Apply(DetectedValue& screenSpeed, DetectedValue& screenLineFrequency);
    // False when a needed value has no unit.
    bool AllPresent() const;
    bool BothNeeded() const { return speedNeeded_ && lineFrequencyNeeded_; }
    // The box of a failed detection run with the engine's reasons.
    void ReportFailure(const std::vector<CString>& reasons) const;

    // One kind's result (false: stop, do not go on to the speed). A
    // detection measurement that ended without a result counts as an
    // unreliable one: "Speed could not be measured" ("Line frequency could
    // not be detected" for the line frequency), then the typed entry.
    bool Resolve(bool isSpeed, k2210::UnitValue& value, bool& measured);
    // The user chooses among the candidate frequencies (Hz) beside the spectrum.
    bool AskFromSpectrum(bool isSpeed, k2210::UnitValue& value, bool& measured,
                         const std::vector<double>& candidates, k2210::DataBuffer* spectrum);

    // --- state (tests and the screen read it)
    bool linearSpeed() const { return linearSpeed_; }
    const k2210::UnitValue& speed() const { return speed_; }
    bool speedMeasured() const { return speedMeasured_; }
    const k2210::UnitValue& lineFrequency() const { return lineFrequency_; }
    bool lineFrequencyMeasured() const { return lineFrequencyMeasured_; }
    bool speedNeeded() const { return speedNeeded_; }
    bool lineFrequencyNeeded() const { return lineFrequencyNeeded_; }
    k2210::DataBuffer* speedMeasurement() const;
    k2210::DataBuffer* lineFrequencyMeasurement() const;
    const CNotifyWnd* notice() const { return notice_.get(); }

private:
    void DeleteMeasurements();

    bool linearSpeed_ = false;
    k2210::UnitValue speed_;
    bool speedMeasured_ = false;
    k2210::UnitValue lineFrequency_;
    bool lineFrequencyMeasured_ = false;
    std::unique_ptr<k2210::DataBufferHolder> speedMeasurement_, lineFrequencyMeasurement_;
    std::unique_ptr<CNotifyWnd> notice_;
    bool speedNeeded_ = false, lineFrequencyNeeded_ = false;
};

// The detection spectrum of the line frequency: 800 lines to 800 Hz in A on
// the first AC channel of the first motor-current measurement without line
// frequency whose sensor measures a current; false when none does.
bool make_line_frequency_spectrum(const std::vector<const k2210::DataCellTypeParam*>& measurements,
                                  k2210::DataCellTypeParam& definition);
// The detection spectrum of the speed: 800 lines to 800 Hz on the first
// channel of the Pelto measurements (or of their board) whose sensor reaches
// velocity (mm/s, in/s imperial), else displacement (µm, mil); false when none does.
bool make_speed_spectrum(const std::vector<const k2210::DataCellTypeParam*>& measurements,
                         k2210::DataCellTypeParam& definition);

// The typed speed (or line frequency): the number's magnitude in the entry
// unit, at most 50000 Hz (1000 m/s for a linear speed), asked again after the
// error box. True with the value set on OK, false on cancel (value unchanged).
// `current`, when given and above 0, is offered as the entry's text.
bool ask_speed_value(bool isSpeed, bool linearSpeed, k2210::UnitValue& value, bool showWarning,
                     const k2210::UnitValue* current = nullptr);

// What the one call needs besides the measurements.
struct SpeedDetectionRequest {
    bool force = false;
    bool askManually = false;
    bool linearSpeed = false;
    k2210::UnitValue presetSpeed;
    // Makes the engine of the detection run (null: one on the instrument's
    // boards with the program's filter coefficients).
    std::function<std::unique_ptr<MeasEngine>()> makeEngine;
    // How long the detection measurements may take (real time).
    double limitSeconds = 10.0;
};

// Opens the engine on the detection measurements and starts it (nothing to
// do without any: true). False when the engine refused them: it is closed
// again and the failure box shown with its reasons.
bool start_detection_measurements(SpeedDetection& detection, MeasEngine& engine);
// Every detection measurement has its result.
bool detection_results_present(const SpeedDetection& detection);

// Runs the detection measurements on the engine, the user-interface thread
// pumping on a 125 ms timer (the main window disabled, input typed meanwhile
// dropped at the end) until each has a result, the engine's thread
// ended or the time limit passed; the engine is closed afterwards. False when
// the engine could not run them (the failure box shown with its reasons).
bool run_detection_measurements(SpeedDetection& detection, MeasEngine& engine, double limitSeconds);

// The whole detection a module screen runs before it starts the
// measurements: prepare, run the detection measurements, take the values
// over. True when every needed value is present (the screen then starts the
// measurements with them); speed and lineFrequency receive what was found.
bool detect_speed_and_line_frequency(const std::vector<const k2210::DataCellTypeParam*>& measurements,
                                     const SpeedDetectionRequest& request, DetectedValue& speed,
                                     DetectedValue& lineFrequency);
