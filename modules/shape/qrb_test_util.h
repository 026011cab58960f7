// For tests: a project in a temporary folder, records to store in it, and
// the independent Python reader of testdata/qrb_files.py.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "core/json/json_helpers.h"
#include "modules/shape/qrb_binders.h"
#include "modules/shape/qrb_project.h"
#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"

namespace qrb_testing {

// A record fitting `project` (its definition, cell id, value count), with
// sensors of the default unit; array a, value i = base + 100 a + i.
inline std::unique_ptr<qrb::Record> make_record(const qrb::QrbProject& project, double base) {
    const k2210::DataCellTypeParam& d = project.Measurement().definition;
    const std::size_t n = static_cast<std::size_t>(d.GetValueCount());
    const bool responses = d.type == 11;
    std::unique_ptr<qrb::Record> r;
    if (responses) r = std::make_unique<qrb::RecordFresp>(2, 3, n);
    else r = std::make_unique<qrb::RecordOrda>(1, 2, n);
    r->definition = d;
    r->header.SetCellId(static_cast<std::int32_t>(project.measCell.id));
    r->header.SetValueCount(static_cast<std::int32_t>(n));
    for (auto& s : r->sensors) s = k2210::Sensor();
    for (std::size_t a = 0; a < r->arrays.size(); ++a)
        for (std::size_t i = 0; i < n; ++i) r->arrays[a][i] = base + 100.0 * static_cast<double>(a) + static_cast<double>(i);
    return r;
}

// Where a test's record lives: a standalone record in memory, or a binder
// over the buffer the buffer factory makes for the project's measurement.
enum class RecordSource { Memory, Buffer };

inline const char* source_name(RecordSource s) { return s == RecordSource::Memory ? "Memory" : "Buffer"; }
inline void PrintTo(RecordSource s, std::ostream* os) { *os << source_name(s); }

// As make_record, in the given place. A binder gets sensors of the default
// unit as well, and its header's cell id and value count.
inline std::unique_ptr<qrb::IRecord> make_record_in(const qrb::QrbProject& project, double base, RecordSource source) {
    if (source == RecordSource::Memory) return make_record(project, base);
    std::unique_ptr<qrb::Binder> b = qrb::make_binder(project.measCell);
    if (!b) return nullptr;
    const std::size_t n = b->GetValueCount();
    b->GetHeaderForWrite().SetCellId(static_cast<std::int32_t>(project.measCell.id));
    b->GetHeaderForWrite().SetValueCount(static_cast<std::int32_t>(n));
    for (std::size_t i = 0; i < b->GetSensorCount(); ++i) b->SetSensor(i, k2210::Sensor());
    for (std::size_t a = 0; a < b->GetArrayCount(); ++a)
        for (std::size_t i = 0; i < n; ++i)
            b->GetArrayForWrite(a)[i] = base + 100.0 * static_cast<double>(a) + static_cast<double>(i);
    return b;
}

// The definition of a project of data type `type` (9, 10 or 11).
inline k2210::MeasRecord measurement_of_type(std::int32_t type) {
    k2210::MeasRecord m = k2210::MeasRecord::Default();
    m.MakeNewMeasurement();
    m.definition.ChangeType(type, 0, true);
    return m;
}

class PythonTool {
public:
    // False (and a reason) when python3 or numpy is missing.
    static bool Available(bool numpy, std::string& why) {
        if (std::system("/usr/bin/python3 -c 1 >/dev/null 2>&1") != 0) return why = "python3 is not installed", false;
        if (numpy && std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
            return why = "numpy is not installed", false;
        return true;
    }
    static std::filesystem::path Script() {
        return testsupport::source_dir() / "modules/shape/testdata/qrb_files.py";
    }
    // Runs the script and parses its JSON output.
    static bool Run(const std::string& args, Json::Value& out) {
        const std::string command = "/usr/bin/python3 '" + Script().string() + "' " + args;
        std::FILE* p = ::popen(command.c_str(), "r");
        if (p == nullptr) return false;
        std::string text;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        if (::pclose(p) != 0) return false;
        std::string messages;
        return k2210::parse_json_buffer(messages, text.data(), text.data() + text.size(), out);
    }
};

// Expects a qrb::Exception with that code and line.
#define EXPECT_QRB_THROW(statement, code, line)                                      \
    do {                                                                             \
        try {                                                                        \
            statement;                                                               \
            ADD_FAILURE() << "no qrb::Exception";                                    \
        } catch (const qrb::Exception& e) {                                          \
            EXPECT_EQ(e.Code(), (code));                                             \
            EXPECT_EQ(e.Line(), (line));                                             \
            EXPECT_STREQ(e.Source(), "qrb_project");                                 \
        }                                                                            \
    } while (0)

}  // namespace qrb_testing
