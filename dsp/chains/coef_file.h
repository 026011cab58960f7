// The channel filter coefficient files ("LP.txt", "HP.txt", "IHP.txt",
// "IIHP.txt" in the folder "QM7coef").
//
// Text lines; a line that starts with a blank, a tab or nothing is skipped.
// The rest form blocks of nine lines: a key line (one number; keys ascend
// through the file), five lines of six numbers (one second-order section
// each: b0 b1 b2 a0 a1 a2), one line that is not used, the input gain and the
// output gain (one number each). Numbers are white-space separated tokens,
// each converted whole by strtod.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace SignalAnalysis {

inline constexpr const wchar_t* kCoefFolderName = L"QM7coef";
inline constexpr const wchar_t* kLowpassFile = L"LP.txt";
inline constexpr const wchar_t* kHighpassFile = L"HP.txt";
inline constexpr const wchar_t* kIntegratingHighpassFile = L"IHP.txt";
inline constexpr const wchar_t* kDoubleIntegratingHighpassFile = L"IIHP.txt";
inline constexpr int kCoefLineMax = 511;

struct CoefBlock {
    float key = 0.0f;
    std::array<double, 30> sections{};  // five sections, six values each, in file order
    double inputGain = 1.0;
    double outputGain = 1.0;
};

// The block for key t: an exact key; else between two keys p < t < e the
// nearer one (a tie takes the higher; before the first key the first); after
// the last key the last block. A file that cannot be opened logs
// "ERROR READ FILTER COEFS %s (%s)" with the path and the system's error text;
// a file with no block or a block of the wrong shape logs
// "ERROR READ FILTER COEFS %s FORMAT". Both then throw std::runtime_error
// with an empty text.
CoefBlock read_coef_block(const std::wstring& path, float key);

// Every block of the file in file order (for checking a whole file); the
// same errors as read_coef_block.
std::vector<CoefBlock> read_coef_blocks(const std::wstring& path);

}  // namespace SignalAnalysis
