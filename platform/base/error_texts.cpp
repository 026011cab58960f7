#include "platform/base/error_texts.h"

#include "host/last_error.h"

namespace {

struct ErrorText {
    DWORD code;
    const wchar_t* text;
};

// The message table of every code this program can set: the host layer's
// errno translations (host/last_error.h, ERROR_GEN_FAILURE for any errno it
// does not know), the codes the file, library and thread layers set
// themselves, and the socket layer's WSA codes. The tests walk all of them.
constexpr ErrorText kErrorTexts[] = {
    {0, L"The operation completed successfully."},
    {1, L"Incorrect function."},
    {2, L"The file was not found."},
    {3, L"The folder was not found."},
    {4, L"The file cannot be opened."},
    {5, L"Access is denied."},
    {6, L"The handle is invalid."},
    {8, L"Not enough memory resources are available to process this command."},
    {14, L"Not enough memory resources are available to complete this operation."},
    {17, L"The file cannot be moved to another disk."},
    {18, L"There are no more files."},
    {19, L"The media is write protected."},
    {21, L"The device is not ready."},
    {31, L"A device attached to the system is not functioning."},
    {32, L"The process cannot access the file because it is being used by another process."},
    {33, L"The process cannot access the file because another process has locked a portion of the file."},
    {38, L"Reached the end of the file."},
    {39, L"The disk is full."},
    {50, L"The request is not supported."},
    {80, L"The file exists."},
    {87, L"The parameter is incorrect."},
    {109, L"The pipe has been ended."},
    {112, L"There is not enough space on the disk."},
    {122, L"The data area passed to a system call is too small."},
    {123, L"The filename, directory name, or volume label syntax is incorrect."},
    {126, L"The requested module could not be found."},
    {127, L"The requested procedure could not be found in the module."},
    {145, L"The directory is not empty."},
    {170, L"The requested resource is in use."},
    {183, L"Cannot create a file when that file already exists."},
    {206, L"The filename or extension is too long."},
    {267, L"The directory name is invalid."},
    {995, L"The I/O operation has been aborted because of either a thread exit or an application request."},
    {1113, L"No mapping for the Unicode character exists in the target multi-byte code page."},
    {1117, L"The request could not be performed because of an I/O device error."},
    {1223, L"The operation was canceled by the user."},
    {1235, L"The request was aborted."},
    {1460, L"This operation returned because the timeout period expired."},
    {10004, L"A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {10009, L"The file handle supplied is not valid."},
    {10013, L"An attempt was made to access a socket in a way forbidden by its access permissions."},
    {10014, L"The system detected an invalid pointer address in attempting to use a pointer argument in a call."},
    {10022, L"An invalid argument was supplied."},
    {10024, L"Too many open sockets."},
    {10035, L"A non-blocking socket operation could not be completed immediately."},
    {10036, L"A blocking operation is currently executing."},
    {10037, L"An operation was attempted on a non-blocking socket that already had an operation in progress."},
    {10038, L"An operation was attempted on something that is not a socket."},
    {10039, L"A required address was omitted from an operation on a socket."},
    {10040, L"A message sent on a datagram socket was larger than the internal message buffer or some other "
            L"network limit, or the buffer used to receive a datagram into was smaller than the datagram itself."},
    {10041, L"A protocol was specified in the socket function call that does not support the semantics of the "
            L"socket type requested."},
    {10042, L"An unknown, invalid, or unsupported option or level was specified in a getsockopt or setsockopt "
            L"call."},
    {10043, L"The requested protocol has not been configured into the system, or no implementation for it "
            L"exists."},
    {10044, L"The support for the specified socket type does not exist in this address family."},
    {10045, L"The attempted operation is not supported for the type of object referenced."},
    {10047, L"An address incompatible with the requested protocol was used."},
    {10048, L"Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {10049, L"The requested address is not valid in its context."},
    {10050, L"A socket operation encountered a dead network."},
    {10051, L"A socket operation was attempted to an unreachable network."},
    {10052, L"The connection has been broken due to keep-alive activity detecting a failure while the operation "
            L"was in progress."},
    {10053, L"An established connection was aborted by the software in your host machine."},
    {10054, L"An existing connection was forcibly closed by the remote host."},
    {10055, L"An operation on a socket could not be performed because the system lacked sufficient buffer space "
            L"or because a queue was full."},
    {10056, L"A connect request was made on an already connected socket."},
    {10057, L"A request to send or receive data was disallowed because the socket is not connected and (when "
            L"sending on a datagram socket using a sendto call) no address was supplied."},
    {10058, L"A request to send or receive data was disallowed because the socket had already been shut down in "
            L"that direction with a previous shutdown call."},
    {10060, L"A connection attempt failed because the connected party did not properly respond after a period of "
            L"time, or established connection failed because connected host has failed to respond."},
    {10061, L"No connection could be made because the target machine actively refused it."},
    {10065, L"A socket operation was attempted to an unreachable host."},
    {10101, L"The remote side is closing the connection in an orderly way."},
};

}  // namespace

CString win32_error_text(DWORD code) {
    for (const ErrorText& e : kErrorTexts) {
        if (e.code == code) {
            CString text(e.text);
            text.TrimRight(L" \t\r\n");
            return text;
        }
    }
    return CString();
}

CString last_error_text() { return win32_error_text(GetLastError()); }

CString com_error_text(HRESULT hr) {
    const std::uint32_t u = static_cast<std::uint32_t>(hr);
    // Results that wrap a Win32 code carry the Win32 message.
    if ((u & 0xFFFF0000u) == 0x80070000u) {
        const CString text = win32_error_text(u & 0xFFFFu);
        if (text.GetLength() > 1) return text;
    }
    if (u == 0) return win32_error_text(0);
    CString text;
    if (u >= 0x80040201u && u <= 0x8004FFFFu) {
        text.Format(L"IDispatch error #%d", static_cast<int>(u - 0x80040200u));
    } else {
        text.Format(L"Unknown error 0x%0lX", static_cast<unsigned long>(u));
        text.Truncate(31);
    }
    return text;
}

CString FormatSystemMessage(DWORD code) { return win32_error_text(code); }
