// Bounded random damage to settings files: every damaged file loads without
// a crash (the sanitizer builds watch), gives only well-formed sections and
// entries, can be saved, and the saved file is sound and reloads the same.
// Fixed seed; K2_FUZZ_ITERATIONS sets more rounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "testsupport/byte_mutator.h"
#include "host/codepage.h"
#include "platform/config/config.h"
#include "platform/config/config_file_text.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/temp_dir_test.h"

namespace {

namespace fs = std::filesystem;
using k2210::fuzzing::Bytes;

const std::wstring kSample =
    L"[PROFILE]\r\nname=\r\n[globals]\r\nband lines=5\r\nlanguage=\u010ce\u0161tina \U0001F600\r\n"
    L"update path=C:\\QM7\\update\r\na=b=c\r\n[ A ]\r\n  key = some value  \r\nk=\r\n;x=1\r\n[]\r\nignored=1\r\n"
    L"[LOG]\r\nloglevel=2\r\n[sensor1]\r\nsensitivity=100.000000\r\nangle=340282346638528859811704183484516925440.0\r\n";

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<Bytes> seeds() {
    std::string be = "\xFE\xFF";
    for (char16_t u : host::to_utf16(kSample)) be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
    return {bytes_of("\xFF\xFE" + host::to_utf16le_bytes(kSample)), bytes_of(be), bytes_of(host::to_utf8(kSample))};
}

// The damage a settings file meets on a data disk, besides the byte
// mutations: a byte inserted after the mark, a zeroed run, a lost mark.
Bytes damage(const Bytes& seed, std::mt19937& rng) {
    Bytes b = k2210::fuzzing::mutate(seed, rng);
    switch (rng() % 5) {
        case 0:
            if (b.size() >= 2) b.insert(b.begin() + 2, static_cast<std::uint8_t>(rng()));
            break;
        case 1:
            if (!b.empty()) {
                const std::size_t at = rng() % b.size();
                const std::size_t n = std::min<std::size_t>(b.size() - at, 1 + rng() % 64);
                std::fill(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n), 0);
            }
            break;
        case 2: b.erase(b.begin(), b.begin() + static_cast<long>(std::min<std::size_t>(b.size(), 1 + rng() % 2))); break;
        default: break;
    }
    return b;
}

bool well_formed(const std::wstring& t) {
    for (wchar_t c : t)
        if (c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029) return false;
    return true;
}

class ConfigFuzz : public testsupport::TempDirTest {
protected:
    void Write(const Bytes& b) const {
        std::ofstream(N("QM7.cfg"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::string FileBytes() const { return Read("QM7.cfg"); }
    void RemoveCopies() const {
        for (const auto& e : fs::directory_iterator(root_))
            if (e.path().filename() != "QM7.cfg") fs::remove_all(e.path());
    }
};

TEST_F(ConfigFuzz, DamagedFilesLoadWellFormedAndSaveSound) {
    const std::vector<Bytes> seed_list = seeds();
    std::mt19937 rng(20240611);
    const int rounds = testsupport::fuzz_rounds(300);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const auto input = damage(seed_list[static_cast<std::size_t>(round) % seed_list.size()], rng);
        RemoveCopies();
        Write(input);
        std::wstring saved;
        {
            Tools::Config c(P(L"QM7.cfg"));
            for (const auto& [name, section] : c.Sections()) {
                ASSERT_FALSE(name.empty());
                ASSERT_TRUE(well_formed(name));
                for (const auto& [key, value] : section.entries) {
                    ASSERT_FALSE(key.empty());
                    ASSERT_TRUE(well_formed(key) && well_formed(value));
                }
            }
            c.SetValue(L"fuzz", L"round", std::to_wstring(round));
            ASSERT_TRUE(c.Save());
            saved = c.BuildText();
        }
        const std::string written = FileBytes();
        ASSERT_EQ(written.substr(0, 2), "\xFF\xFE");
        const Tools::ConfigFileText reread = Tools::read_config_file_text(P(L"QM7.cfg"));
        ASSERT_TRUE(reread.damage.empty()) << host::to_utf8(reread.damage);
        Tools::Config again(P(L"QM7.cfg"));
        ASSERT_TRUE(again.BuildText() == saved);
    }
}

}  // namespace
