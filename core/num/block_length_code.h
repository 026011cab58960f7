// The block-length codes: code k stands for 4 x 2^k samples.
#pragma once

namespace k2210 {

// 0 for a code of 30 and above.
unsigned block_length_of_code(unsigned code);
// The largest code whose length fits, at least 0 and at most 29.
unsigned code_of_block_length(unsigned length);

}  // namespace k2210
