#include "gui/framework/entry_error.h"

#include "gui/framework/msg_dlg.h"
#include "platform/localisation/text_sections.h"

CString entry_error_text(const CString& label, const CString& message) {
    if (label.IsEmpty()) return message;
    return label + L": " + message;
}

CString entry_error_text(const CString& label, const k2210::Exceptions::Exception& error) {
    return entry_error_text(label, error.GetMessage());
}

void show_entry_error(const CString& label, const CString& message) {
    message_box(k2210::messages_texts().Error, entry_error_text(label, message));
}

void show_entry_error(const CString& label, const k2210::Exceptions::Exception& error) {
    show_entry_error(label, error.GetMessage());
}
