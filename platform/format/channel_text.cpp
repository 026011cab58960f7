#include "platform/format/channel_text.h"

#include "core/defs/data_type.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"

using formatting::returning;

namespace {

// Channel numbers stay plain ints: a byte channel and an int offset cannot overflow.
int channel_number(int channel) { return 4 * format_settings::modul_offset() + channel + 1; }
wchar_t board_letter(int board) { return static_cast<wchar_t>(L'A' + board + format_settings::modul_offset()); }

void print_number(CString& target, const std::uint8_t* channel, int width, int number) {
    if (channel == nullptr) target = kNullObjectText;
    else target.Format(L"%0*d", width, number);
}

// "AC3" / "AC C10" and the ids without the word; `boards` decides the form.
void format_label(CString& target, const wchar_t* word, int channel, int board, int boards) {
    if (boards < 2) {
        target.Format(L"%s%d", word, channel_number(channel));
    } else {
        target.Format(L"%s %c%d", word, board_letter(board), 4 * (board + format_settings::modul_offset()) + channel + 1);
    }
}
void format_id(CString& target, int channel, int board, int boards) {
    if (boards < 2) target.Format(L"%d", channel_number(channel));
    else target.Format(L"%c%d", board_letter(board), 4 * (board + format_settings::modul_offset()) + channel + 1);
}
void format_name(CString& target, const wchar_t* word, int index, int boards) {
    if (boards < 2) target.Format(L"%s %d", word, channel_number(index));
    else target.Format(L"%s %c%d", word, board_letter(index / 4), channel_number(index));
}

bool full_flag(const k2210::DataCellTypeParam& d, int type) {
    if (type == 4 || type == 54) return d.params.spec.full;
    if (type == 29) return d.params.ord_spec.full;
    return false;
}

}  // namespace

void format_channel_number_into(CString& target, const std::uint8_t* channel, int width) {
    print_number(target, channel, width, channel ? channel_number(*channel) : 0);
}
CString format_channel_number(const std::uint8_t* channel, int width) {
    return returning(format_channel_number_into, channel, width);
}

void format_channel_number_8_into(CString& target, const std::uint8_t* channel, int width) {
    print_number(target, channel, width, channel ? 8 * format_settings::modul_offset() + *channel + 1 : 0);
}
CString format_channel_number_8(const std::uint8_t* channel, int width) {
    return returning(format_channel_number_8_into, channel, width);
}

void format_channel_number_by_type_into(CString& target, const std::uint8_t* channel, int dataType, int width) {
    switch (dataType) {
    case k2210::DataTypeBinary: format_channel_number_8_into(target, channel, width); break;
    
        case k2210::DataTypeSpeed:
            print_number(target, channel, width, channel ? format_settings::modul_offset() + *channel + 1 : 0); break;
    case k2210::DataTypeIrTemperature: target = kNullObjectText; break;
    default: format_channel_number_into(target, channel, width); break;
    }
}
CString format_channel_number_by_type(const std::uint8_t* channel, int dataType, int width) {
    return returning(format_channel_number_by_type_into, channel, dataType, width);
}

void format_channel_or_off_into(CString& target, const int* channel) {
    if (channel == nullptr) target = kNullObjectText;
    else if (*channel < 0) target = k2210::common_texts().off;
    else target.Format(L"%d", channel_number(*channel));
}
CString format_channel_or_off(const int* channel) { return returning(format_channel_or_off_into, channel); }

void format_channel_name_into(CString& target, int index) {
    format_name(target, k2210::menu_sensors_texts().Ac, index, format_settings::board_count());
}
CString format_channel_name(int index) { return returning(format_channel_name_into, index); }
void format_dc_channel_name_into(CString& target, int index) {
    format_name(target, k2210::menu_sensors_texts().Dc, index, format_settings::dc_board_count());
}
CString format_dc_channel_name(int index) { return returning(format_dc_channel_name_into, index); }

void format_ac_channel_label_into(CString& target, int channel, int board) {
    format_label(target, k2210::menu_sensors_texts().Ac, channel, board, format_settings::board_count());
}
CString format_ac_channel_label(int channel, int board) { return returning(format_ac_channel_label_into, channel, board); }
void format_ac_channel_id_into(CString& target, int channel, int board) {
    format_id(target, channel, board, format_settings::board_count());
}
CString format_ac_channel_id(int channel, int board) { return returning(format_ac_channel_id_into, channel, board); }
void format_dc_channel_label_into(CString& target, int channel, int board) {
    format_label(target, k2210::menu_sensors_texts().Dc, channel, board, format_settings::dc_board_count());
}
CString format_dc_channel_label(int channel, int board) { return returning(format_dc_channel_label_into, channel, board); }
void format_dc_channel_id_into(CString& target, int channel, int board) {
    format_id(target, channel, board, format_settings::dc_board_count());
}
CString format_dc_channel_id(int channel, int board) { return returning(format_dc_channel_id_into, channel, board); }

int definition_type_code(const k2210::DataCellTypeParam& definition) { return definition.EffectiveType(); }

void format_channel_range_into(CString& target, const k2210::DataCellTypeParam& definition, int width,
                               const wchar_t* separator) {
    target.Empty();
    const std::uint8_t* first = definition.Channel1Field();
    if (first == nullptr) return;
    const int type = definition_type_code(definition);
    target = format_channel_number_by_type(first, type, width);
    if (const std::uint8_t* second = definition.Channel2Field()) {
        target += separator;
        target += format_channel_number_by_type(second, type, width);
    }
}
CString format_channel_range(const k2210::DataCellTypeParam& definition, int width, const wchar_t* separator) {
    CString s;
    format_channel_range_into(s, definition, width, separator);
    return s;
}

void format_channel1_caption_into(CString& target, const k2210::DataCellTypeParam& definition) {
    const k2210::MeasDlgTexts& t = k2210::meas_dlg_texts();
    const int type = definition_type_code(definition);
    switch (type) {
    
        case k2210::DataTypeOrbit: case k2210::DataTypeSpec2: case k2210::DataTypeVorn2:
        case k2210::DataTypeCenterline: case k2210::DataTypeSmax: case k2210::DataTypePhaseShift:
        case k2210::DataTypeForbit: case k2210::DataTypeComplexSmax: target = t.ChannelA; break;
    
        case k2210::DataTypeSpec: case k2210::DataTypeVfdBearingSpec: case k2210::DataTypeOrdSpec:
            target = full_flag(definition, type) ? t.ChannelA : t.Channel; break;
    case k2210::DataTypeFresp: target = t.FrespInput; break;
    case k2210::DataTypeMcsa: target = k2210::mca_dlg_texts().Phase + L" 1"; break;
    default: target = t.Channel; break;
    }
}
CString format_channel1_caption(const k2210::DataCellTypeParam& definition) {
    return returning(format_channel1_caption_into, definition);
}

void format_channel2_caption_into(CString& target, const k2210::DataCellTypeParam& definition) {
    const k2210::MeasDlgTexts& t = k2210::meas_dlg_texts();
    switch (definition_type_code(definition)) {
    case k2210::DataTypeFresp: target = t.FrespOutput; break;
    case k2210::DataTypeMcsa: target = k2210::mca_dlg_texts().Phase + L" 2"; break;
    default: target = t.ChannelB; break;
    }
}
CString format_channel2_caption(const k2210::DataCellTypeParam& definition) {
    return returning(format_channel2_caption_into, definition);
}

void format_channel3_caption_into(CString& target, const k2210::DataCellTypeParam& definition) {
    if (definition_type_code(definition) == 32) target = k2210::mca_dlg_texts().Phase + L" 3";
}
CString format_channel3_caption(const k2210::DataCellTypeParam& definition) {
    return returning(format_channel3_caption_into, definition);
}
