// Helpers of the result-buffer tests: a buffer for a cell, a record header,
// records kept in memory (written through a buffer, indexed by another), and
// the independent decoder of stored blocks in testdata/.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/io/stream.h"

namespace result_records_testing {

inline k2210::CellRecord cell(std::uint32_t id, const k2210::DataCellTypeParam& d) {
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = id;
    node.payload.measurement.definition = d;
    return node;
}

inline k2210::RecordHeader reading(std::uint32_t id, std::uint64_t time, std::int32_t count) {
    k2210::RecordHeader h;
    h.SetCellId(static_cast<std::int32_t>(id));
    h.SetTime(time);
    h.SetValueCount(count);
    return h;
}

// A data file in memory: `writer` appends records to it, `Reader` indexes it.
struct MemRecords {
    explicit MemRecords(const k2210::DataCellTypeParam& d, std::uint32_t id = 1) : node(cell(id, d)) {
        stream.AttachVector(&bytes);
        writer = k2210::create_cell_buffer(&node, nullptr);
        writer->AttachStream(&stream);
    }
    ~MemRecords() {
        if (writer) writer->AttachStream(nullptr);
    }
    // A buffer of the same cell with the records indexed (null on failure).
    std::unique_ptr<k2210::DataBuffer> Reader() {
        auto b = k2210::create_cell_buffer(&node, nullptr);
        if (!b->AttachStream(&stream, true)) return nullptr;
        return b;
    }

    k2210::CellRecord node;
    std::vector<std::uint8_t> bytes;
    k2210::StreamMem stream;
    std::unique_ptr<k2210::DataBuffer> writer;
};

// The decoder in testdata/result_struct.py, run by the first Python that can
// (with numpy when asked); tests skip where there is none.
class ResultStruct {
public:
    explicit ResultStruct(bool numpy) {
        const char* root = std::getenv("K2_SOURCE_DIR");
        tool_ = root != nullptr ? std::filesystem::path(root) / "core/buffers/testdata/result_struct.py"
                                : std::filesystem::path(__FILE__).parent_path() / "testdata/result_struct.py";
        const std::string probe = numpy ? " -c 'import numpy' >/dev/null 2>&1" : " -c 1 >/dev/null 2>&1";
        for (const char* python : {"python3", "/usr/bin/python3"})
            if (std::system((std::string(python) + probe).c_str()) == 0) {
                python_ = python;
                break;
            }
    }
    bool Available() const { return !python_.empty() && std::filesystem::exists(tool_); }
    // Runs one command; its output in `out`.
    bool Run(const std::string& args, std::string& out) const {
        const std::string command = python_ + " '" + tool_.string() + "' " + args;
        std::FILE* p = ::popen(command.c_str(), "r");
        if (p == nullptr) return false;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        return ::pclose(p) == 0;
    }

private:
    std::filesystem::path tool_;
    std::string python_;
};

}  // namespace result_records_testing
