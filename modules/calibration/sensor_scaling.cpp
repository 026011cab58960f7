#include "modules/calibration/sensor_scaling.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <locale>
#include <numbers>
#include <sstream>
#include <string>

#include "core/units/calibration_units.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/error_texts.h"

namespace {

// A sensitivities line holds three numbers; anything much longer is no such
// line, and refusing it keeps a hostile file from growing one line without end.
constexpr std::size_t kMaxLineLength = 65536;

// The key of `keys` nearest to `key`, the first of equally near ones in
// ascending order (a key that is not a number takes the first).
template <class Map>
typename Map::const_iterator nearest_key(const Map& keys, double key) {
    auto best = keys.begin();
    double best_distance = std::fabs(best->first - key);
    for (auto it = std::next(keys.begin()); it != keys.end(); ++it) {
        const double d = std::fabs(it->first - key);
        if (d < best_distance) {
            best = it;
            best_distance = d;
        }
    }
    return best;
}

enum class LineRead { Line, End, Failed, TooLong };

// One line up to '\n'; a CR before it goes, as text mode reads the file.
LineRead read_line(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::getc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() >= kMaxLineLength) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF) {
        if (std::ferror(f)) return LineRead::Failed;
        if (!any) return LineRead::End;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return LineRead::Line;
}

// Three numbers in the stream syntax, each but the first behind the next ';',
// and at least one more character after the last.
bool parse_line(const std::string& line, double& frequency, double& amplitude, double& sensitivity) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    in >> frequency;
    in.ignore(static_cast<std::streamsize>(line.size()) + 1, ';');
    in >> amplitude;
    in.ignore(static_cast<std::streamsize>(line.size()) + 1, ';');
    in >> sensitivity;
    return in.good();
}

}  // namespace

bool relate_units(const CString& sensor_unit, const CString& output_unit, double& factor, std::int32_t& order) {
    factor = 1.0;
    order = 0;
    return k2210::convert_units(sensor_unit, output_unit, factor, order);
}

double integration_gain(std::int32_t order, double frequency) {
    if (order == 0) return 1.0;
    return std::pow(2.0 * std::numbers::pi * frequency, -static_cast<double>(order));
}

KpSensorRelation::KpSensorRelation(const KpSensorSettings& sensor, const CString& output_unit, double frequency,
                                   double amplitude) {
    Compute(sensor, output_unit, frequency, amplitude);
}

void KpSensorRelation::Compute(const KpSensorSettings& sensor, const CString& output_unit, double frequency,
                               double amplitude) {
    error.Empty();
    if (!relate_units(sensor.unit, output_unit, factor, order)) {
        error = L"Error unit relation";
        return;
    }
    const double f = frequency >= 0.1 ? frequency : 0.1;  // also a frequency that is not a number
    const double a = amplitude / factor;
    frequency_key = f;
    amplitude_key = a / integration_gain(order, f);
    sensitivity = sensor.sensitivity;
    from_table = false;
    sensor_unit = sensor.unit;
    if (!sensor.file.IsEmpty()) {
        if (sensor.file != loaded_file) {
            loaded_file.Empty();
            if (!ReadSensitivities(sensor.file)) return;
        }
        loaded_file = sensor.file;
        const auto row = nearest_key(table, frequency_key);
        frequency_key = row->first;
        const auto cell = nearest_key(row->second, amplitude_key);
        amplitude_key = cell->first;
        sensitivity = cell->second;
        from_table = true;
    } else {
        loaded_file.Empty();
    }
    // A sensitivity of 0 (or one that is no finite number, or so small that
    // the factor overflows) has no scaling factor: it is a run error, never an
    // infinite factor.
    const double scaled = sensitivity != 0.0 ? factor / sensitivity : 0.0;
    if (sensitivity == 0.0 || !std::isfinite(sensitivity) || !std::isfinite(scaled)) {
        error = L"Error invalid sensitivity";
        return;
    }
    factor = scaled;
}

bool KpSensorRelation::ReadSensitivities(const CString& path) {
    table.clear();
    std::FILE* f = host::open_stream(path, "rb");
    if (f == nullptr) {
        error = CString(L"Error open sensitivities\n") + last_error_text();
        return false;
    }
    std::string line;
    int number = 0;
    for (;;) {
        const LineRead r = read_line(f, line);
        if (r == LineRead::End) break;
        if (r == LineRead::Failed) {
            host::set_last_error_from_errno();
            error = CString(L"Error read sensitivities\n") + last_error_text();
            std::fclose(f);
            table.clear();
            return false;
        }
        ++number;
        double frequency = 0;
        double amplitude = 0;
        double sensitivity_value = 0;
        if (r == LineRead::TooLong || !parse_line(line, frequency, amplitude, sensitivity_value)) {
            error.Format(L"Error format sensitivities (line %d)", number);
            std::fclose(f);
            table.clear();
            return false;
        }
        table[frequency][amplitude] = sensitivity_value;
    }
    if (table.empty()) {
        error = L"Error no sensitivities";
        std::fclose(f);
        return false;
    }
    if (std::fclose(f) != 0) {
        host::set_last_error_from_errno();
        error = CString(L"Error close sensitivities\n") + last_error_text();
        table.clear();
        return false;
    }
    return true;
}
