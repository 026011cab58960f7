// For tests, pictures and benchmarks: the wire model of a small machine set
// of ours (a base frame with a motor and a pump on it, coupled by a shaft;
// 40 vertices, 61 edges, 30 directions), a motion table for it, and a large
// generated model for the timing runs.
#pragma once

#include <cmath>
#include <string>

#include "modules/shape/qrb_project.h"
#include "modules/shape/shape_model.h"

namespace shape_fixture {

inline constexpr double kHalfPi = 1.5707963267948966;

// Directions 1-3 (x, y, z) at the motor's drive-end bearing "MB1", 4-6 at "MB2",
// 7-9 at the pump's "PB1", 10-12 at "PB2"; 13-20 (y, z) at the frame's top corners
// F1..F4; 21-24 (z) at the motor feet M1..M4, 25-28 at the pump feet P1..P4;
// 29, 30 (x, y) at the coupling "C1".
inline ShapeModel MachineModel() {
    ShapeModel m;
    auto v = [&](const char* id, double x, double y, double z) { m.vertices.push_back({id, x, y, z}); };
    auto box = [&](const char* p, double x0, double x1, double y0, double y1, double z0, double z1) {
        const std::string s = p;
        v((s + "1").c_str(), x0, y0, z0);
        v((s + "2").c_str(), x1, y0, z0);
        v((s + "3").c_str(), x1, y1, z0);
        v((s + "4").c_str(), x0, y1, z0);
        v((s + "5").c_str(), x0, y0, z1);
        v((s + "6").c_str(), x1, y0, z1);
        v((s + "7").c_str(), x1, y1, z1);
        v((s + "8").c_str(), x0, y1, z1);
        for (int i = 0; i < 4; ++i) {
            const std::string a = s + std::to_string(i + 1), b = s + std::to_string((i + 1) % 4 + 1);
            const std::string c = s + std::to_string(i + 5), d = s + std::to_string((i + 1) % 4 + 5);
            m.edges.push_back({a, b});
            m.edges.push_back({c, d});
            m.edges.push_back({a, c});
        }
    };
    // Frame: top F1..F4 at 0.2 m, bottom F5..F8 at 0 (the box helper numbers bottom first).
    // The parts stand well apart, so that their labels stay clear of each other in the pictures.
    box("F", 0.0, 3.3, 0.0, 1.4, 0.2, 0.0);
    box("M", 0.35, 1.15, 0.3, 0.9, 0.2, 0.8);
    box("P", 2.0, 2.7, 0.35, 0.85, 0.2, 0.75);
    v("MB1", 1.15, 0.6, 0.5);
    v("MB2", 0.35, 0.6, 0.5);
    v("PB1", 2.0, 0.6, 0.5);
    v("PB2", 2.7, 0.6, 0.5);
    v("S1", 1.32, 0.6, 0.5);
    v("C1", 1.5, 0.6, 0.5);
    v("C2", 1.65, 0.6, 0.5);
    v("S2", 1.82, 0.6, 0.5);
    v("A1", 0.0, 0.0, -0.15);
    v("A2", 3.3, 0.0, -0.15);
    v("A3", 3.3, 1.4, -0.15);
    v("A4", 0.0, 1.4, -0.15);
    v("PI1", 2.35, 0.6, 0.75);
    v("PI2", 2.35, 0.6, 1.1);
    v("PO1", 2.35, 0.85, 0.5);
    v("PO2", 2.35, 1.45, 0.5);
    auto e = [&](const char* a, const char* b) { m.edges.push_back({a, b}); };
    // Motor and pump feet stand on the frame.
    e("M1", "F1"), e("M4", "F4"), e("P2", "F2"), e("P3", "F3");
    e("M2", "P1"), e("M3", "P4");
    // Shaft line.
    e("MB2", "MB1"), e("MB1", "S1"), e("S1", "C1"), e("C1", "C2"), e("C2", "S2"), e("S2", "PB1"), e("PB1", "PB2");
    // Bearings in their housings.
    e("MB1", "M6"), e("MB2", "M5"), e("PB1", "P5"), e("PB2", "P6");
    // Anchors below the frame; the pipes.
    e("A1", "F5"), e("A2", "F6"), e("A3", "F7"), e("A4", "F8");
    e("PI1", "PI2"), e("PI1", "P7"), e("PO1", "PO2"), e("PO1", "P3");
    auto d = [&](std::int32_t n, const char* at, double azim, double elev) { m.dirs.push_back({n, at, azim, elev}); };
    std::int32_t n = 1;
    for (const char* b : {"MB1", "MB2", "PB1", "PB2"}) {
        d(n++, b, 0.0, 0.0);
        d(n++, b, kHalfPi, 0.0);
        d(n++, b, 0.0, kHalfPi);
    }
    for (const char* f : {"F1", "F2", "F3", "F4"}) {
        d(n++, f, kHalfPi, 0.0);
        d(n++, f, 0.0, kHalfPi);
    }
    for (const char* f : {"M1", "M2", "M3", "M4", "P1", "P2", "P3", "P4"}) d(n++, f, 0.0, kHalfPi);
    d(n++, "C1", 0.0, 0.0);
    d(n++, "C1", kHalfPi, 0.0);
    return m;
}

// Every direction at 25 Hz, the amplitudes and phases varying along the machine
// (the motor's drive end swinging most).
inline DirectionMotionMap MachineMotion() {
    DirectionMotionMap table;
    for (std::uint32_t n = 1; n <= 30; ++n) {
        const double a = 1.0 + 4.0 * std::fabs(std::sin(0.7 * n));
        table[n] = {AnimationPoint{n <= 3 ? 6.0 : a, 0.3 * n, 25.0}};
    }
    return table;
}

// A large generated machine for the timing runs: a grid of `vertices` points,
// joined to its grid neighbours, with `directions` arrows spread over it.
inline ShapeModel LargeModel(int vertices, int edges, int directions) {
    ShapeModel m;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(vertices))));
    for (int i = 0; i < vertices; ++i) {
        const double x = (i % side) * 0.01, y = (i / side) * 0.01, z = 0.05 * std::sin(0.1 * i);
        m.vertices.push_back({"V" + std::to_string(i), x, y, z});
    }
    // Grid neighbours to the right and below, then diagonals, until there are enough.
    auto id = [](int i) { return "V" + std::to_string(i); };
    for (int step : {1, side, side + 1, side - 1})
        for (int i = 0; i + step < vertices && static_cast<int>(m.edges.size()) < edges; ++i)
            m.edges.push_back({id(i), id(i + step)});
    for (int k = 0; k < directions; ++k) {
        const int at = static_cast<int>(static_cast<long long>(k) * vertices / directions);
        m.dirs.push_back({k + 1, "V" + std::to_string(at), 0.3 * k, (k % 3) * 0.5});
    }
    return m;
}

inline DirectionMotionMap LargeMotion(int directions) {
    DirectionMotionMap table;
    for (int n = 1; n <= directions; ++n)
        table[static_cast<std::uint32_t>(n)] = {AnimationPoint{1.0 + n % 7, 0.1 * n, 10.0 + n % 5}};
    return table;
}

}  // namespace shape_fixture
