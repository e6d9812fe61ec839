/*
 * Feeds broken data files to the loader and checks the file, place, problem and joined message of
 * the error. Each table row carries three texts, which the parameterized test passes on in the
 * order the loader needs: asset file, template file, BuildContent, then the scene, stopping at the
 * first step that fails. The separate tests at the end cover what a row cannot show: a tree nested
 * too deep, and what is left in the database, the template scene and the ids after a failure. Each
 * test makes its own loader and database, so ids cannot clash between tests.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/data/LoaderTypes.h"

namespace engine::test {

namespace {

// Files that load cleanly; each case below breaks one of them.
const char* kAssets = R"({"assets": [
  {"id": "config", "class": "LoaderConfig", "speed": 2.5}
]})";

// Rows rely on both ids here. "crate" stands for an id that names a GameObject where an asset is
// wanted, and "crateProbe" for an inner id that a scene must not be able to see, so renaming
// either changes the expected texts of those rows.
const char* kTemplates = R"({"templates": [
  {"id": "crate", "name": "Crate", "components": [{"class": "LoaderProbe", "id": "crateProbe"}]}
]})";

// The rows that use this text expect their error in config.json or templates.json, so loading
// stops before the scene is read. If such a row loses its error, this sound scene loads and the
// test fails with "expected an error" instead of reporting some other problem.
const char* kScene = R"({"objects": [
  {"id": "plain", "name": "Plain"},
  {"id": "probe", "components": [{"class": "LoaderProbe", "id": "p", "target": "plain"}]}
]})";

// One row: three input texts, then the three parts of the expected error. The members are plain
// pointers to string literals, which live as long as the program, so gtest may copy the rows
// freely.
struct ErrorCase {
    // Also becomes the last part of the gtest name, so it must be unique in the table, not empty,
    // and free of spaces and punctuation.
    const char* name;
    const char* assets;
    const char* templates;
    const char* scene;
    // Must be one of the names the test passes to the loader: config.json, templates.json or
    // scene.json. A row whose error turns up in an earlier file than planned fails on this check.
    const char* file;
    const char* place;
    const char* problem;  // the whole problem, or its start when it ends in "..."
};

// clang-format off
const ErrorCase kCases[] = {
    {"MalformedJson", kAssets, kTemplates,
     "{\n  \"objects\": [\n    {\"name\": \"a\",}\n  ]\n}",
     "scene.json", "line 3, column 18", "malformed JSON: ..."},
    {"TruncatedJson", kAssets, kTemplates, "{\"objects\": [", "scene.json", "line 1, column 14", "malformed JSON: ..."},
    {"KeyGivenTwice", kAssets, kTemplates, R"({"objects": [{}, {"name": "a", "name": "b"}]})",
     "scene.json", "objects[1].name", "the key \"name\" is given twice"},
    {"KeyGivenTwiceAfterNestedValues", kAssets, kTemplates,
     R"({"objects": [{"position": [1, [2], {"a": 3}]}, {"children": [{}, {"tag": "x", "name": "a", "tag": "y"}]}]})",
     "scene.json", "objects[1].children[1].tag", "the key \"tag\" is given twice"},
    {"KeyGivenTwiceInADeepObject", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "speed": 1, "speed": 2}]}]})",
     "scene.json", "objects[0].components[0].speed", "the key \"speed\" is given twice"},
    {"SceneNotAnObject", kAssets, kTemplates, "[]",
     "scene.json", "", "a scene file must be an object with an \"objects\" array"},
    {"SceneWithoutObjects", kAssets, kTemplates, R"({"things": []})",
     "scene.json", "things", "unknown key \"things\" in a scene file (known keys: objects)"},
    {"UnknownObjectKey", kAssets, kTemplates, R"({"objects": [{"postion": [0, 0, 0]}]})",
     "scene.json", "objects[0].postion",
     "unknown key \"postion\" in an object (known keys: id, name, template, active, tag, layer, position, rotation, scale, components, children)"},
    {"UnknownClass", kAssets, kTemplates, R"({"objects": [{"children": [{"components": [{"class": "NoSuchThing"}]}]}]})",
     "scene.json", "objects[0].children[0].components[0].class", "unknown class \"NoSuchThing\""},
    {"ComponentWithoutClass", kAssets, kTemplates, R"({"objects": [{"components": [{"speed": 1}]}]})",
     "scene.json", "objects[0].components[0]", "a component needs a \"class\""},
    {"AssetClassAsComponent", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "LoaderConfig"}]}]})",
     "scene.json", "objects[0].components[0].class", "class LoaderConfig is not a component"},
    {"TransformAsComponent", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "Transform"}]}]})",
     "scene.json", "objects[0].components[0].class",
     "every object has its Transform already: set position, rotation and scale on the object"},
    {"AbstractComponent", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "LoaderAbstract"}]}]})",
     "scene.json", "objects[0].components[0].class", "class LoaderAbstract is abstract and cannot be created"},
    {"UnknownField", kAssets, kTemplates, R"({"objects": [{}, {"components": [{"class": "LoaderProbe", "sped": 3}]}]})",
     "scene.json", "objects[1].components[0].sped",
     "class LoaderProbe has no field \"sped\" (its fields are speed, count, label, offset, tint, mood, target, other, config, links)"},
    {"WrongNumberType", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "LoaderProbe", "speed": "fast"}]}]})",
     "scene.json", "objects[0].components[0].speed", "expected number, found text"},
    {"FractionForInteger", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "LoaderProbe", "count": 1.5}]}]})",
     "scene.json", "objects[0].components[0].count", "expected integer, found a number"},
    {"ShortVector", kAssets, kTemplates, R"({"objects": [{"position": [1, 2]}]})",
     "scene.json", "objects[0].position", "expected [x, y, z], found an array of 2"},
    {"BadColour", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "LoaderProbe", "tint": "#12"}]}]})",
     "scene.json", "objects[0].components[0].tint", "\"#12\" is not a colour of the form #RRGGBB or #RRGGBBAA"},
    {"BadEnumMember", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "LoaderProbe", "mood": "Sleepy"}]}]})",
     "scene.json", "objects[0].components[0].mood", "\"Sleepy\" is not a member of LoaderMood"},
    {"LayerOutOfRange", kAssets, kTemplates, R"({"objects": [{"layer": 40}]})",
     "scene.json", "objects[0].layer", "layer 40 is not in 0..31"},
    {"WrongTypeInReferenceList", kAssets, kTemplates,
     R"({"objects": [{"id": "a", "components": [{"class": "LoaderProbe", "links": ["a", 3]}]}]})",
     "scene.json", "objects[0].components[0].links[1]", "expected an id (text) or null, found an integer"},
    {"WrongTypeForReference", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "target": 3}]}]})",
     "scene.json", "objects[0].components[0].target", "expected an id (text) or null, found an integer"},
    {"DanglingId", kAssets, kTemplates, R"({"objects": [{"components": [{"class": "LoaderProbe", "target": "nobody"}]}]})",
     "scene.json", "objects[0].components[0].target", "no object, component, asset or template has id \"nobody\""},
    {"DanglingIdInList", kAssets, kTemplates,
     R"({"objects": [{"id": "a", "components": [{"class": "LoaderProbe", "links": ["a", "b"]}]}]})",
     "scene.json", "objects[0].components[0].links[1]", "no object, component, asset or template has id \"b\""},
    {"DuplicateObjectId", kAssets, kTemplates, R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})",
     "scene.json", "objects[1].children[0].id", "the id \"a\" is already given at objects[0]"},
    {"DuplicateComponentId", kAssets, kTemplates,
     R"({"objects": [{"id": "a", "components": [{"class": "LoaderProbe", "id": "a"}]}]})",
     "scene.json", "objects[0].components[0].id", "the id \"a\" is already given at objects[0]"},
    {"SceneIdTakenByAsset", kAssets, kTemplates, R"({"objects": [{"id": "config"}]})",
     "scene.json", "objects[0].id", "the id \"config\" is already given at assets[0] of config.json"},
    {"IdOfTheWrongClass", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "other": "config"}]}]})",
     "scene.json", "objects[0].components[0].other", "id \"config\" names a LoaderConfig, but the field needs a LoaderProbe"},
    {"ObjectWithoutTheComponent", kAssets, kTemplates,
     R"({"objects": [{"id": "plain", "name": "Plain"}, {"components": [{"class": "LoaderProbe", "other": "plain"}]}]})",
     "scene.json", "objects[1].components[0].other", "id \"plain\" names object \"Plain\", which has no LoaderProbe component"},
    {"ComponentIdForAnObjectField", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "id": "p", "target": "p"}]}]})",
     "scene.json", "objects[0].components[0].target", "id \"p\" names a LoaderProbe, but the field needs a GameObject"},
    {"InnerIdOfATemplateIsNotVisible", kAssets, kTemplates,
     R"({"objects": [{"template": "crate"}, {"components": [{"class": "LoaderProbe", "other": "crateProbe"}]}]})",
     "scene.json", "objects[1].components[0].other", "no object, component, asset or template has id \"crateProbe\""},
    {"UnknownTemplate", kAssets, kTemplates, R"({"objects": [{"template": "nope"}]})",
     "scene.json", "objects[0].template", "no template has id \"nope\""},
    {"TemplateWithoutId", kAssets, R"({"templates": [{"name": "x"}]})", kScene,
     "templates.json", "templates[0]", "a template needs an \"id\""},
    {"TemplateIdTakenByAsset", kAssets, R"({"templates": [{"id": "config"}]})", kScene,
     "templates.json", "templates[0].id", "the id \"config\" is already given at assets[0] of config.json"},
    {"TemplateInnerIdTakenByAsset", kAssets, R"({"templates": [{"id": "t", "children": [{"id": "config"}]}]})", kScene,
     "templates.json", "templates[0].children[0].id", "the id \"config\" is already given at assets[0] of config.json"},
    {"TemplateCycle", kAssets,
     R"({"templates": [{"id": "t1", "children": [{"template": "t2"}]}, {"id": "t2", "children": [{"template": "t1"}]}]})",
     kScene, "templates.json", "templates[1].children[0].template", "template \"t1\" would contain itself (t1 -> t2 -> t1)"},
    {"TemplateContainsItself", kAssets, R"({"templates": [{"id": "t", "children": [{"children": [{"template": "t"}]}]}]})",
     kScene, "templates.json", "templates[0].children[0].children[0].template", "template \"t\" would contain itself (t -> t)"},
    {"DanglingIdInTemplate", kAssets,
     R"({"templates": [{"id": "t", "components": [{"class": "LoaderProbe", "config": "missing"}]}]})", kScene,
     "templates.json", "templates[0].components[0].config", "no object, component, asset or template has id \"missing\""},
    {"AssetWithoutId", R"({"assets": [{"class": "LoaderConfig"}]})", kTemplates, kScene,
     "config.json", "assets[0]", "an asset needs an \"id\""},
    {"AssetWithoutClass", R"({"assets": [{"id": "x"}]})", kTemplates, kScene,
     "config.json", "assets[0]", "an asset needs a \"class\""},
    {"ComponentClassAsAsset", R"({"assets": [{"id": "x", "class": "LoaderProbe"}]})", kTemplates, kScene,
     "config.json", "assets[0].class", "class LoaderProbe is not an asset"},
    {"UnknownAssetField", R"({"assets": [{"id": "x", "class": "LoaderConfig", "speeed": 1}]})", kTemplates, kScene,
     "config.json", "assets[0].speeed", "class LoaderConfig has no field \"speeed\" (its fields are speed, title, fallback)"},
    {"DuplicateAssetId", R"({"assets": [{"id": "x", "class": "LoaderConfig"}, {"id": "x", "class": "LoaderConfig"}]})",
     kTemplates, kScene, "config.json", "assets[1].id", "the id \"x\" is already given at assets[0]"},
    {"AssetReferenceOfTheWrongClass",
     R"({"assets": [{"id": "x", "class": "LoaderConfig", "fallback": "crate"}]})", kTemplates, kScene,
     "config.json", "assets[0].fallback", "id \"crate\" names a GameObject, but the field needs a LoaderConfig"},
    {"WrongTypeInsideAValueRecord",
     R"({"assets": [{"id": "l", "class": "LoaderLevels", "entries": [{"reward": 1}, {"reward": "lots"}]}]})",
     kTemplates, kScene, "config.json", "assets[0].entries[1].reward", "expected integer, found text"},
    {"NumberBeyondDoubleInAScene", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "speed": 1e400}]}]})",
     "scene.json", "objects[0].components[0].speed",
     "the number 1e400 is out of range (a number must lie within +-1.7976931348623157e308)"},
    {"NegativeNumberBeyondDoubleInAVector", kAssets, kTemplates, R"({"objects": [{"position": [0, -1e999, 0]}]})",
     "scene.json", "objects[0].position[1]",
     "the number -1e999 is out of range (a number must lie within +-1.7976931348623157e308)"},
    {"NumberBeyondDoubleInAnAsset", R"({"assets": [{"id": "config", "class": "LoaderConfig", "speed": 2e308}]})",
     kTemplates, kScene, "config.json", "assets[0].speed",
     "the number 2e308 is out of range (a number must lie within +-1.7976931348623157e308)"},
    {"NumberBeyondDoubleInATemplate", kAssets,
     R"({"templates": [{"id": "crate", "scale": [1, 1, 1E+500]}]})", kScene,
     "templates.json", "templates[0].scale[2]",
     "the number 1E+500 is out of range (a number must lie within +-1.7976931348623157e308)"},
    {"NumberBeyondFloat", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "speed": 1e300}]}]})",
     "scene.json", "objects[0].components[0].speed",
     "the number 1e+300 is out of range of a 32-bit float (at most 3.4028235e+38 either way)"},
    {"NumberBeyondFloatInAVector", kAssets, kTemplates, R"({"objects": [{"position": [0, 0, -4e38]}]})",
     "scene.json", "objects[0].position[2]",
     "the number -4e+38 is out of range of a 32-bit float (at most 3.4028235e+38 either way)"},
    {"IntegerBeyondInt64", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "count": 18446744073709551615}]}]})",
     "scene.json", "objects[0].components[0].count", "integer 18446744073709551615 is out of range"},
    {"IntegerBeyondInt32", kAssets, kTemplates,
     R"({"objects": [{"components": [{"class": "LoaderProbe", "count": -2147483649}]}]})",
     "scene.json", "objects[0].components[0].count", "integer -2147483649 is out of range"},
};
// clang-format on

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// Holds no state: the fixture only ties the row type to the test body, and the test builds what it
// needs from the row.
class DataLoaderErrors : public testing::TestWithParam<ErrorCase> {};

}  // namespace

// Runs one row. Since a later step overwrites the result only when the earlier one succeeded, the
// first error is the one that reaches the checks.
TEST_P(DataLoaderErrors, NameFilePlaceAndProblem) {
    const ErrorCase& c = GetParam();
    // Declared first and so destroyed last, after the loader and the database, which were used to
    // build content into it.
    Engine engine;
    AssetDatabase assets;
    DataLoader loader(assets);
    auto result = loader.AddAssetFile("config.json", c.assets);
    if (result) result = loader.AddTemplateFile("templates.json", c.templates);
    // References between files can be judged only here, when assets and templates are both known.
    // The asset whose "fallback" is "crate" shows it: the error says that the id names a
    // GameObject, which comes from the template file added after the asset file.
    if (result) result = loader.BuildContent(engine);
    if (result) {
        // The scene lives only inside this block, while the result is read after it, so the error
        // has to carry its own texts and not point into the scene.
        Scene scene("test", false);
        result = loader.BuildScene("scene.json", c.scene, scene);
    }
    // Must stop the test and not just record a failure, because the lines below read an error that
    // a successful result does not have.
    ASSERT_FALSE(result) << "expected an error";
    const DataError& e = result.Error();
    EXPECT_EQ(e.file, c.file);
    EXPECT_EQ(e.place, c.place);
    const std::string problem = c.problem;
    // A trailing "..." marks a prefix, used where the wording after it belongs to the JSON parser.
    // The size test keeps a bare "..." from becoming an empty prefix that would match any problem.
    if (problem.size() > 3 && problem.ends_with("...")) {
        // Cuts off the three dots: "malformed JSON: ..." has 19 characters, so the first 16, up to
        // and including the space, must match.
        EXPECT_TRUE(e.problem.starts_with(problem.substr(0, problem.size() - 3))) << e.problem;
        // The row's text is 19 characters long with its dots, so the real problem needs at least
        // 20: the 16 of the prefix and four or more of explanation. A message that ended right
        // after the prefix would fail here.
        EXPECT_GT(e.problem.size(), problem.size()) << "the parser's own explanation follows";
    } else {
        EXPECT_EQ(e.problem, problem);
    }
    // The parts are joined with ": ", and an empty place is left out together with its separator.
    // A row with a place gives "scene.json: objects[0].layer: layer 40 is not in 0..31"; the "[]"
    // scene gives just the file and the problem, without a doubled colon.
    EXPECT_EQ(result.Message(),
              e.place.empty() ? e.file + ": " + e.problem : e.file + ": " + e.place + ": " + e.problem);
}

// Registers one test per row, named after the row, as in
// Table/DataLoaderErrors.NameFilePlaceAndProblem/ShortVector. The "Table/" prefix makes this a
// different suite from the plain tests below, which share the name DataLoaderErrors but not the
// fixture.
INSTANTIATE_TEST_SUITE_P(Table, DataLoaderErrors, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

// The text is valid JSON, so the only thing wrong with it is its depth. No content is built first,
// since the scene names no template, asset or component.
TEST(DataLoaderErrors, TooDeepATreeIsRefused) {
    std::string text = R"({"objects": [)";
    // Each round opens one object and its "children" array, so 300 objects end up inside one
    // another, well past the limit of 200. The innermost array stays empty.
    for (int i = 0; i < 300; ++i) text += R"({"children": [)";
    // Closes the 300 arrays and objects in the reverse order; the "]}" after the loop closes the
    // outer "objects" array and the file's own object.
    for (int i = 0; i < 300; ++i) text += "]}";
    text += "]}";
    AssetDatabase assets;
    DataLoader loader(assets);
    Scene scene("deep", false);
    auto result = loader.BuildScene("deep.json", text, scene);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error().problem, "objects nest deeper than 200 levels");
    // Only the start is compared, because the full place repeats ".children[0]" for every level
    // down to the one that was refused.
    EXPECT_TRUE(result.Error().place.starts_with("objects[0].children[0].children[0]"));
    // The levels above the limit are fine in themselves, yet none of them may stay behind in the
    // scene.
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// BuildContent is all or nothing: one bad reference in one template must also take away the sound
// asset and the sound template that were added with it.
TEST(DataLoaderErrors, FailedContentKeepsNothing) {
    Engine engine;
    AssetDatabase assets;
    DataLoader loader(assets);
    ASSERT_TRUE(loader.AddAssetFile("config.json", kAssets));
    // Adding succeeds although nothing has the id "x": a dangling reference is reported by
    // BuildContent, not when the file is added. If that check moved into AddTemplateFile, this
    // assertion would fail first.
    ASSERT_TRUE(loader.AddTemplateFile(
        "templates.json",
        R"({"templates": [{"id": "ok"}, {"id": "bad", "components": [{"class": "LoaderProbe", "other": "x"}]}]})"));
    auto result = loader.BuildContent(engine);
    ASSERT_FALSE(result);
    // The asset "config" has no fault of its own and is still not kept.
    EXPECT_EQ(assets.Count(), 0u);
    EXPECT_EQ(engine.TemplateScene().ObjectCount(), 0u);
    // "ok" stands before the bad template in the file, so this also fails if templates built
    // before the error are left findable.
    EXPECT_EQ(loader.FindTemplate("ok"), nullptr);
}

// A file's ids count only if the whole file is accepted. Otherwise a refused file would block its
// ids for the files added after it.
TEST(DataLoaderErrors, FileWithAnErrorAddsNoIds) {
    AssetDatabase assets;
    DataLoader loader(assets);
    // The second asset is broken: the first one's id must stay free.
    ASSERT_FALSE(loader.AddAssetFile("a.json", R"({"assets": [{"id": "x", "class": "LoaderConfig"}, {"id": 3}]})"));
    // Gives the same id "x" as the refused file; this succeeds only if a.json left nothing behind.
    EXPECT_TRUE(loader.AddAssetFile("b.json", R"({"assets": [{"id": "x", "class": "LoaderConfig"}]})"));
    // An id given in another file is named with that file.
    auto again = loader.AddTemplateFile("t.json", R"({"templates": [{"id": "x"}]})");
    ASSERT_FALSE(again);
    // The "of b.json" appears because the two uses lie in different files. When both are in one
    // file the message ends after the place, as in the DuplicateAssetId row.
    EXPECT_EQ(again.Message(), "t.json: templates[0].id: the id \"x\" is already given at assets[0] of b.json");
}

}  // namespace engine::test
