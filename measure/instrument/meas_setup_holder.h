// A screen's measurement setup: a copy of the module's measurement record,
// a value, the extra object handed to the setup, and the shared setup record
// of one board, built from the instrument's board table.
//
// The holder reaches the board table only through the three calls given to
// Assign (refresh the table, build a board's setup, e.g. with
// `fill_meas_setup` of `meas_setup.h`, set the setup's extra-object
// reference), so a screen and a test can each hand in their own.
#pragma once

#include <functional>
#include <memory>

#include "core/records/meas_record.h"

template <class Setup>
class MeasSetupHolder {
public:
    struct BoardTable {
        std::function<int()> update_boards;
        std::function<void(std::shared_ptr<Setup>& out, int board)> fill_meas_setup;
        std::function<void(Setup& setup, void* extra)> set_extra;
    };

    void Assign(const k2210::MeasRecord& record, int value, bool attach, int board, bool skip_refresh,
                const BoardTable& table) {
        record_ = record;
        if (!skip_refresh && table.update_boards) table.update_boards();
        std::shared_ptr<Setup> setup;
        if (table.fill_meas_setup) table.fill_meas_setup(setup, board);
        setup_ = std::move(setup);
        if (setup_ && table.set_extra) table.set_extra(*setup_, attach ? extra_ : nullptr);
        value_ = value;
    }

    void CopyOut(k2210::MeasRecord& out, void** extra = nullptr) const {
        out = record_;
        if (extra != nullptr) *extra = extra_;
    }

    void SetExtra(void* extra) { extra_ = extra; }
    void* Extra() const { return extra_; }
    int Value() const { return value_; }
    const std::shared_ptr<Setup>& SharedSetup() const { return setup_; }
    const k2210::MeasRecord& Record() const { return record_; }

private:
    k2210::MeasRecord record_;
    int value_ = 0;
    void* extra_ = nullptr;
    std::shared_ptr<Setup> setup_;
};
