#include "gui/framework/entry_error.h"

#include "gui/framework/msg_dlg.h"
#include "platform/localisation/text_sections.h"

CString entry_error_text(const CString& label, const k2210::Exceptions::Exception& error) {
    if (label.IsEmpty()) return error.GetMessage();
    return label + L": " + error.GetMessage();
}

void show_entry_error(const CString& label, const k2210::Exceptions::Exception& error) {
    message_box(k2210::messages_texts().Error, entry_error_text(label, error));
}
