// The error of the shape-animation project: a result code, an (always empty)
// detail text, the source name "qrb_project" and a fixed line number for each
// place that fails, so that a logged failure names its step whatever the
// build. The module screen shows the code's text and logs all four.
#pragma once

#include <exception>
#include <string>

#include "core/ret.h"

namespace qrb {

class Exception : public std::exception {
public:
    Exception(k2210::Ret code, int line) : code_(code), line_(line) {}

    k2210::Ret Code() const { return code_; }
    int Line() const { return line_; }
    const std::string& Detail() const { return detail_; }
    const char* Source() const { return "qrb_project"; }
    const char* what() const noexcept override { return detail_.c_str(); }

private:
    k2210::Ret code_;
    int line_;
    std::string detail_;
};

}  // namespace qrb
