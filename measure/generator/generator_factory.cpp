#include "measure/generator/generator_factory.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/paths.h"
#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/generator/generator_composite.h"
#include "measure/generator/generator_files.h"
#include "measure/generator/generator_json.h"
#include "platform/base/utils_error.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/generator_names.h"

namespace gn = names::generator;

namespace {

template <class Kind>
GeneratorPtr make_loaded(const Json::Value& description) {
    auto g = std::make_shared<Kind>();
    g->Load(description);
    return g;
}

using Maker = GeneratorPtr (*)(const Json::Value&);

struct KindEntry {
    const char* type;
    Maker make;
};

// In the order the types are compared.
constexpr KindEntry kKinds[] = {
    {gn::kSum, &make_loaded<GeneratorSum>},
    {gn::kMul, &make_loaded<GeneratorMul>},
    {gn::kCascade, &make_loaded<GeneratorCascade>},
    {gn::kDc, &make_loaded<GeneratorDc>},
    {gn::kSine, &make_loaded<GeneratorSine>},
    {gn::kCosine, &make_loaded<GeneratorCosine>},
    {gn::kShocks, &make_loaded<GeneratorShocks>},
    {gn::kSquare, &make_loaded<GeneratorSquare>},
    {gn::kPulse, &make_loaded<GeneratorPulse>},
    {gn::kNeedle, &make_loaded<GeneratorNeedle>},
    {gn::kVariableSine, &make_loaded<GeneratorVariableSine>},
    {gn::kUniform, &make_loaded<GeneratorUniformDist>},
    {gn::kNormal, &make_loaded<GeneratorNormalDist>},
    {gn::kStepsType, &make_loaded<GeneratorSteps>},
    {gn::kFromRecord, &make_loaded<GeneratorFromRecord>},
    {gn::kFromFile, &make_loaded<GeneratorFromFile>},
    {gn::kSines, &make_loaded<GeneratorSines>},
    {gn::kSinesFft, &make_loaded<GeneratorSinesFft>},
    {gn::kFromTemplate, &CreateGeneratorFromTemplate},
};

// The template files being built on this thread, outermost first: a
// template that names one of them would build itself without end.
std::vector<std::string>& open_templates() {
    thread_local std::vector<std::string> open;
    return open;
}

class OpenTemplate {
public:
    explicit OpenTemplate(std::string key) { open_templates().push_back(std::move(key)); }
    ~OpenTemplate() { open_templates().pop_back(); }
    OpenTemplate(const OpenTemplate&) = delete;
    OpenTemplate& operator=(const OpenTemplate&) = delete;
};

constexpr const wchar_t* kTemplateError = L"Create Generator from template: Error while loading generator file ";

}  // namespace

std::string generator_file_key(const std::wstring& path) {
    std::error_code ec;
    const std::filesystem::path native(host::native_path(path));
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(native, ec);
    return ec ? native.lexically_normal().string() : canonical.string();
}

GeneratorPtr CreateGenerator(const Json::Value& description) {
    std::string type;
    if (description.isObject())
        if (const Json::Value* t = k2210::json_find_cstr(description, gn::kType)) k2210::json_to_string(*t, type);
    for (const KindEntry& k : kKinds)
        if (type.size() == std::strlen(k.type) && type == k.type) return k.make(description);
    return make_loaded<GeneratorNul>(description);
}

GeneratorPtr CreateGeneratorFromTemplate(const Json::Value& description) {
    const std::wstring name = generator_json::read_path(description, gn::kFile);
    // A template is a file of the templates folder, never a way out of it.
    if (!k2210::stays_inside_folder(name))
        throw utils::UtilsError(CString(kTemplateError) + name.c_str(), L"The name is not a file of the templates folder.");
    const std::wstring path = k2210::join_path(generator_templates_dir(), name);
    const std::string key = generator_file_key(path);
    const std::vector<std::string>& open = open_templates();
    if (std::find(open.begin(), open.end(), key) != open.end())
        throw utils::UtilsError(CString(kTemplateError) + path.c_str(),
                                L"The template refers back to a template that contains it.");
    Json::Value content;
    try {
        std::string messages;
        const k2210::Ret r = k2210::read_json_file(messages, path, content, true);
        if (r == k2210::CompatibilityError) {
            const CString text(host::from_utf8(messages).c_str());
            throw utils::UtilsError(text, CString());
        }
        utils::check_ret(r);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(CString(kTemplateError) + path.c_str(), CString(), e);
    }
    OpenTemplate guard(key);
    return CreateGenerator(content);
}
