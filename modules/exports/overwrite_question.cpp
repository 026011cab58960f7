#include "modules/exports/overwrite_question.h"

#include "platform/localisation/text_sections.h"
#include "services/ui/user_dialogs.h"

bool ask_overwrite(const std::wstring& name) {
    CString question;
    question.Format(k2210::messages_texts().OverwriteQuestion.GetString(), name.c_str());
    return user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo) == msg_buttons::kYes;
}
