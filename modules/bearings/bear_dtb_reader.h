// The program's one holder of the bearing database: created with the
// program's globals, it loads the database on the first request and keeps it
// for the rest of the run (a failed load is not retried; its error tells).
// It derives from the worker base but is never started.
#pragma once

#include <memory>
#include <string>

#include "modules/bearings/bearing_database.h"
#include "platform/threads/thread.h"

class BearDtbReader : public Thread {
public:
    // The database file of the data folder ("Dtb\bdx01.qm7").
    BearDtbReader() = default;
    // A holder over another database file.
    explicit BearDtbReader(std::wstring path) : path_(std::move(path)) {}
    ~BearDtbReader() override;

    // Creates and loads the database on the first call; the same object after.
    BearingDatabase* GetDatabase();
    bool HasDatabase() const { return database_ != nullptr; }

protected:
    void Run() override {}

private:
    std::wstring path_;
    std::unique_ptr<BearingDatabase> database_;
};

// The program's holder.
BearDtbReader& bear_dtb_reader();
