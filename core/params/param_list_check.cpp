#include "core/params/param_list_check.h"

namespace k2210 {

bool check_param_list(const ParamList& params, std::vector<CString>* messages) {
    bool ok = true;
    for (const ParamPtr& p : params) {
        if (!p) continue;
        try {
            p->CheckOwn();
        } catch (const Exceptions::Exception& e) {
            ok = false;
            if (messages == nullptr) return false;
            messages->push_back(e.GetMessage());
        }
    }
    return ok;
}

}  // namespace k2210
