#include "modules/bearings/bear_dtb_reader.h"

#include "core/files/safe_file.h"
#include "platform/paths/app_paths.h"

BearDtbReader::~BearDtbReader() { database_.reset(); }

BearingDatabase* BearDtbReader::GetDatabase() {
    if (database_ == nullptr) {
        const std::wstring path = path_.empty() ? app_paths().bearing_database_file : path_;
        // An import killed part way left the old file under ".bck": put it back first.
        k2210::recover_safe_replace(path);
        database_ = std::make_unique<BearingDatabase>();
        database_->Load(path);
    }
    return database_.get();
}

BearDtbReader& bear_dtb_reader() {
    static BearDtbReader holder;
    return holder;
}
