// The programs' version: the numbers the version text and the instrument
// description are made from.
#pragma once

#include "modules/startup/qm7_app.h"

inline constexpr ProgramVersion kProgramVersion{1, 0, 0, 0};
