// Channel numbers and labels as every screen, dialog row, measurement name
// and report shows them: four analogue channels to a board, the board letter
// "A" + board, and both shifted by the "modul offset" boards of other
// instruments. Channel indexes are 0-based; pointer forms print "???" for null.
#pragma once

#include <cstdint>

#include "core/defs/definition.h"
#include "host/cstring.h"

// "%0*d" of the width and 4 x "modul offset" + channel + 1.
void format_channel_number_into(CString& target, const std::uint8_t* channel, int width);
CString format_channel_number(const std::uint8_t* channel, int width);
// The same characters under the name the sensor and status rows use.
inline void format_board_channel_number_into(CString& target, const std::uint8_t* channel, int width) {
    format_channel_number_into(target, channel, width);
}
inline CString format_board_channel_number(const std::uint8_t* channel, int width) {
    return format_channel_number(channel, width);
}
// Binary inputs, eight to a board: 8 x "modul offset" + channel + 1.
void format_channel_number_8_into(CString& target, const std::uint8_t* channel, int width);
CString format_channel_number_8(const std::uint8_t* channel, int width);
// By the data type: binary input (18) as format_channel_number_8, speed (6)
// "modul offset" + channel + 1, IR temperature (26) "???", all others as
// format_channel_number.
void format_channel_number_by_type_into(CString& target, const std::uint8_t* channel, int dataType, int width);
CString format_channel_number_by_type(const std::uint8_t* channel, int dataType, int width);
// "off" for a negative channel, else the number with width 1.
void format_channel_or_off_into(CString& target, const int* channel);
CString format_channel_or_off(const int* channel);

// An AC channel counted across boards: "AC 3" with one board, "AC C10" with more.
void format_channel_name_into(CString& target, int index);
CString format_channel_name(int index);
// The same for a DC input, with the DC board count ("dc and tacho multiplexed").
void format_dc_channel_name_into(CString& target, int index);
CString format_dc_channel_name(int index);
// Channel c of board b: "AC3" with fewer than two boards, else "AC C10"; the
// id forms leave the word out ("3", "C10"). The DC forms count the DC boards.
void format_ac_channel_label_into(CString& target, int channel, int board);
CString format_ac_channel_label(int channel, int board);
void format_ac_channel_id_into(CString& target, int channel, int board);
CString format_ac_channel_id(int channel, int board);
void format_dc_channel_label_into(CString& target, int channel, int board);
CString format_dc_channel_label(int channel, int board);
void format_dc_channel_id_into(CString& target, int channel, int board);
CString format_dc_channel_id(int channel, int board);

// The definition's data type, or its base type for density and min/max.
int definition_type_code(const k2210::DataCellTypeParam& definition);
// First channel number, and with a second channel the separator and its
// number (by the definition's type); empty without a first channel.
void format_channel_range_into(CString& target, const k2210::DataCellTypeParam& definition, int width,
                               const wchar_t* separator);
CString format_channel_range(const k2210::DataCellTypeParam& definition, int width, const wchar_t* separator);

// Captions of a definition's channel rows: "Channel", "Channel A",
// "Channel B", "Input", "Output", "Phase 1" ... The third caption exists
// only for motor-current definitions; other types leave the target as it is.
void format_channel1_caption_into(CString& target, const k2210::DataCellTypeParam& definition);
CString format_channel1_caption(const k2210::DataCellTypeParam& definition);
void format_channel2_caption_into(CString& target, const k2210::DataCellTypeParam& definition);
CString format_channel2_caption(const k2210::DataCellTypeParam& definition);
void format_channel3_caption_into(CString& target, const k2210::DataCellTypeParam& definition);
CString format_channel3_caption(const k2210::DataCellTypeParam& definition);
