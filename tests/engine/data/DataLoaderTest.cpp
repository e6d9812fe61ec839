/*
 * Loads sound data files and checks the objects, assets and templates that come out, above all
 * where each reference points. The fixture's Content adds an asset and a template file and builds
 * them; Scene then loads a scene through the engine, so content must be in place before a scene
 * that uses it. Several tests run one check on a template, on its copy in a scene and on a copy
 * made by Instantiate, since each must refer to its own parts. The last test needs no files: it
 * saves a component's fields to JSON and loads them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/ResultCheck.h"
#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/data/DataReader.h"
#include "engine/data/FieldLoading.h"
#include "engine/data/LoaderTypes.h"
#include "engine/scene/TemplateCopies.h"

namespace engine::test {

namespace {

// Shared set-up for the tests that load files. gtest makes a new fixture for each test, so engine,
// database and loader start empty every time.
struct DataLoaderTest : testing::Test {
    // The list of woken probes lives outside the fixture and would otherwise still hold names from
    // earlier tests, which would upset the exact comparisons of the wake order.
    void SetUp() override { LoaderAwakeOrder().clear(); }

    // Adds both files and then builds them, in the order the loader needs. An ASSERT in here
    // leaves only this function, not the calling test, so after a failure the test goes on with
    // missing content and its own null checks have to stop it.
    void Content(const char* assetsText, const char* templatesText) {
        ASSERT_TRUE(loader.AddAssetFile("config.json", assetsText).IsOk());
        auto added = loader.AddTemplateFile("templates.json", templatesText);
        ASSERT_TRUE(added) << added.Message();
        auto built = loader.BuildContent(engine);
        ASSERT_TRUE(built) << built.Message();
    }

    // Loads a scene file the way the engine does: built in storage, then live.
    void Scene(const char* text) {
        // The parameter type is written engine::Scene because inside this struct the plain name
        // means the method. The callback keeps the bare text pointer and runs during LoadSceneNow,
        // so callers pass literals, which outlive any later load too.
        engine.SetSceneList({{"test", [this, text](engine::Scene& scene) -> engine::Result<void> {
                                  auto r = loader.BuildScene("scene.json", text, scene);
                                  return r;
                              }}});
        ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    }

    // Gives null for a missing child instead of going through a null transform, so a test can
    // assert on the result before using it.
    static GameObject* Named(Transform* parent, const std::string& name) {
        Transform* t = parent->Find(name);
        return t ? t->GetGameObject() : nullptr;
    }
    // Roots stand in the order of the file's "objects" array, so Root(0) is its first entry.
    GameObject* Root(size_t i) { return engine.ActiveScene().Roots().at(i)->GetGameObject(); }

    // The order of these members matters: the loader is constructed from the database and so must
    // come after it, and the engine, declared first, is destroyed last.
    Engine engine;
    AssetDatabase assets;
    DataLoader loader{assets};
};

}  // namespace

// The two objects refer to each other, and the first names ids that appear only further down, so
// references can be settled only after all the objects of the file have been made.
TEST_F(DataLoaderTest, BuildsObjectsWithValuesAndReferencesInTheFile) {
    Content(R"({"assets": [{"id": "slow", "class": "LoaderConfig", "speed": 0.5, "title": "Slow"},
                           {"id": "fast", "class": "LoaderConfig", "speed": 4, "fallback": "slow"}]})",
            R"({"templates": []})");
    Scene(R"({"objects": [
      {"id": "a", "name": "A", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2],
       "components": [{"class": "LoaderProbe", "id": "pa", "speed": 1.5, "count": -4, "label": "first",
                       "offset": [0.5, 0, -1], "tint": "#FF000080", "mood": "Busy", "target": "b", "other": "pb",
                       "config": "fast", "links": ["b", "pb", null]}],
       "children": [{"id": "child", "name": "Child", "active": false, "position": [0, 1, 0]}]},
      {"id": "b", "name": "B", "components": [{"class": "LoaderProbe", "id": "pb", "other": "a", "target": "child"}]}
    ]})");

    // Stops the test if an object is missing, since Root(1) below would otherwise ask for an entry
    // that does not exist.
    ASSERT_EQ(engine.ActiveScene().Roots().size(), 2u);
    GameObject* a = Root(0);
    GameObject* b = Root(1);
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(a->GetTag(), "Player");
    EXPECT_EQ(a->GetLayer(), 3);
    EXPECT_EQ(a->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(a->GetTransform()->Forward().x, 1.0f, 1e-5f);  // 90 degrees about Y turns +Z to +X
    EXPECT_EQ(a->GetTransform()->GetLocalScale(), Vector3(2, 2, 2));
    // The child is inactive but must still exist and be found: "active": false affects waking, not
    // building.
    GameObject* child = Named(a->GetTransform(), "Child");
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->IsActiveSelf());

    auto* pa = a->GetComponent<LoaderProbe>();
    auto* pb = b->GetComponent<LoaderProbe>();
    ASSERT_TRUE(pa && pb);
    EXPECT_EQ(pa->speed, 1.5f);
    EXPECT_EQ(pa->count, -4);
    EXPECT_EQ(pa->label, "first");
    EXPECT_EQ(pa->offset, Vector3(0.5f, 0, -1));
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, and 128/255 is about 0.502.
    // The tolerance allows for float rounding.
    EXPECT_NEAR(pa->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(pa->mood, LoaderMood::Busy);
    EXPECT_EQ(pa->target.Get(), b);
    EXPECT_EQ(pa->other.Get(), pb);
    EXPECT_EQ(pb->other.Get(), pa) << "an object id given for a component field means its component";
    EXPECT_EQ(pb->target.Get(), child);
    // The null in the file keeps its place in the list, so the size is 3 and not 2, and later
    // entries would not move up.
    ASSERT_EQ(pa->links.size(), 3u);
    EXPECT_EQ(pa->links[0].Get(), b->GetTransform()) << "an object for a Component list: its first component";
    EXPECT_EQ(pa->links[1].Get(), pb);
    EXPECT_EQ(pa->links[2].Get(), nullptr);

    auto* fast = assets.Find<LoaderConfig>("fast");
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(pa->config.Get(), fast);
    EXPECT_EQ(fast->speed, 4.0f);
    // The text id in "fallback" has become a reference to the very asset the database returns for
    // "slow".
    EXPECT_EQ(fast->fallback.Get(), assets.Find<LoaderConfig>("slow"));
    EXPECT_EQ(fast->AssetId(), "fast");
    EXPECT_EQ(assets.FindAll<LoaderConfig>().size(), 2u);

    // Woken in scene order once every object existed, and only the active ones.
    EXPECT_EQ(LoaderAwakeOrder(), (std::vector<std::string>{"A", "B"}));
}

// Two sets of ids meet here: those inside a template, which must lead into whichever copy holds
// the reference, and those of the scene file, which lead to the scene's own objects.
TEST_F(DataLoaderTest, TemplatesAreKeptAsleepAndReferencesInsideACopyPointIntoIt) {
    Content(R"({"assets": []})", R"({"templates": [
      {"id": "crate", "name": "Crate", "components": [{"class": "LoaderProbe", "id": "crateProbe", "target": "lid",
                                                        "other": "crateProbe"}],
       "children": [{"id": "lid", "name": "Lid"}]}
    ]})");
    GameObject* crate = loader.FindTemplate("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetScene(), &engine.TemplateScene());
    EXPECT_TRUE(LoaderAwakeOrder().empty()) << "templates are never woken";
    auto* templateProbe = crate->GetComponent<LoaderProbe>();
    // The template's own probe points at the template's own lid. That is the state every copy
    // starts from and must be moved away from.
    EXPECT_EQ(templateProbe->target.Get(), Named(crate->GetTransform(), "Lid"));

    Scene(R"({"objects": [
      {"id": "spawner", "components": [{"class": "LoaderProbe", "target": "crate", "other": "crate"}]},
      {"template": "crate", "id": "first", "name": "First", "position": [5, 0, 0]},
      {"template": "crate", "id": "second",
       "components": [{"class": "LoaderProbe", "id": "extra", "target": "first"}],
       "children": [{"name": "Sticker", "components": [{"class": "LoaderProbe", "other": "extra"}]}]}
    ]})");

    // A field may refer to a template (for copies at run time), also through its component.
    auto* spawner = Root(0)->GetComponent<LoaderProbe>();
    EXPECT_EQ(spawner->target.Get(), crate);
    // The field wants a LoaderProbe but the file names the template object, so the reference goes
    // to the probe on it.
    EXPECT_EQ(spawner->other.Get(), templateProbe);

    GameObject* first = Root(1);
    GameObject* second = Root(2);
    EXPECT_EQ(first->GetName(), "First");
    EXPECT_EQ(first->GetTransform()->GetLocalPosition(), Vector3(5, 0, 0));
    // The entry has an id but no name. For a copy the template's name wins; only an object made
    // without a template, such as "spawner", takes its id as its name.
    EXPECT_EQ(second->GetName(), "Crate") << "a copy keeps the template's values unless changed";
    for (GameObject* copy : {first, second}) {
        auto* probe = copy->GetComponent<LoaderProbe>();
        EXPECT_EQ(probe->target.Get(), Named(copy->GetTransform(), "Lid"));
        EXPECT_EQ(probe->other.Get(), probe);
    }
    // Additions written in the scene live in the scene's ids.
    auto probes = second->GetComponents<LoaderProbe>();
    // The template's own probe comes first and the one added in the scene file after it, which is
    // why index 1 below is the added one.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->target.Get(), first);
    GameObject* sticker = Named(second->GetTransform(), "Sticker");
    ASSERT_NE(sticker, nullptr);
    // The id "extra" names one particular component. Looking for the first probe on the object
    // would give the template's probe instead, so this tells the two apart.
    EXPECT_EQ(sticker->GetComponent<LoaderProbe>()->other.Get(), probes[1]);

    // Unnamed objects with an id take the id as their name.
    EXPECT_EQ(LoaderAwakeOrder(), (std::vector<std::string>{"spawner", "First", "Crate", "Crate", "Sticker"}));

    // A copy made at run time from the template re-points its inner references too.
    GameObject* made = Instantiate(*spawner->target);
    auto* madeProbe = made->GetComponent<LoaderProbe>();
    // The lid must be the new copy's. Copying the reference unchanged would leave it on the
    // template's lid.
    EXPECT_EQ(madeProbe->target.Get(), Named(made->GetTransform(), "Lid"));
    EXPECT_EQ(madeProbe->other.Get(), madeProbe);
}

// The cart comes before the wheel it uses and "bigCart" is itself made from a template, so neither
// the order in the file nor the depth of nesting may matter.
TEST_F(DataLoaderTest, NestedTemplatesGetCopiesOfTheirOwn) {
    // A cart holds two wheels; each wheel's probe points at its own hub.
    // The cart's probe points at one of its wheels by the id the cart gave it.
    Content(R"({"assets": []})", R"({"templates": [
      {"id": "cart", "name": "Cart",
       "components": [{"class": "LoaderProbe", "target": "rearWheel", "other": "frontProbe"}],
       "children": [
         {"template": "wheel", "id": "frontWheel", "name": "Front",
          "components": [{"class": "LoaderProbe", "id": "frontProbe", "label": "front extra"}]},
         {"template": "wheel", "id": "rearWheel", "name": "Rear", "position": [0, 0, -2]}
       ]},
      {"id": "wheel", "name": "Wheel",
       "components": [{"class": "LoaderProbe", "id": "wheelProbe", "target": "hub", "other": "wheelProbe"}],
       "children": [{"id": "hub", "name": "Hub"}]},
      {"id": "bigCart", "template": "cart", "name": "Big Cart", "scale": [3, 3, 3]}
    ]})");

    // Run on both cart templates and on both scene copies. It compares each reference with objects
    // found under the same cart, so one that leads into another cart fails. The trace adds the
    // cart's name to any failure.
    const auto checkCart = [&](GameObject* cart) {
        SCOPED_TRACE(cart->GetName());
        GameObject* front = Named(cart->GetTransform(), "Front");
        GameObject* rear = Named(cart->GetTransform(), "Rear");
        ASSERT_TRUE(front && rear);
        EXPECT_EQ(rear->GetTransform()->GetLocalPosition(), Vector3(0, 0, -2));
        auto* cartProbe = cart->GetComponent<LoaderProbe>();
        // "rearWheel" is the id the cart gave to one copy of the wheel. It has to pick that copy,
        // not the front one or the wheel template.
        EXPECT_EQ(cartProbe->target.Get(), rear);
        auto frontProbes = front->GetComponents<LoaderProbe>();
        ASSERT_EQ(frontProbes.size(), 2u);
        EXPECT_EQ(frontProbes[1]->label, "front extra");
        // The front wheel has two probes: the wheel's own at index 0 and "frontProbe", added by
        // the cart, at index 1. The cart's reference must reach the added one.
        EXPECT_EQ(cartProbe->other.Get(), frontProbes[1]);
        for (GameObject* wheel : {front, rear}) {
            auto* probe = wheel->GetComponent<LoaderProbe>();
            // Both wheels come from one template with a single "hub" id, so each probe must find
            // the hub of its own wheel.
            EXPECT_EQ(probe->target.Get(), Named(wheel->GetTransform(), "Hub"));
            EXPECT_EQ(probe->other.Get(), probe);
        }
    };

    GameObject* cart = loader.FindTemplate("cart");
    ASSERT_NE(cart, nullptr);
    checkCart(cart);
    GameObject* bigCart = loader.FindTemplate("bigCart");
    ASSERT_NE(bigCart, nullptr);
    EXPECT_EQ(bigCart->GetName(), "Big Cart");
    EXPECT_EQ(bigCart->GetTransform()->GetLocalScale(), Vector3(3, 3, 3));
    checkCart(bigCart);
    // The three roots are cart, wheel and bigCart. Wheels inside a cart are its children and do
    // not count.
    EXPECT_EQ(engine.TemplateScene().Roots().size(), 3u);

    Scene(R"({"objects": [{"template": "cart"}, {"template": "bigCart", "name": "Placed"}]})");
    checkCart(Root(0));
    checkCart(Root(1));
    EXPECT_EQ(Root(1)->GetName(), "Placed");
    // Nothing of the scene points into the templates.
    EXPECT_NE(Root(0)->GetComponent<LoaderProbe>()->target.Get(), Named(cart->GetTransform(), "Rear"));
}

TEST_F(DataLoaderTest, ReferencesInsideRecordsOfACopyPointIntoTheCopy) {
    // A window's list of buttons, each a record naming an object of the
    // window: a copy made from the template (in a scene file or at run time)
    // has its records point at its own objects.
    Content(R"({"assets": []})", R"({"templates": [
      {"id": "window", "components": [{"class": "LoaderRack", "main": {"object": "close", "count": 1},
                                       "slots": [{"object": "first"}, {"object": "second", "count": 2}, {}]}],
       "children": [{"id": "close", "name": "Close"}, {"id": "first", "name": "First"},
                    {"id": "second", "name": "Second"}]}
    ]})");
    GameObject* window = loader.FindTemplate("window");
    ASSERT_NE(window, nullptr);
    // Used for the template, the scene copy and the run-time copy alike; each record must name an
    // object under the same window.
    const auto check = [&](GameObject* copy) {
        const LoaderRack* rack = copy->GetComponent<LoaderRack>();
        ASSERT_NE(rack, nullptr);
        EXPECT_EQ(rack->main.object.Get(), Named(copy->GetTransform(), "Close"));
        EXPECT_EQ(rack->main.count, 1);
        // The empty record {} still takes up a slot. Its object stays null, as checked at the end.
        ASSERT_EQ(rack->slots.size(), 3u);
        EXPECT_EQ(rack->slots[0].object.Get(), Named(copy->GetTransform(), "First"));
        EXPECT_EQ(rack->slots[1].object.Get(), Named(copy->GetTransform(), "Second"));
        EXPECT_EQ(rack->slots[1].count, 2);
        EXPECT_EQ(rack->slots[2].object.Get(), nullptr);
    };
    check(window);
    Scene(R"({"objects": [{"template": "window"}]})");
    check(Root(0));
    check(Instantiate(*window));
}

// Checks both forms: the template with its records, then full copies in which the records have
// turned back into objects.
TEST_F(DataLoaderTest, PlainCopiesInATemplateAreRecordsUntilTheTemplateIsCopied) {
    // A field of pegs, as a level holds its points: the plain copies of the
    // peg (a name and a pose at most) are kept as records on their parent;
    // the copies with anything more, and copies of a template that holds
    // copies itself, are built whole.
    Content(R"({"assets": []})", R"({"templates": [
      {"id": "field", "name": "Field", "children": [
        {"id": "sign", "name": "Sign"},
        {"template": "peg", "name": "Peg 0", "position": [1, 0, 0]},
        {"template": "peg", "position": [2, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        {"template": "peg", "name": "Tagged", "tag": "Player"},
        {"template": "box", "name": "Crate"},
        {"template": "peg", "name": "Peg 3"}
      ]},
      {"id": "peg", "name": "Peg", "components": [{"class": "LoaderProbe", "id": "pegProbe", "target": "head",
                                                  "other": "pegProbe"}],
       "children": [{"id": "head", "name": "Head", "position": [0, 1, 0]}]},
      {"id": "box", "name": "Box", "children": [{"template": "peg", "name": "Inner"}]}
    ]})");
    GameObject* field = loader.FindTemplate("field");
    ASSERT_NE(field, nullptr);
    std::vector<std::string> kept;
    for (Transform* child : field->GetTransform()->Children()) kept.push_back(child->GetGameObject()->GetName());
    // The three pegs with at most a name and a pose are missing here because they are only
    // records. "Tagged" is a real child since it sets a tag, and "Crate" since its template holds
    // a copy itself.
    EXPECT_EQ(kept, (std::vector<std::string>{"Sign", "Tagged", "Crate"}));
    // Counts probes without building the pegs: three from the field's own records, one on "Tagged"
    // and one from the record for "Inner" inside the crate make five.
    EXPECT_EQ(TemplateCopies::CountInTree(*field, LoaderProbe::StaticType()), 5u)
        << "three records, the tagged copy and the crate's record";

    const auto checkField = [&](GameObject* copy) {
        SCOPED_TRACE(copy->GetName());
        std::vector<std::string> names;
        for (Transform* child : copy->GetTransform()->Children()) names.push_back(child->GetGameObject()->GetName());
        // The objects made from records go back between the real children at their places in the
        // file: the pegs take indices 1, 2 and 5, around "Sign" at 0, "Tagged" at 3 and "Crate" at
        // 4. Appending them at the end would fail here.
        EXPECT_EQ(names, (std::vector<std::string>{"Sign", "Peg 0", "Peg", "Tagged", "Crate", "Peg 3"}));
        // The fixed child indices below make sense only with six children, so a wrong count,
        // already reported above, ends the check.
        if (names.size() != 6u) return;
        Transform* pegs[] = {copy->GetTransform()->GetChild(1), copy->GetTransform()->GetChild(2),
                             copy->GetTransform()->GetChild(5)};
        EXPECT_EQ(pegs[0]->GetLocalPosition(), Vector3(1, 0, 0));
        EXPECT_EQ(pegs[1]->GetLocalPosition(), Vector3(2, 0, 0));
        EXPECT_NEAR(pegs[1]->Forward().x, 1.0f, 1e-5f);
        EXPECT_EQ(pegs[1]->GetLocalScale(), Vector3(2, 2, 2));
        // "Peg 3" gives no position and so sits at the origin of its parent.
        EXPECT_EQ(pegs[2]->GetLocalPosition(), Vector3(0, 0, 0));
        EXPECT_EQ(copy->GetTransform()->GetChild(3)->GetGameObject()->GetTag(), "Player");
        GameObject* inner = Named(copy->GetTransform()->GetChild(4), "Inner");
        ASSERT_NE(inner, nullptr);
        std::vector<LoaderProbe*> probes = copy->GetComponentsInChildren<LoaderProbe>(true);
        // The same five as counted in the template, but now as real components, including the one
        // on "Inner" two levels down.
        EXPECT_EQ(probes.size(), 5u);
        for (LoaderProbe* probe : probes) {
            EXPECT_EQ(probe->other.Get(), probe) << "each copy's references point into that copy";
            EXPECT_EQ(probe->target.Get(), Named(probe->GetTransform(), "Head"));
        }
        // The head is at (0, 1, 0) in its peg. The scale of 2 makes that (0, 2, 0), the turn about
        // Y leaves it alone, and the peg's position (2, 0, 0) moves it to (2, 2, 0).
        EXPECT_LT(glm::length(Named(pegs[1], "Head")->GetTransform()->GetPosition() - Vector3(2, 2, 0)), 1e-5f)
            << "under the copy's pose";
        EXPECT_EQ(copy->GetComponentInChildren<TemplateCopies>(true), nullptr) << "a copy holds no records";
    };
    checkField(Instantiate(*field));
    // Drops anything logged by the run-time copy above, so that the count after the scene load
    // covers the scene's copies alone.
    LoaderAwakeOrder().clear();
    Scene(R"({"objects": [{"template": "field", "name": "Placed"}]})");
    checkField(Root(0));
    EXPECT_EQ(LoaderAwakeOrder().size(), 5u) << "the scene's copies wake";
}

// The assets are added before the templates they name, so their references have to wait for
// BuildContent. Each "level" names a template object, while the field holds the LoaderLevel
// component on it.
TEST_F(DataLoaderTest, AssetsReferToTemplatesThroughTheirComponents) {
    Content(R"({"assets": [{"id": "levels", "class": "LoaderLevels", "entries": [
                 {"level": "level0", "reward": 10}, {"level": "level1", "reward": 20}]}]})",
            R"({"templates": [
      {"id": "level0", "components": [{"class": "LoaderLevel", "index": 0, "spawn": "spawn0"}],
       "children": [{"id": "spawn0", "position": [0, 0, 4]}]},
      {"id": "level1", "components": [{"class": "LoaderLevel", "index": 1}]}
    ]})");
    auto* levels = assets.Find<LoaderLevels>("levels");
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->entries.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const LoaderLevel* level = levels->entries[static_cast<size_t>(i)].level.Get();
        ASSERT_NE(level, nullptr);
        // Entry i must lead to the level whose own index is i, which would show two entries being
        // swapped.
        EXPECT_EQ(level->index, i);
        EXPECT_EQ(level->GetGameObject(), loader.FindTemplate("level" + std::to_string(i)));
    }
    EXPECT_EQ(levels->entries[1].reward, 20);
    EXPECT_EQ(levels->entries[0].level->spawn->GetLocalPosition(), Vector3(0, 0, 4))
        << "an object id for a Transform field";
}

// The first object is sound and the error is in the second, so this checks that what was made
// before the error is removed again. It sets its own scene list because the fixture's Scene method
// asserts success.
TEST_F(DataLoaderTest, AFailedSceneLeavesTheActiveSceneEmpty) {
    Content(R"({"assets": []})", R"({"templates": []})");
    engine.SetSceneList(
        {{"bad", [this](engine::Scene& scene) -> engine::Result<void> {
              auto r = loader.BuildScene(
                  "bad.json", R"({"objects": [{"components": [{"class": "LoaderProbe"}]}, {"template": "x"}]})", scene);
              return r;
          }}});
    const auto loaded = engine.LoadSceneNow(0);
    EXPECT_FALSE(loaded);
    // The engine passes the loader's message on unchanged, with the name given to BuildScene and
    // not the "bad" of the scene list.
    EXPECT_EQ(loaded.Message(), "bad.json: objects[1].template: no template has id \"x\"");
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
    EXPECT_TRUE(LoaderAwakeOrder().empty()) << "nothing of a failed scene wakes";
}

// Saves one probe and loads the result into a second one on the same object, then does the same
// for a plain record that belongs to no object.
TEST(FieldSaving, SavedFieldsLoadBackToTheSameValues) {
    Engine engine;
    GameObject* go = CreateGameObject();
    auto* original = go->AddComponent<LoaderProbe>();
    original->speed = 2.25f;
    original->count = -7;
    original->label = "saved";
    original->offset = Vector3(1, -2, 3.5f);
    // The numbers are exact in binary, so they can be compared without a tolerance. Saving the
    // colour as two hex digits per channel would show up: 0.25 would come back as 64/255, about
    // 0.251.
    original->tint = Color(0.25f, 0.5f, 0.75f, 1.0f);
    original->mood = LoaderMood::Busy;

    const nlohmann::json saved = SaveFields(LoaderProbe::StaticType(), original);
    // Enums are saved by member name, the same form in which data files give them.
    EXPECT_EQ(saved["mood"], "Busy");
    EXPECT_EQ(saved["count"], -7);
    // An unset reference is written out as null, and an empty list as [], rather than being left
    // out.
    EXPECT_TRUE(saved["target"].is_null());
    EXPECT_EQ(saved["links"], nlohmann::json::array());

    auto* copy = go->AddComponent<LoaderProbe>();
    DataReader reader("saved");
    LoadObjectFields(*copy, saved, reader, {});
    EXPECT_EQ(copy->speed, original->speed);
    EXPECT_EQ(copy->count, original->count);
    EXPECT_EQ(copy->label, original->label);
    EXPECT_EQ(copy->offset, original->offset);
    EXPECT_EQ(copy->tint, original->tint);
    EXPECT_EQ(copy->mood, original->mood);

    // References save as "#<instance id>"; a null in a data file clears one.
    original->target = Ref<GameObject>(go);
    original->links = {Ref<Component>(copy)};
    const nlohmann::json linked = SaveFields(LoaderProbe::StaticType(), original);
    const std::string goId = "#" + std::to_string(go->InstanceId());
    EXPECT_EQ(linked["target"], goId);
    EXPECT_EQ(linked["links"], nlohmann::json::array({"#" + std::to_string(copy->InstanceId())}));
    // Sets the field first so that the null has something to clear; on a field that was already
    // empty the check would prove nothing.
    copy->target = Ref<GameObject>(go);
    LoadObjectFields(*copy, nlohmann::json::parse(R"({"target": null})"), reader, {});
    EXPECT_FALSE(copy->target);

    LoaderLevelEntry entry;
    entry.reward = 12;
    LoaderLevelEntry back;
    // A record has no object around it, so it is saved and loaded through its type and a bare
    // pointer. The pointer must really point at a value of that type.
    LoadFields(LoaderLevelEntry::StaticType(), &back, SaveFields(LoaderLevelEntry::StaticType(), &entry), reader);
    EXPECT_EQ(back.reward, 12);
}

}  // namespace engine::test
