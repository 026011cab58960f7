// The programs' version: the numbers the version text and the instrument
// description are made from.
#pragma once

#include "modules/startup/qm7_app.h"

// The build's project version, set in one place: the top CMakeLists.txt.
inline const ProgramVersion kProgramVersion = build_version();
