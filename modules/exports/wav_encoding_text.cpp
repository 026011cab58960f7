#include "modules/exports/wav_encoding_text.h"

#include "platform/localisation/text_sections.h"

CString wav_encoding_text(std::int32_t code) {
    switch (code) {
        case 0:
            return k2210::global_dlg_texts().PCM24b;
        case 1:
            return k2210::global_dlg_texts().PCM16b;
        default:
            return CString(L"???");
    }
}

CString wav_encoding_text_of(const std::int32_t* code) {
    return code ? wav_encoding_text(*code) : CString(L"???");
}
