// Texts that no language file changes: formats, signs, a sample text for
// measuring widths, short label prefixes and one settings-section name.
// Every reader takes them from here so that all use the same text.
#pragma once

namespace k2210::fixed_texts {

// Widest value text of the balancing value boxes; sizes their value field.
inline constexpr const wchar_t* kWidestValue = L"+88.8e+88";
// Degree sign; the value box shows it as "[%s]".
inline constexpr const wchar_t* kDegreeSign = L"\u00B0";
// Graph time read-out: duration text in seconds.
inline constexpr const wchar_t* kTimeReadout = L" T:%ss";
// Makes the running read-out format: a field width goes into "%%%dd".
inline constexpr const wchar_t* kTimeReadoutRunningFormat = L" T:%%%dds/%%ss";
inline constexpr const wchar_t* kLabelValueSeparator = L" = ";
// Question before an operation on one item: operation, item name.
inline constexpr const wchar_t* kItemQuestion = L"%s %s?";
// Signal-source line: label, source name.
inline constexpr const wchar_t* kSignalSourceLine = L"%s = %s";
// Parameter label with its unit in brackets.
inline constexpr const wchar_t* kLabelWithUnit = L"%s [%s]";
inline constexpr const wchar_t* kKeyboardTestPrompt = L"Keyboard Test\nPress a button";
// Settings-file section of the service test screens' limits and timings.
inline constexpr const wchar_t* kTestsSection = L"TESTS";
inline constexpr const wchar_t* kPrefixB = L"B:";
inline constexpr const wchar_t* kPrefixBmin = L"Bmin:";
inline constexpr const wchar_t* kPrefixFS = L"FS:";
inline constexpr const wchar_t* kPrefixChannel = L"ch:";
inline constexpr const wchar_t* kGDemod = L"g-demod";
inline constexpr const wchar_t* kPrefixL = L"L:";
inline constexpr const wchar_t* kPrefixNS = L"NS:";

}  // namespace k2210::fixed_texts
