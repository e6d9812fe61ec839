#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/Object.h"
#include "engine/types/FieldReaders.h"
#include "engine/types/TypeRegistry.h"

// Instantiating a template copies each object with its class's copy
// constructor. Many classes write that constructor by hand beside the field
// list they describe to the type registry, so a field added to one and not
// the other would silently keep its default in every instance. This walks
// every registered class that can be copied, gives each described field a
// value other than its default, copies the object and compares every field.

namespace {

using engine::FieldInfo;
using engine::Object;
using engine::TypeInfo;

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Loads a field value without a file around it: a value the field refuses
// throws, references are left unresolved.
class QuietReader final : public engine::FieldReader {
public:
    [[noreturn]] void Fail(const std::string& problem) override { throw Refused(problem); }
    void PushPath(const std::string&) override {}
    void PopPath() override {}
    void ResolveLater(const std::string&, const TypeInfo&, std::function<void(Object*)>) override {}
};

// Values to try in place of `value`, each unlike it.
std::vector<nlohmann::json> Changed(const nlohmann::json& value) {
    std::vector<nlohmann::json> out;
    switch (value.type()) {
        case nlohmann::json::value_t::boolean:
            out.emplace_back(!value.get<bool>());
            break;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            out.emplace_back(value.get<int64_t>() + 1);
            out.emplace_back(value.get<int64_t>() - 1);
            break;
        case nlohmann::json::value_t::number_float:
            out.emplace_back(value.get<double>() + 0.5);
            break;
        case nlohmann::json::value_t::string:
            out.emplace_back(value.get<std::string>() + "x");
            break;
        case nlohmann::json::value_t::array:
            if (!value.empty()) {
                for (const nlohmann::json& first : Changed(value[0])) {
                    nlohmann::json changed = value;
                    changed[0] = first;
                    out.push_back(changed);
                }
            }
            // One element more, of whichever kind the field takes.
            for (const nlohmann::json& element :
                 {nlohmann::json(1), nlohmann::json(1.5), nlohmann::json(true), nlohmann::json("x"),
                  nlohmann::json::array({1, 2}), nlohmann::json::array({1, 2, 3}), nlohmann::json::array({1, 2, 3, 4}),
                  nlohmann::json::object()}) {
                nlohmann::json longer = value;
                longer.push_back(element);
                out.push_back(longer);
            }
            break;
        case nlohmann::json::value_t::object:
            for (auto it = value.begin(); it != value.end(); ++it) {
                for (const nlohmann::json& member : Changed(it.value())) {
                    nlohmann::json changed = value;
                    changed[it.key()] = member;
                    out.push_back(changed);
                }
            }
            break;
        default:
            break;  // a null reference: no object to point it at here
    }
    return out;
}

// Gives the field a value other than the one it has; false when none of the
// tries is taken.
bool ChangeField(const FieldInfo& field, void* self) {
    const nlohmann::json before = field.save(self);
    QuietReader reader;
    for (const nlohmann::json& candidate : Changed(before)) {
        try {
            field.load(self, candidate, reader);
            if (field.save(self) != before) return true;
        } catch (...) {
            // Refused (a value the field does not take): try the next one.
        }
    }
    return false;
}

}  // namespace

TEST(CopyDescribedFields, ACopyCarriesEveryDescribedField) {
    engine::Engine engine;
    std::vector<std::string> lost;
    int classesChecked = 0;
    int fieldsChanged = 0;
    for (const TypeInfo* type : engine::TypeRegistry::All()) {
        if (!type->IsObject() || type->IsAbstract() || !type->create || !type->clone) continue;
        std::unique_ptr<Object> original = type->create();
        if (!original) continue;
        std::vector<const FieldInfo*> changed;
        for (const FieldInfo* field : type->AllFields()) {
            if (!field->load || !field->save) continue;
            if (ChangeField(*field, field->owner->Self(original.get()))) changed.push_back(field);
        }
        if (changed.empty()) continue;
        ++classesChecked;
        fieldsChanged += static_cast<int>(changed.size());
        std::unique_ptr<Object> copy = type->clone(*original);
        ASSERT_NE(copy, nullptr) << type->Name();
        for (const FieldInfo* field : changed) {
            const nlohmann::json want = field->save(field->owner->Self(original.get()));
            const nlohmann::json got = field->save(field->owner->Self(copy.get()));
            if (want != got)
                lost.push_back(type->Name() + "." + field->name + ": " + want.dump() + " became " + got.dump());
        }
    }
    // The walk must have reached the game's classes, or it checks nothing.
    EXPECT_GT(classesChecked, 20);
    EXPECT_GT(fieldsChanged, 100);
    EXPECT_TRUE(lost.empty()) << "fields a copy does not carry:\n" << testing::PrintToString(lost);
}
