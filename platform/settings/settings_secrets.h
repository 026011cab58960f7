// The keys of the settings file that hold a secret (the networked units'
// password), and a copy of a settings file for elsewhere that leaves them out:
// the file itself is its owner's alone, a copy on the data disk is anybody's.
#pragma once

#include <string>

namespace settings_secrets {

struct SecretKey {
    const wchar_t* section;
    const wchar_t* key;
};

inline constexpr wchar_t kGlobalsSection[] = L"globals";
inline constexpr wchar_t kNodraPasswordKey[] = L"nodra password";
inline constexpr SecretKey kSecretKeys[] = {{kGlobalsSection, kNodraPasswordKey}};

bool is_secret_key(const std::wstring& section, const std::wstring& key);

// Writes `target` (which must not exist: an existing file is never replaced) with every section
// and entry of the settings file `source` but the secret ones; how many were left out goes to
// `leftOut`. False when the source cannot be read, the target exists or cannot be written.
bool write_copy_without_secrets(const std::wstring& source, const std::wstring& target, int* leftOut = nullptr);

}  // namespace settings_secrets
