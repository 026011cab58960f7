// The validation exceptions of the parameters. Each builds a complete message
// in the user's language when asked (never stored, so a language change shows
// at once) and says whether it is an error or only a warning. Apart from
// Text, each names the parameter that refused; that parameter must outlive
// the handling of its exception (parameters live as long as their set).
#pragma once

#include "core/text/text_section.h"
#include "host/cstring.h"

namespace k2210 {

class Param;

// Section "Messages": the texts the exceptions are built from. The catalogue's
// own "Messages" section shares these members, so that a language file
// replaces them.
struct ParamMessageTexts : TextSection {
    ParamMessageTexts();
#define PARAM_MESSAGE(member, key, text) CString member;
#include "core/params/param_messages.def"
#undef PARAM_MESSAGE
};

// Built on first use, so any translation unit may reach it at start-up.
ParamMessageTexts& param_message_texts();

namespace Exceptions {

class Exception {
public:
    virtual ~Exception() = default;
    virtual bool IsError() const { return true; }
    virtual CString GetMessage() const = 0;
};

// A ready message, e.g. from a hook that adjusted a value and says why.
class Text : public Exception {
public:
    Text(const CString& message, int code) : message(message), code(code) {}
    bool IsError() const override { return false; }
    CString GetMessage() const override { return message; }

    CString message;
    int code;
};

class ParamException : public Exception {
public:
    explicit ParamException(const Param* param) : param(param) {}

    const Param* param;

protected:
    // "<name>: <text>"; a missing parameter gives just the text.
    CString Compose(const CString& text) const;
};

class IncompatibleValue : public ParamException {
public:
    using ParamException::ParamException;
    CString GetMessage() const override;
};

class InvalidText : public ParamException {
public:
    using ParamException::ParamException;
    CString GetMessage() const override;
};

class InvalidValue : public ParamException {
public:
    using ParamException::ParamException;
    CString GetMessage() const override;
};

class UnknownConstrain : public ParamException {
public:
    using ParamException::ParamException;
    CString GetMessage() const override;
};

class LimitExcess : public ParamException {
public:
    LimitExcess(const Param* param, const CString& limitText) : ParamException(param), limitText(limitText) {}

    CString limitText;

protected:
    CString ComposeLimit(const CString& text) const { return Compose(text + L" " + limitText); }
};

class MustBeGreater : public LimitExcess {
public:
    using LimitExcess::LimitExcess;
    CString GetMessage() const override;
};

class MustBeGreaterOrEq : public LimitExcess {
public:
    using LimitExcess::LimitExcess;
    CString GetMessage() const override;
};

class MustBeLess : public LimitExcess {
public:
    using LimitExcess::LimitExcess;
    CString GetMessage() const override;
};

class MustBeLessOrEq : public LimitExcess {
public:
    using LimitExcess::LimitExcess;
    CString GetMessage() const override;
};

class MustBeNotEq : public LimitExcess {
public:
    using LimitExcess::LimitExcess;
    CString GetMessage() const override;
};

}  // namespace Exceptions
}  // namespace k2210
