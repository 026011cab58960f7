#include "platform/localisation/alphabet_keys.h"

#include <climits>
#include <cwchar>
#include <vector>

#include "platform/localisation/text_sections.h"

namespace k2210 {

namespace {

// The leading decimal number of the text, as a C library read would take it
// (0 when there is none), kept inside int.
int leading_number(const CString& text) {
    const long long n = std::wcstoll(text.GetString(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

KeyText make_key(int digit, CString characters, CString label, bool upper) {
    if (upper) {
        characters.MakeUpper();
        label.MakeUpper();
    } else {
        characters.MakeLower();
        label.MakeLower();
    }
    KeyText k;
    k.digit = digit;
    k.characterCount = characters.GetLength();
    k.characters = characters;
    k.label = label;
    return k;
}

}  // namespace

bool apply_alphabet_value(const CString& value, const CString& excludedCharacters, KeyText& lower, KeyText& upper) {
    CString text = value;
    for (int i = 0; i < excludedCharacters.GetLength(); ++i) text.Remove(excludedCharacters[i]);

    // Every piece counts, an empty one too: a key whose characters were all
    // excluded still takes the value (with no characters) rather than keep
    // the ones it had.
    std::vector<CString> pieces(1);
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] != L'@') {
            pieces.back() += text[i];
            continue;
        }
        if (pieces.size() == 3) return false;
        pieces.emplace_back();
    }
    if (pieces.size() != 3) return false;

    const int digit = leading_number(pieces[0]);
    const CString label = pieces[2].IsEmpty() ? pieces[0] : pieces[0] + L"\n" + pieces[2];
    lower = make_key(digit, pieces[1], label, false);
    upper = make_key(digit, pieces[1], label, true);
    return true;
}

void load_key_texts(const CString& excludedCharacters, KeyTextSets& sets) {
    const AlphabetTexts& alphabet = alphabet_texts();
    for (int n = 0; n < 10; ++n) apply_alphabet_value(alphabet.keys[n], excludedCharacters, sets.lower[n], sets.upper[n]);
}

}  // namespace k2210
