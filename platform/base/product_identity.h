// Which program runs, and the product's name in what it writes and shows:
// the product signature of recorded files and the product word of user texts.
#pragma once

#include "host/cstring.h"
#include "host/win_types.h"

// 16 zero bytes, then "QM7" at the start.
void init_product_signature(BYTE (&field)[16]);

// Which program runs: the engine build shows the product word unchanged.
enum class ProductProgram { Lumendeck, Stationcore };
void set_product_program(ProductProgram program);
ProductProgram product_program();
// "QM7" -> "QM8" in the interactive program; the text unchanged in the engine.
CString replace_product_word(const CString& text);
