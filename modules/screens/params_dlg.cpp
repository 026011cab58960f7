#include "modules/screens/params_dlg.h"

#include <cstdint>
#include <cstring>
#include <exception>

#include "gui/framework/msg_dlg.h"
#include "host/codepage.h"

namespace {

// Runs one change and shows what the parameter model threw. A warning comes
// after the value was stored, an error before: the rows rebuilt afterwards
// show which value the set kept.
template <class F>
void guarded(F&& step) {
    try {
        step();
    } catch (const k2210::Ex::Warning& w) {
        message_box(L"Warning", w.message);
    } catch (const k2210::Ex::Error& e) {
        message_box(L"Error", e.message);
    } catch (const k2210::Ex::Exception& e) {
        message_box(L"Error", e.message);
    } catch (const std::exception& e) {
        message_box(CString(host::from_utf8(e.what()).c_str()), CString());
    } catch (...) {
        message_box(L"Error", CString());
    }
}

}  // namespace

ParamsDlg::ParamsDlg(k2210::Ex::Setup* set, bool viewOnly) : set_(set) { readOnly = viewOnly; }

std::shared_ptr<k2210::Ex::Param> ParamsDlg::ParamOfRow(unsigned rowId) const {
    if (rowId == 0 || rowId > rows_.size()) return nullptr;
    return rows_[rowId - 1];
}

void ParamsDlg::BuildRows() {
    rows_.clear();
    if (set_ == nullptr) return;
    guarded([this] { rows_ = set_->GetParams(readOnly); });
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::shared_ptr<k2210::Ex::Param>& p = rows_[i];
        if (!p) continue;
        CString value;
        guarded([&] { value = p->ToText(p->Get(set_->json)); });
        AddRow(p->GetLabel(), value, static_cast<unsigned>(i + 1), nullptr, nullptr, 0, L"", L"", 0, true, L"", L"",
               {});
    }
}

void ParamsDlg::BuildSubmenu(unsigned rowId) {
    choices_.clear();
    const std::shared_ptr<k2210::Ex::Param> p = ParamOfRow(rowId);
    if (!p || !submenu) return;
    guarded([&] { choices_ = p->GetOptions(); });
    for (std::size_t k = 0; k < choices_.size(); ++k) {
        const std::int32_t data = static_cast<std::int32_t>(k);
        submenu->AddRow(p->ToText(choices_[k]), L"", 0, nullptr, &data, static_cast<int>(sizeof data), L"", L"", 0,
                        p->IsValid(choices_[k]), L"", L"", {});
    }
    if ((!choices_.empty() || !p->actions.empty()) && p->manualEntry)
        submenu->AddRow(p->entryCaption, L"", kTypeEntry, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    for (std::size_t j = 0; j < p->actions.size(); ++j) {
        const std::int32_t data = static_cast<std::int32_t>(choices_.size() + j);
        submenu->AddRow(p->actions[j].label, L"", 0, nullptr, &data, static_cast<int>(sizeof data), L"", L"", 0,
                        true, L"", L"", {});
    }
}

void ParamsDlg::ApplySubmenuChoice() {
    const std::shared_ptr<k2210::Ex::Param> p = ParamOfRow(GetSelectedId());
    if (!p || !submenu || set_ == nullptr) return;
    const unsigned char* bytes = submenu->GetSelectedData();
    if (bytes == nullptr || submenu->GetSelectedDataLength() != static_cast<int>(sizeof(std::int32_t))) return;
    std::int32_t k = 0;
    std::memcpy(&k, bytes, sizeof k);
    if (k < 0) return;
    const std::size_t index = static_cast<std::size_t>(k);
    if (index < choices_.size()) {
        guarded([&] { p->Set(set_->json, choices_[index]); });
    } else if (index - choices_.size() < p->actions.size()) {
        const k2210::Ex::ParamAction& action = p->actions[index - choices_.size()];
        if (action.run) guarded([&] { action.run(set_->json); });
    }
}

void ParamsDlg::ApplyEditedValue(const CString& text, unsigned rowId) {
    const std::shared_ptr<k2210::Ex::Param> p = ParamOfRow(rowId);
    if (!p || set_ == nullptr) return;
    guarded([&] { p->SetFromText(set_->json, text.str()); });
}

void ParamsDlg::SelectCurrentInSubmenu(unsigned rowId) {
    if (!submenu || submenu->GetCount() == 0) return;
    if (const std::shared_ptr<k2210::Ex::Param> p = ParamOfRow(rowId); p && set_ != nullptr) {
        const Json::Value current = p->Get(set_->json);
        for (std::size_t k = 0; k < choices_.size() && static_cast<int>(k) < submenu->GetCount(); ++k) {
            if (p->Equal(choices_[k], current)) {
                submenu->Select(static_cast<int>(k), true);
                return;
            }
        }
    }
    for (int i = submenu->GetCount() - 1; i >= 0; --i) {
        if (submenu->GetCellId(i) == kTypeEntry) {
            submenu->Select(i, true);
            return;
        }
    }
    submenu->Select(0, true);
}
