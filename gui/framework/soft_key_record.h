// What one instrument key on the screen shows: the record the soft-button
// bar and the key panel keep for each key and the key window copies.
#pragma once

#include "host/cstring.h"
#include "host/ui/dc.h"

class IconBitmap;

struct SoftKeyRecord {
    bool repeatable = true;
    int enabled = 0;
    IconBitmap* picture = nullptr;
    CString ownText;
    const CString* catalogueText = nullptr;  // wins over the own text, so the label follows the language
    CString secondText;
    CFont* labelFont = nullptr;
    CFont* secondFont = nullptr;

    const CString& Label() const { return catalogueText ? *catalogueText : ownText; }
    bool operator==(const SoftKeyRecord& o) const {
        return repeatable == o.repeatable && enabled == o.enabled && picture == o.picture && ownText == o.ownText &&
               catalogueText == o.catalogueText && secondText == o.secondText && labelFont == o.labelFont &&
               secondFont == o.secondFont;
    }
    bool operator!=(const SoftKeyRecord& o) const { return !(*this == o); }
};
