/*
 * Checks looking up, reading, calling and constructing by name through registered type
 * information. Two small classes, a base and a derived one, register fields, properties, methods
 * and constructors, and the tests then reach them by string from a type or from an object. A
 * lookup, call or construction that does not fit is expected to give a null pointer or an empty
 * optional. Results come back as std::any, which the tests unpack with one shared helper.
 */
#include "engine/types/FieldReaders.h"
#include "framework/ReflectionExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace framework_test {

class ReflectedVessel : public engine::Object {
    VERDANT_OBJECT(ReflectedVessel, engine::Object)

    ReflectedVessel() = default;
    ReflectedVessel(int32_t crew, std::string name) : crew(crew), name(std::move(name)) {}

    // The method Crew and the field crew differ in case alone, and both are registered, so lookups
    // must keep field and property names apart.
    int32_t Crew() const { return crew; }
    std::string Hail(std::string who) { return name + " hails " + who; }
    void Board(int32_t more) { crew += more; }
    static int32_t Fleet(int32_t extra) { return fleetSize + extra; }

    static inline int32_t fleetSize = 3;

private:
    int32_t crew = 2;
    std::string name = "ReflectedVessel";
};
VERDANT_DEFINE(ReflectedVessel) {
    type.Field("crew", &ReflectedVessel::crew, true)
        .Field("name", &ReflectedVessel::name)
        .StaticField("fleetSize", &ReflectedVessel::fleetSize)
        .Property("Crew", &ReflectedVessel::Crew)
        .Method("Hail", &ReflectedVessel::Hail)
        .Method("Board", &ReflectedVessel::Board)
        .StaticMethod("Fleet", &ReflectedVessel::Fleet)
        .Constructor<>()
        .Constructor<int32_t, std::string>();
}

// Registers load and nothing inherited, so finding crew or Crew from this type shows that the
// search goes on into the base class.
class ReflectedBarge : public ReflectedVessel {
    VERDANT_OBJECT(ReflectedBarge, ReflectedVessel)
    float load = 1.5f;
    float Load() const { return load; }
};
VERDANT_DEFINE(ReflectedBarge) { type.Field("load", &ReflectedBarge::load).Property("Load", &ReflectedBarge::Load); }

}  // namespace framework_test

using framework_test::ReflectedBarge;
using framework_test::ReflectedVessel;

namespace {

// A missing value is recorded as a failure and replaced by T{}, so an empty optional is not
// dereferenced. any_cast throws unless the held type is exactly T, so the type is checked along
// with the value.
template <class T>
T As(const std::optional<std::any>& value) {
    EXPECT_TRUE(value.has_value());
    return value ? std::any_cast<T>(*value) : T{};
}

TEST(ReflectionExtensions, FieldsAndPropertiesAreFoundUpTheClassChain) {
    const engine::TypeInfo& barge = ReflectedBarge::StaticType();
    ASSERT_NE(ReflectionExtensions::GetFieldRecursive(barge, "crew", false), nullptr);
    // The search starts at the derived type, yet owner names the class that registered the field.
    EXPECT_EQ(ReflectionExtensions::GetFieldRecursive(barge, "crew", false)->owner, &ReflectedVessel::StaticType());
    // The last argument chooses static or instance members: crew is not found as a static, while
    // fleetSize below is.
    EXPECT_EQ(ReflectionExtensions::GetFieldRecursive(barge, "crew", true), nullptr);
    EXPECT_NE(ReflectionExtensions::GetFieldRecursive(barge, "fleetSize", true), nullptr);
    EXPECT_EQ(ReflectionExtensions::GetFieldRecursive(barge, "nothing", false), nullptr);
    EXPECT_NE(ReflectionExtensions::GetPropertyRecursive(barge, "Crew", false), nullptr);

    ReflectedBarge b;
    // Seen through a base reference, load is still found below, so the object's actual type drives
    // the lookup and not the declared one.
    const engine::Object& asObject = b;
    EXPECT_EQ(As<int32_t>(ReflectionExtensions::FetchField(asObject, "crew")), 2) << "private in C++";
    EXPECT_EQ(As<float>(ReflectionExtensions::FetchField(asObject, "load")), 1.5f);
    EXPECT_EQ(As<int32_t>(ReflectionExtensions::FetchField(barge, "fleetSize")), 3);
    EXPECT_EQ(As<int32_t>(ReflectionExtensions::FetchProperty(asObject, "Crew")), 2);
    EXPECT_EQ(As<float>(ReflectionExtensions::FetchProperty(asObject, "Load")), 1.5f);
    EXPECT_FALSE(ReflectionExtensions::FetchField(asObject, "fleetSize")) << "static, not an instance field";
    EXPECT_FALSE(ReflectionExtensions::FetchProperty(asObject, "Nothing"));
    EXPECT_FALSE(ReflectionExtensions::FetchProperty(barge, "Crew"));
}

TEST(ReflectionExtensions, MethodsAreCalledByNameWithMatchingArguments) {
    ReflectedBarge b;
    EXPECT_EQ(As<std::string>(ReflectionExtensions::CallMethod(b, "Hail", {std::string("port")})),
              "ReflectedVessel hails port");
    // Two layers of result: the optional says whether the call was made, and the any inside is
    // empty because Board returns void. Crew goes from 2 to 5.
    auto none = ReflectionExtensions::CallMethod(b, "Board", {int32_t{3}});
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value()) << "no result";
    EXPECT_EQ(b.Crew(), 5);
    EXPECT_EQ(As<int32_t>(ReflectionExtensions::CallMethod(ReflectedBarge::StaticType(), "Fleet", {int32_t{4}})), 7);

    // 3.0 is a double and is not converted to int32_t. The refused calls must leave the object
    // alone, which the last check confirms with crew still at 5.
    EXPECT_FALSE(ReflectionExtensions::CallMethod(b, "Board", {3.0})) << "wrong argument type";
    EXPECT_FALSE(ReflectionExtensions::CallMethod(b, "Board", {})) << "wrong argument count";
    EXPECT_FALSE(ReflectionExtensions::CallMethod(b, "Fleet", {int32_t{1}})) << "static, not an instance method";
    EXPECT_FALSE(ReflectionExtensions::CallMethod(b, "Sink", {}));
    EXPECT_EQ(b.Crew(), 5);
}

TEST(ReflectionExtensions, InstancesAreCreatedThroughTheFittingConstructor) {
    const engine::TypeInfo& vessel = ReflectedVessel::StaticType();
    // static_pointer_cast checks nothing at run time, so it relies on vessel being the type
    // created. A null result passes through it and is caught by the assertion.
    auto made = std::static_pointer_cast<ReflectedVessel>(
        ReflectionExtensions::CreateInstance(vessel, {int32_t{9}, std::string("Ark")}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Crew(), 9);
    EXPECT_EQ(made->Hail("you"), "Ark hails you");

    auto plain = std::static_pointer_cast<ReflectedVessel>(ReflectionExtensions::CreateInstance(vessel, {}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Crew(), 2);

    // This form names the parameter types explicitly instead of leaving them to be taken from the
    // arguments.
    auto typed = std::static_pointer_cast<ReflectedVessel>(ReflectionExtensions::CreateInstance(
        vessel, {typeid(int32_t), typeid(std::string)}, {int32_t{1}, std::string("Raft")}));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Crew(), 1);

    // The right types in the wrong order fit no constructor, as arguments are matched by position.
    EXPECT_EQ(ReflectionExtensions::CreateInstance(vessel, {std::string("Ark"), int32_t{9}}), nullptr);
    EXPECT_EQ(ReflectionExtensions::CreateInstance(vessel, {typeid(int32_t)}, {std::string("x")}), nullptr);
}

}  // namespace
