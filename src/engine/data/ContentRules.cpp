/*
 * Keeps the limits and checks that classes declare for their fields and objects in one table
 * shared by the whole program, and applies them to loaded data. Declarations write to the table
 * while types are described; the loader later looks rules up by the class that owns a field and
 * the field's name. Value rules work on the raw JSON, while object checks work on the finished
 * object. Violations are reported through the FieldReader, which knows the place.
 */
#include "engine/data/ContentRules.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/types/TypeRegistry.h"

namespace engine {
namespace {

// Types are keyed by address, so each class must have a single TypeInfo. std::less<> lets find()
// compare a pair of another type without first building a key.
struct Rules {
    std::map<std::pair<const TypeInfo*, std::string>, std::pair<double, double>, std::less<>> ranges;
    std::map<std::pair<const TypeInfo*, std::string>, std::pair<std::size_t, std::size_t>, std::less<>> counts;
    std::map<const TypeInfo*, std::vector<std::function<void(const Object&, FieldReader&)>>> checks;
};

// Filled while the types are described, before main.
Rules& AllRules() {
    // A local static is built on first use. Descriptions run during static initialisation, whose
    // order across source files is not fixed, so a plain global might not exist yet.
    static Rules rules;
    return rules;
}

// Whole numbers print without decimals: 100.0 gives "100", 0.5 gives "0.5". The 1e15 bound keeps
// the cast within long long; larger values and infinity go through the stream.
std::string NumberText(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Declaring a range again for the same field replaces the earlier one; FieldCount does the same,
// while CheckObjects adds to a list.
void FieldRange(const TypeInfo& type, std::string_view field, double min, double max) {
    AllRules().ranges[{&type, std::string(field)}] = {min, max};
}

void FieldCount(const TypeInfo& type, std::string_view field, std::size_t min, std::size_t max) {
    AllRules().counts[{&type, std::string(field)}] = {min, max};
}

void CheckObjects(const TypeInfo& type, std::function<void(const Object& object, FieldReader& reader)> check) {
    AllRules().checks[&type].push_back(std::move(check));
}

// The lookup uses the class that owns the field, so a range declared under a subclass for an
// inherited field is not found.
std::optional<std::pair<double, double>> RangeOf(const FieldInfo& field) {
    const auto& ranges = AllRules().ranges;
    const auto it = ranges.find(std::make_pair(field.owner, field.name));
    if (it == ranges.end()) return std::nullopt;
    return it->second;
}

std::optional<std::pair<std::size_t, std::size_t>> CountOf(const FieldInfo& field) {
    const auto& counts = AllRules().counts;
    const auto it = counts.find(std::make_pair(field.owner, field.name));
    if (it == counts.end()) return std::nullopt;
    return it->second;
}

void CheckFieldRules(const FieldInfo& field, const nlohmann::json& value, FieldReader& reader) {
    // Size comes before range, so an array that breaks both rules is reported for its size.
    if (const auto count = CountOf(field)) CheckCount(value, reader, count->first, count->second);
    if (const auto range = RangeOf(field)) CheckRange(value, reader, range->first, range->second);
}

void RunObjectChecks(const Object& object, FieldReader& reader) {
    const auto& checks = AllRules().checks;
    if (checks.empty()) return;
    // Walks from the object's own class up to its bases, so a subclass's checks run before those
    // it inherits; within one class they run in the order declared.
    for (const TypeInfo* type = &object.GetType(); type; type = type->Base()) {
        const auto it = checks.find(type);
        if (it == checks.end()) continue;
        for (const auto& check : it->second) check(object, reader);
    }
}

void CheckRange(const nlohmann::json& value, FieldReader& reader, double min, double max) {
    if (value.is_array()) {
        // Nested arrays recurse and extend the path: with limits 0 to 100, [[1, 2], [3, 400]]
        // fails at [1][1].
        for (size_t i = 0; i < value.size(); ++i) {
            reader.PushPath("[" + std::to_string(i) + "]");
            CheckRange(value[i], reader, min, max);
            reader.PopPath();
        }
        return;
    }
    if (!value.is_number()) return;  // colours as text; objects have fields of their own
    const double number = value.get<double>();
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // refused too.
    if (!(number >= min && number <= max))
        reader.Fail(value.dump() + " is out of range: it must be from " + NumberText(min) + " to " + NumberText(max));
}

void CheckCount(const nlohmann::json& value, FieldReader& reader, std::size_t min, std::size_t max) {
    // Values that are not arrays pass, since their type is not this rule's concern.
    if (!value.is_array() || (value.size() >= min && value.size() <= max)) return;
    // An exact count reads "it must have 3", a span "it must have from 2 to 4".
    const std::string range =
        min == max ? std::to_string(min) : "from " + std::to_string(min) + " to " + std::to_string(max);
    reader.Fail("an array of " + std::to_string(value.size()) + " element" + (value.size() == 1 ? "" : "s") +
                " is out of range: it must have " + range);
}

}  // namespace engine
