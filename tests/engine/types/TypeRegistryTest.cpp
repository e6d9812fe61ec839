/*
 * Checks that a reference field records the right target type even when its target is the class
 * being described, or a class whose own fields refer back to it.
 */
#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/types/FieldReaders.h"

using namespace engine;

namespace {

// A class whose field refers to its own class, and two classes that refer
// to each other: describing them re-enters their registration.
class SelfLinked : public Component {
    VERDANT_OBJECT(SelfLinked, Component)
    Ref<SelfLinked> next;
};

// A Ref member needs only the name of its target, so this declaration is enough to break the cycle
// between the two classes.
class PairedB;
class PairedA : public Component {
    VERDANT_OBJECT(PairedA, Component)
    Ref<PairedB> partner;
};
class PairedB : public Component {
    VERDANT_OBJECT(PairedB, Component)
    std::vector<Ref<PairedA>> partners;
};

}  // namespace

VERDANT_DEFINE(SelfLinked) { type.Field("next", &SelfLinked::next); }
VERDANT_DEFINE(PairedA) { type.Field("partner", &PairedA::partner); }
VERDANT_DEFINE(PairedB) { type.Field("partners", &PairedB::partners); }

TEST(TypeRegistry, ReferenceFieldsToTheirOwnOrAMutualClassRegister) {
    const FieldInfo* next = SelfLinked::StaticType().FindField("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->refTarget, &SelfLinked::StaticType());
    EXPECT_EQ(PairedA::StaticType().FindField("partner")->refTarget, &PairedB::StaticType());
    const FieldInfo* partners = PairedB::StaticType().FindField("partners");
    EXPECT_EQ(partners->refTarget, &PairedA::StaticType());
    // For a vector of Ref, refTarget still names the class of the elements, and isRefList is what
    // tells the list from a single reference.
    EXPECT_TRUE(partners->isRefList);
    EXPECT_EQ(TypeRegistry::Find("PairedA"), &PairedA::StaticType());
    EXPECT_EQ(PairedB::StaticType().Base(), &Component::StaticType());
}
