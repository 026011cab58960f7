// The key texts of the multi-tap text entry: for each digit key of the
// keypad, the characters that successive presses produce and the key's
// caption, built from the "Alphabet" section. A value reads
// "digit@characters@caption", e.g. "2@abc2@abc".
#pragma once

#include "host/cstring.h"

namespace k2210 {

// One digit key of the text keypad.
struct KeyText {
    int digit = 0;
    int characterCount = 0;  // the length of `characters`
    CString characters;      // what successive presses produce, in order
    CString label;           // the digit, a line break, the caption
    CString secondText;      // empty for the text keys
};

// The ten digit keys (element n is key n) in lower and in upper case.
struct KeyTextSets {
    KeyText lower[10];
    KeyText upper[10];
};

// Fills a key's lower- and upper-case records from one "Alphabet" value,
// after every character of `excludedCharacters` is removed from it. The value
// is split at each "@", empty pieces counted; anything but exactly three
// pieces leaves both records as they were and returns false. The label is
// the digit, then a line break and the caption when there is one.
bool apply_alphabet_value(const CString& value, const CString& excludedCharacters, KeyText& lower, KeyText& upper);

// Every digit key from the section's current texts, each key on its own (a
// value that does not fit keeps that key's records).
void load_key_texts(const CString& excludedCharacters, KeyTextSets& sets);

}  // namespace k2210
