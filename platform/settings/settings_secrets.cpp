#include "platform/settings/settings_secrets.h"

#include "core/files/filesystem.h"
#include "platform/config/config.h"

namespace settings_secrets {

bool is_secret_key(const std::wstring& section, const std::wstring& key) {
    for (const SecretKey& s : kSecretKeys)
        if (section == s.section && key == s.key) return true;
    return false;
}

bool write_copy_without_secrets(const std::wstring& source, const std::wstring& target, int* leftOut) {
    if (leftOut) *leftOut = 0;
    if (source.empty() || target.empty() || !k2210::is_file(source) || k2210::waccess_exists(target)) return false;
    // Read only: nothing is changed in it, so it is never written back.
    const Tools::Config from(source);
    Tools::Config copy(target);
    int dropped = 0;
    for (const auto& [section, data] : from.Sections()) {
        copy.Section(section);
        for (const auto& [key, value] : data.entries) {
            if (is_secret_key(section, key)) {
                ++dropped;
                continue;
            }
            copy.SetValue(section, key, value);
        }
    }
    copy.MarkDirty();
    if (leftOut) *leftOut = dropped;
    return copy.Save();
}

}  // namespace settings_secrets
