#include "platform/base/product_identity.h"

#include <atomic>
#include <cstring>

#include "core/records/meas_place_record.h"

namespace {

std::atomic<ProductProgram> g_program{ProductProgram::Lumendeck};

}  // namespace

void init_product_signature(BYTE (&field)[16]) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, "QM7", 3);
}

void set_product_program(ProductProgram program) {
    g_program = program;
    k2210::MeasPlaceRecord::SetDefaultWaitTrigTimeout(program == ProductProgram::Stationcore ? 10 : 0);
}
ProductProgram product_program() { return g_program; }

CString replace_product_word(const CString& text) {
    CString r = text;
    if (g_program == ProductProgram::Lumendeck) r.Replace(L"QM7", L"QM8");
    return r;
}
