// Test helpers of the result buffers: cells of a definition, record headers,
// records written by a buffer onto a memory stream or crafted by hand, and
// the independent Python decoder of stored blocks in testdata/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/buffers/buffer_factory.h"
#include "core/datafile/record_info.h"
#include "core/io/stream.h"
#include "testsupport/source_dir.h"

namespace result_record_testing {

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

// Records of one cell on a memory stream, crafted by hand.
struct MemoryFile {
    std::vector<std::uint8_t> mem;
    k2210::StreamMem s;
    MemoryFile() { s.AttachVector(&mem); }
    // A record whose value block is `bytes`, with `dataSize` stored as its
    // size (the byte count when negative).
    void AddRaw(const k2210::DataCellTypeParam& d, k2210::RecordHeader h, const std::vector<std::uint8_t>& bytes,
                std::int32_t dataSize = -1) {
        h.SetDataSize(dataSize >= 0 ? dataSize : static_cast<std::int32_t>(bytes.size()));
        k2210::write_record_head(s, h, d, {}, {}, nullptr);
        if (!bytes.empty()) s.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
};

// The value block of stored record `index` as the data file holds it.
inline std::vector<std::uint8_t> stored_block(k2210::DataBuffer& b, int index) {
    k2210::RecordDataReader reader;
    if (!b.ReadRawRecord(index, reader)) return {};
    return std::vector<std::uint8_t>(reader.GetData(), reader.GetData() + reader.size);
}

// testdata/result_blocks.py, run by the first of python3 and
// /usr/bin/python3 that has the modules its commands need (numpy when
// asked); tests skip where `Available` is false.
class BlockDecoder {
public:
    explicit BlockDecoder(bool numpy = false) {
        const std::string probe = numpy ? " -c 'import numpy' >/dev/null 2>&1" : " -c 1 >/dev/null 2>&1";
        for (const char* python : {"python3", "/usr/bin/python3"})
            if (std::system((std::string(python) + probe).c_str()) == 0) {
                python_ = python;
                break;
            }
    }
    static bool HasPython() { return BlockDecoder(false).Available(); }
    static bool HasNumpy() { return BlockDecoder(true).Available(); }
    bool Available() const { return !python_.empty() && std::filesystem::exists(Tool()); }

    // Runs the decoder with `args` (a command and its arguments, quoted as
    // the shell needs); its output in `out`. False when it cannot run or fails.
    bool Run(const std::string& args, std::string& out) const {
        out.clear();
        if (python_.empty()) return false;
        const std::string line = python_ + " '" + Tool().string() + "' " + args;
        std::FILE* p = ::popen(line.c_str(), "r");
        if (p == nullptr) return false;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        return ::pclose(p) == 0;
    }

    // Runs `command FILE extra` on a file holding `block`.
    bool Decode(const std::string& command, const std::vector<std::uint8_t>& block, const std::string& extra,
                std::string& out) const {
        const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                           ("k2block_" + std::to_string(::getpid()) + "_" + command + ".bin");
        {
            std::ofstream f(file, std::ios::binary);
            f.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        }
        const bool ok = Run(command + " '" + file.string() + "' " + extra, out);
        std::filesystem::remove(file);
        return ok;
    }

    static std::filesystem::path Tool() {
        return testsupport::source_dir() / "core/buffers/testdata/result_blocks.py";
    }

private:
    std::string python_;
};

}  // namespace result_record_testing
