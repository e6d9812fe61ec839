/*
 * Checks how shader values are stored under property ids, per material and globally, and how
 * objects share or copy materials. Names become ids through PropertyId, and the setters raise a
 * version number that lets a reader notice changes. A MaterialSlot hands out the shared material
 * until an instance is asked for, and from then on that private copy. No frame is drawn; the null
 * device only supplies shaders.
 */
#include <gtest/gtest.h>

#include "engine/render/GlobalShaderValues.h"
#include "engine/render/Material.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Shader.h"

namespace engine::render {
namespace {

// Registers a shader under the given name and wraps its id. The tests declare the device before
// anything built from it, so it is destroyed last.
std::shared_ptr<Shader> MakeShader(NullDevice& device, const char* name) {
    auto id = device.CreateShader({name, "", "", "", ""});
    return std::make_shared<Shader>(device, id.Value(), name);
}

TEST(Material, PropertiesKeepTheirKindAndChangesBumpTheVersion) {
    NullDevice device;
    Material m(MakeShader(device, "S"), "Ground");
    const std::uint32_t v0 = m.Version();
    m.SetFloat("_Hotlevel", 0.25f);
    m.SetColor("_Color", {1, 0, 0, 1});
    m.SetVector("_SourceTexCoords", {0.1f, 0.2f, 0.3f, 0.4f});
    // The handle is made up and no device knows it; the material stores it as given and returns it
    // unchanged.
    m.SetTexture("_Indentmap", TextureId{3, 1});
    EXPECT_GT(m.Version(), v0);
    EXPECT_FLOAT_EQ(m.GetFloat(PropertyId::Of("_Hotlevel")), 0.25f);
    EXPECT_EQ(m.GetVector(PropertyId::Of("_Color")), glm::vec4(1, 0, 0, 1));
    // Colours and vectors are both read through GetVector, so only the stored type tells them
    // apart.
    EXPECT_EQ(m.Find(PropertyId::Of("_Color"))->type, PropertyType::Color);
    EXPECT_EQ(m.GetTexture(PropertyId::Of("_Indentmap")), (TextureId{3, 1}));
    EXPECT_FALSE(m.GetTexture(PropertyId::Of("_Hotlevel")).IsValid()) << "a float is not a texture";
    // The second argument is the fallback returned for a property that was never set.
    EXPECT_FLOAT_EQ(m.GetFloat(PropertyId::Of("_Missing"), 7.0f), 7.0f);
    const std::uint32_t v1 = m.Version();
    m.SetFloat("_Hotlevel", 0.5f);  // overwrite in place
    EXPECT_GT(m.Version(), v1);
    // Four names were set and one of them twice, so overwriting must not add a fifth entry.
    EXPECT_EQ(m.Properties().size(), 4u);
}

TEST(MaterialSlot, InstanceIsCopiedOnceAndLeavesTheSharedMaterialAlone) {
    NullDevice device;
    auto shared = std::make_shared<Material>(MakeShader(device, "S"), "Grass");
    shared->SetFloat("_Hotlevel", 1.0f);
    MaterialSlot a(shared), b(shared);
    EXPECT_EQ(a.Current(), shared.get());
    EXPECT_FALSE(a.HasInstance());

    // The first call makes the copy and later calls return the same object, so values written
    // through `own` stay in effect for this slot.
    Material& own = a.Instance();
    own.SetFloat("_Hotlevel", 3.0f);
    EXPECT_EQ(&a.Instance(), &own) << "copied once";
    EXPECT_EQ(a.Current(), &own);
    EXPECT_EQ(own.Name(), "Grass (Instance)");
    EXPECT_NE(own.Id(), shared->Id());
    EXPECT_FLOAT_EQ(shared->GetFloat(PropertyId::Of("_Hotlevel")), 1.0f);
    EXPECT_FLOAT_EQ(b.Current()->GetFloat(PropertyId::Of("_Hotlevel")), 1.0f);

    auto other = std::make_shared<Material>(MakeShader(device, "T"));
    // Giving the slot a new shared material discards the instance, so `own` must not be used from
    // here on.
    a.SetShared(other);
    EXPECT_FALSE(a.HasInstance());
    EXPECT_EQ(a.Current(), other.get());
}

TEST(GlobalShaderValues, ValuesAndArraysByName) {
    GlobalShaderValues g;
    const std::uint64_t v0 = g.Version();
    g.SetFloat("_W", 2.0f);
    g.SetColor("_Color1", {0, 1, 0, 1});
    const glm::vec4 positions[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    g.SetVectorArray("_Positions", positions);
    EXPECT_GT(g.Version(), v0);
    EXPECT_FLOAT_EQ(g.GetFloat(PropertyId::Of("_W")), 2.0f);
    EXPECT_EQ(g.GetVector(PropertyId::Of("_Color1")), glm::vec4(0, 1, 0, 1));
    // ASSERT, because the next line indexes element 1 of the array.
    ASSERT_EQ(g.FindArray(PropertyId::Of("_Positions")).size(), 2u);
    EXPECT_EQ(g.FindArray(PropertyId::Of("_Positions"))[1], glm::vec4(4, 5, 6, 0));
    EXPECT_EQ(g.FindArray(PropertyId::Of("_W")).size(), 1u) << "a single value reads as an array of one";
    EXPECT_EQ(g.Find(PropertyId::Of("_Unset")), nullptr);
    // Setting a shorter array replaces the old one completely: the size drops from 2 to 1 and no
    // old element stays behind.
    g.SetVectorArray("_Positions", std::span<const glm::vec4>(positions, 1));
    EXPECT_EQ(g.FindArray(PropertyId::Of("_Positions")).size(), 1u);
}

TEST(PropertyId, SameNameSameIdAndFindDoesNotIntern) {
    EXPECT_EQ(PropertyId::Of("_Spin"), PropertyId::Of("_Spin"));
    EXPECT_NE(PropertyId::Of("_Spin"), PropertyId::Of("_Smooth"));
    EXPECT_EQ(PropertyId::Of("_Spin").Name(), "_Spin");
    const std::uint32_t count = PropertyId::Count();
    // Ids are shared by the whole test program, so this name must not be passed to PropertyId::Of
    // anywhere else or Find would succeed.
    EXPECT_FALSE(PropertyId::Find("_NeverUsedAnywhere").IsValid());
    EXPECT_EQ(PropertyId::Count(), count);
    // The Cyrillic letter in a field name is just bytes of a name.
    EXPECT_EQ(PropertyId::Of("smoothingBetween\xd0\xa1ol").Name(), "smoothingBetween\xd0\xa1ol");
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

TEST(Material, CopiesKeepTheRenderStateAndTheShadowSwitch) {
    NullDevice device;
    Material m(MakeShader(device, "S"), "Ground");
    m.SetBlend(BlendMode::Alpha);
    m.SetCull(CullMode::None);
    m.SetDepthWrite(false);
    m.SetCastsShadows(false);
    const Material copy(m);
    EXPECT_EQ(copy.Blend(), BlendMode::Alpha);
    EXPECT_EQ(copy.Cull(), CullMode::None);
    EXPECT_FALSE(copy.DepthWrite());
    EXPECT_FALSE(copy.CastsShadows());
    // Starts with another shader and name and without the settings above, so the shadow switch can
    // only come from the assignment. Copying, assigning and CreateInstance must each carry it
    // over.
    Material assigned(MakeShader(device, "T"), "Other");
    assigned = m;
    EXPECT_FALSE(assigned.CastsShadows());
    EXPECT_FALSE(m.CreateInstance()->CastsShadows()) << "an object's own copy casts as its shared material";
}

}  // namespace
}  // namespace engine::render
