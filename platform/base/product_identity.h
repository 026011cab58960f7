// Which program runs, and the product's name in what it writes and shows:
// the product signature of recorded files and the product word of user texts.
#pragma once

#include "host/cstring.h"
#include "host/win_types.h"

// 16 zero bytes, then "QM7" at the start.
void init_product_signature(BYTE (&field)[16]);

// Which program runs, fixed by each program's main before anything else and
// read wherever the two programs differ; tests switch it to run both.
// Choosing the engine build also makes its measuring-place default (a 10 s
// trigger wait) the process-wide default.
enum class ProductProgram { Lumendeck, Stationcore };
void set_product_program(ProductProgram program);
ProductProgram product_program();
// True in `stationcore`, the headless engine build.
inline bool engine_build() { return product_program() == ProductProgram::Stationcore; }

// Switches the program for a scope and puts the previous one back.
class ScopedProductProgram {
public:
    explicit ScopedProductProgram(ProductProgram program) : previous_(product_program()) {
        set_product_program(program);
    }
    ~ScopedProductProgram() { set_product_program(previous_); }
    ScopedProductProgram(const ScopedProductProgram&) = delete;
    ScopedProductProgram& operator=(const ScopedProductProgram&) = delete;

private:
    ProductProgram previous_;
};
// "QM7" -> "QM8" in the interactive program; the text unchanged in the engine.
CString replace_product_word(const CString& text);
