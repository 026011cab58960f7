// The processor's part for a binary input of an online I/O board: each input
// reading becomes a record of the binary measurement's buffer, gated by its
// condition, threshold and control buttons, and is handed to its online
// cell. The I/O board keeps these in a list whose elements never move.
#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/datafile/record_header.h"
#include "host/cstring.h"
#include "measure/online/online_cell.h"

class Logger;
class OnlineInterface;
struct RunContext;

class OnlineBinaryDataProcessor final : public IOnlineCellCmdListener {
public:
    void OnOneReadingButton() override;
    void OnAllReadingsButton(std::uint32_t mask, std::uint64_t until) override;
    std::uint32_t IsAllReadingsActive() override;

    void AttachCell(OnlineInterface* online, const RunContext* context);
    void ProcessReading(std::uint32_t inputBits, std::uint64_t readingTime, std::int32_t bias);

    k2210::DataBuffer* buffer = nullptr;
    OnlineCell* cell = nullptr;
    std::uint8_t lastState = 2;
    std::uint32_t controlMask = 0;
    std::atomic<std::uint8_t> oneReadingPending{0};
    std::atomic<std::uint32_t> allReadingsMask{0};
    std::atomic<std::uint64_t> allReadingsUntil{0};
    Logger* log = nullptr;
    std::uint32_t inputMask = 0;
    k2210::RecordHeader header;
    // The measurement is a condition of others (it keeps a condition tail):
    // it is processed on every reading and gets no online cell.
    bool conditionTail = false;

private:
    std::vector<std::complex<double>> values_{1};
};

using OnlineBinaryList = std::deque<OnlineBinaryDataProcessor>;

// Appends a processor for a binary measurement; false (error code 2 and the
// check's texts) when its definition does not pass the parameter check.
bool add_binary_processor(OnlineBinaryList& list, k2210::DataBuffer* buffer, int& errorCode,
                          std::vector<CString>& errors, std::uint32_t controlButtons = 0,
                          bool conditionTail = false);
void attach_binary_cells(OnlineBinaryList& list, OnlineInterface* online, const RunContext* context);
void process_binary_inputs(OnlineBinaryList& list, std::uint32_t inputBits, bool force, std::uint64_t readingTime,
                           std::int32_t bias);
