// The display texts of the "wav encoding" setting's format codes (0 24-bit,
// 1 16-bit samples): the catalogue texts in use at the call, "???" for any
// other code.
#pragma once

#include <cstdint>

#include "host/cstring.h"

CString wav_encoding_text(std::int32_t code);
// "???" for a null pointer.
CString wav_encoding_text_of(const std::int32_t* code);
