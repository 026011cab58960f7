// The one result code of the file, record and project layer.
#pragma once

#include <cstdint>

namespace k2210 {

enum Ret : std::int32_t {
    NoError = 0,
    SystError = 1,
    Eof = 2,
    BadVersion = 3,
    BadVersionConvertable = 4,
    BadArg = 5,
    UnknownLevel = 6,
    UnknownDatacell = 7,
    UnknownSpecWindow = 8,
    ItemExists = 9,
    InvalidItem = 10,
    InvalidPath = 11,
    InvalidName = 12,
    Unknown = 13,
    DirNotCreated = 14,
    DirNotDeleted = 15,
    ParrentNotFound = 16,
    ParrentBadLevel = 17,
    FileNotSpecified = 18,
    ValidityError = 19,
    StructSizeError = 20,
    EmptyProject = 21,
    Conversion = 22,
    NoSpace = 23,
    Write = 24,
    Read = 25,
    FileDescriptor = 26,
    CompatibilityError = 27,
    InvalidArgument = 28,
    NoData = 29,
    CorruptedData = 30,
    ItemNotFound = 31,
    ItemBadLevel = 32,
    ProjectLocked = 33,
};

constexpr int kRetCount = 34;

}  // namespace k2210
