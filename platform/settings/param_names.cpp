#include "platform/settings/param_names.h"

#include "platform/localisation/translatable_texts.h"

namespace names {

const std::array<const k2210::TranslatableText*, 2>& detection_type_labels() {
    static const std::array<const k2210::TranslatableText*, 2> labels = {
        &k2210::translatable_texts().detectRMS, &k2210::translatable_texts().detectPEAK};
    return labels;
}

const std::map<std::int32_t, std::int32_t>& octave_range_fmin() {
    static const std::map<std::int32_t, std::int32_t> table = {{0, 16}, {1, 1}, {2, 2}, {3, 4}, {4, 8},
                                                               {5, 1},  {6, 1}, {7, 1}, {8, 1}};
    return table;
}

const std::map<std::int32_t, std::int32_t>& octave_range_fmax() {
    static const std::map<std::int32_t, std::int32_t> table = {{0, 16000}, {1, 1000}, {2, 2000},
                                                               {3, 4000},  {4, 8000}, {5, 500},
                                                               {6, 250},   {7, 125},  {8, 63}};
    return table;
}

const std::map<std::int32_t, std::int32_t>& octave_range_fs() {
    static const std::map<std::int32_t, std::int32_t> table = {{0, 65536}, {1, 4096}, {2, 8192},
                                                               {3, 16384}, {4, 32768}, {5, 2048},
                                                               {6, 1024},  {7, 512},  {8, 256}};
    return table;
}

}  // namespace names
