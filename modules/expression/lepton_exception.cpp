#include "modules/expression/lepton_exception.h"

namespace Lepton {

Exception::Exception(const std::string& message) : message(message) {}
Exception::Exception(const Exception& other) : std::exception(other), message(other.message) {}
Exception::~Exception() noexcept = default;
const char* Exception::what() const noexcept { return message.c_str(); }

ExceptionCritical::ExceptionCritical(const std::string& message) : Exception(message) {}
ExceptionCritical::ExceptionCritical(const ExceptionCritical& other) : Exception(other) {}
ExceptionCritical::~ExceptionCritical() noexcept = default;

ExceptionUncomplete::ExceptionUncomplete(const std::string& message) : Exception(message) {}
ExceptionUncomplete::ExceptionUncomplete(const ExceptionUncomplete& other) : Exception(other) {}
ExceptionUncomplete::~ExceptionUncomplete() noexcept = default;

}  // namespace Lepton
