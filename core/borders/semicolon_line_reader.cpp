#include "core/borders/semicolon_line_reader.h"

#include <locale>

namespace k2210 {

bool SemicolonLineReader::NextLine() {
    if (!std::getline(input_, line_)) {
        ok_ = false;
        return false;
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    line_ += ';';
    fields_ = std::make_unique<std::istringstream>(line_);
    fields_->imbue(std::locale::classic());
    ++lineCount_;
    ok_ = true;
    return true;
}

}  // namespace k2210
