// Test helpers of the result buffers: cells of a definition, record headers,
// records written by a buffer onto a memory stream or crafted by hand, and
// the independent Python decoder of value blocks in testdata/.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/buffers/buffer_factory.h"
#include "core/datafile/record_info.h"
#include "core/io/stream.h"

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

// Records of one cell on a memory stream.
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

// Runs testdata/result_blocks.py on a value block; its JSON output, or
// false when python3 or the decoder fails.
class BlockDecoder {
public:
    // The system's interpreter, where scripts/setup.sh installs numpy; any
    // python3 on the path otherwise.
    static std::string Python() {
        return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    }
    static bool HasPython() { return std::system((Python() + " -c 1 >/dev/null 2>&1").c_str()) == 0; }
    static bool HasNumpy() { return std::system((Python() + " -c 'import numpy' >/dev/null 2>&1").c_str()) == 0; }

    bool Decode(const std::string& command, const std::vector<std::uint8_t>& block, const std::string& extra,
                std::string& out) const {
        const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                           ("k2block_" + std::to_string(::getpid()) + "_" + command + ".bin");
        {
            std::ofstream f(file, std::ios::binary);
            f.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        }
        const std::string line =
            Python() + " '" + Tool().string() + "' " + command + " '" + file.string() + "' " + extra;
        std::FILE* p = ::popen(line.c_str(), "r");
        if (p == nullptr) return false;
        char buffer[4096];
        std::size_t n;
        out.clear();
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        const bool ok = ::pclose(p) == 0;
        std::filesystem::remove(file);
        return ok;
    }

    static std::filesystem::path Tool() {
        const char* root = std::getenv("K2_SOURCE_DIR");
        return root != nullptr ? std::filesystem::path(root) / "core/buffers/testdata/result_blocks.py"
                               : std::filesystem::path(__FILE__).parent_path() / "testdata/result_blocks.py";
    }
};

}  // namespace result_record_testing
