// The expression engine's errors. The calculator line tells the two derived
// kinds apart from the plain one to decide whether a keyed token may stay.
#pragma once

#include <exception>
#include <string>

namespace Lepton {

class Exception : public std::exception {
public:
    explicit Exception(const std::string& message);
    Exception(const Exception& other);
    virtual ~Exception() noexcept;
    const char* what() const noexcept override;

private:
    std::string message;
};

// A token that cannot stand where it is, or text after a complete formula:
// no continuation of the text can make it valid.
class ExceptionCritical : public Exception {
public:
    explicit ExceptionCritical(const std::string& message);
    ExceptionCritical(const ExceptionCritical& other);
    virtual ~ExceptionCritical() noexcept;
};

// The text ends where more is needed: keying on may complete it.
class ExceptionUncomplete : public Exception {
public:
    explicit ExceptionUncomplete(const std::string& message);
    ExceptionUncomplete(const ExceptionUncomplete& other);
    virtual ~ExceptionUncomplete() noexcept;
};

}  // namespace Lepton
