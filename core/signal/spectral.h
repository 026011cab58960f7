// Spectral integration and differentiation, the phase offset of an
// integration order, the spectral window record, averaging and time helpers,
// and the view buffers processors fill for display.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <json/json.h>

#include "core/signal/signal_unit.h"

namespace k2210 {

class Stream;

// Positive orders integrate (divide line i by |omega_i|, or its square),
// negative orders differentiate; omega_i = 2 pi (start + i x step). Lines
// with |omega| < 1e-15 are left alone when integrating. Orders outside
// -2..2 change nothing.
void integrate_spectrum(double* values, std::int32_t count, double step, std::int32_t order, double start);
void integrate_over_abscissa(std::vector<double>& values, const SignalAbscissa& abscissa, std::int32_t order);
// Adds 90 x order degrees (phaseConvention) or -90 x order (not) to every value; no wrapping.
void add_order_phase_shift(std::vector<double>& values, std::int32_t order, bool phaseConvention);

// Window types.
enum SpecWindows : std::int32_t {
    WindowHanning = 0,
    WindowRectangular = 1,
    WindowTransient = 2,
    WindowExponential = 3,
    WindowFlatTop = 4,
};

struct SpecWindowParam {
    std::uint32_t size = 20;
    std::int32_t type = WindowHanning;
    std::int32_t reserved = 0;
    float shift_ms = 0.0f;     // start of a transient or exponential window
    float length_ms = 100.0f;  // length of a transient or exponential window

    // Starts from the defaults; fields beyond a short block keep them.
    bool Read(Stream& stream);
    bool Load(Stream& stream) { return Read(stream); }
    bool Write(Stream& stream) const;
    static constexpr std::uint32_t GetStoredSize() { return 20; }
    // True only when "length_ms" was read.
    bool FromJson(const Json::Value& object);
    void ToJson(Json::Value& object) const;
    // Type, shift and length; size and reserved are not compared.
    bool operator==(const SpecWindowParam& other) const;
    bool operator!=(const SpecWindowParam& other) const { return !(*this == other); }
    // Shift and length exist for transient and exponential windows only (else null).
    float* GetShift();
    float* GetLength();
    double GetNoiseBandwidth() const;
};

using WindowParam = SpecWindowParam;

double window_noise_bandwidth(std::int32_t type);
// The user-interface name of a window type; "" outside the table.
const wchar_t* window_name(std::int32_t type);

// Weight per step of an exponential average whose values fall to 5 % after n steps.
double exp_avg_coefficient(std::int32_t n);
double time_to_ms_offset(std::int32_t index, double period, std::int32_t reference);
std::int32_t index_offset_by_time(double timeMs, double period, std::int32_t reference);

void json_set_int_member(Json::Value& object, const char* name, std::int32_t value);
void json_get_int_member(const Json::Value& object, const char* name, std::int32_t* value);

// Magnitude and phase lines for display.
struct SpectrumViewBuffer {
    SpectrumViewBuffer() = default;
    SpectrumViewBuffer(const SpectrumViewBuffer&) = delete;
    SpectrumViewBuffer& operator=(const SpectrumViewBuffer&) = delete;
    ~SpectrumViewBuffer() { Release(); }
    // Contents are not kept when the buffer grows; throws std::bad_alloc
    // (buffer left empty) for n of 2^29 or more.
    void Resize(std::uint32_t n);
    void Release();

    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    double* magnitude = nullptr;
    double* phase = nullptr;
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
};

// Samples with one mark byte each, for display.
struct WaveformViewBuffer {
    WaveformViewBuffer() = default;
    WaveformViewBuffer(const WaveformViewBuffer&) = delete;
    WaveformViewBuffer& operator=(const WaveformViewBuffer&) = delete;
    ~WaveformViewBuffer() { Release(); }
    void Resize(std::uint32_t n);
    void Release();

    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    double* samples = nullptr;
    std::uint8_t* marks = nullptr;
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
};

}  // namespace k2210
