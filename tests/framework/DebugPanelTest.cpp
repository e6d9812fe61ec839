/*
 * Tests how the debug panel turns live objects into rows of text. DescribeFields writes the
 * registered fields of one object, Collect gathers the drawn records and the scene trees, and
 * PlayerDataDrawer adds readable rows for its nested records. The tests refill the same lists
 * after changing the data, because a refill has to replace old rows and show current values. Small
 * types with known fields are declared first so that the expected texts can be exact.
 */
#include "engine/types/FieldReaders.h"
#include "framework/DebugPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/FrameworkTestScene.h"
#include "framework/DatasDrawer.h"
#include "framework/PlayerDataDrawer.h"

using namespace verdant::test;

namespace verdant::test {

// Its single field tells whether inherited fields are listed, and whether they come before those
// of the derived class.
class InspectedBase : public engine::Object {
    VERDANT_OBJECT(InspectedBase, engine::Object)
    int32_t baseCount = 2;
};
VERDANT_DEFINE(InspectedBase) { type.Field("baseCount", &InspectedBase::baseCount); }

// Gives references a component target, which is shown by the name of its object plus its type.
class InspectedComponent : public engine::Component {
    VERDANT_OBJECT(InspectedComponent, engine::Component)
};
VERDANT_DEFINE(InspectedComponent) {}

// Every kind of field the inspector writes out.
class InspectedRecord : public InspectedBase {
    VERDANT_OBJECT(InspectedRecord, InspectedBase)
    std::string label = "roller";
    float speed = 1.5f;
    std::vector<int32_t> levels{1, 2};
    engine::Ref<engine::GameObject> object;
    engine::Ref<InspectedComponent> component;
    engine::Ref<InspectedBase> plainObject;
    std::vector<engine::Ref<engine::GameObject>> objects;
    // A field type without a text form. It must still produce a row, with a placeholder as its
    // value.
    std::map<int, int> unshown;
};
// The order of registration is the order of the rows, so unshown stays last for the check on the
// final row.
VERDANT_DEFINE(InspectedRecord) {
    type.Field("label", &InspectedRecord::label)
        .Field("speed", &InspectedRecord::speed)
        .Field("levels", &InspectedRecord::levels)
        .Field("object", &InspectedRecord::object)
        .Field("component", &InspectedRecord::component)
        .Field("plainObject", &InspectedRecord::plainObject)
        .Field("objects", &InspectedRecord::objects)
        .Field("unshown", &InspectedRecord::unshown);
}

}  // namespace verdant::test

namespace {

using engine::GameObject;

// For lookups by name only. The row order is lost, and of two rows with the same name the later
// one wins, so order and duplicates are checked on the list itself.
std::map<std::string, std::string> AsMap(const std::vector<InspectorField>& fields) {
    std::map<std::string, std::string> out;
    for (auto& f : fields) out[f.name] = f.value;
    return out;
}

TEST(DebugPanelFields, EveryFieldReadsAsTextBaseClassFirst) {
    engine::Engine engine;
    GameObject* vehicle = engine::CreateGameObject("Vehicle");
    auto* marker = engine::CreateGameObject("Marker")->AddComponent<InspectedComponent>();
    GameObject* doomed = engine::CreateGameObject("Doomed");
    InspectedBase other;
    InspectedRecord record;
    record.object = vehicle;
    record.component = marker;
    record.plainObject = &other;
    record.objects = {vehicle, doomed};
    // Destroyed after it was stored, so the list keeps a reference whose target is gone. The entry
    // stays in place and reads as none.
    engine::DestroyImmediate(doomed);

    std::vector<InspectorField> fields;
    DebugPanel::DescribeFields(record, fields);

    // One field from the base class and eight from the record.
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields.front().name, "baseCount");
    EXPECT_EQ(fields.back().name, "unshown");
    const auto values = AsMap(fields);
    EXPECT_EQ(values.at("baseCount"), "2");
    EXPECT_EQ(values.at("label"), "\"roller\"");
    EXPECT_EQ(values.at("speed"), "1.5");
    EXPECT_EQ(values.at("levels"), "[1,2]");
    EXPECT_EQ(values.at("object"), "'Vehicle'");
    EXPECT_EQ(values.at("component"), "'Marker' (InspectedComponent)");
    // An object that is neither a game object nor a component has no name to show, so its type and
    // instance id identify it.
    EXPECT_EQ(values.at("plainObject"), "InspectedBase #" + std::to_string(other.InstanceId()));
    EXPECT_EQ(values.at("objects"), "['Vehicle', none]") << "a destroyed object reads as none";
    EXPECT_EQ(values.at("unshown"), "(not shown)");

    // Refilling reuses the list and follows the live values.
    record.speed = 3.0f;
    record.object.Reset();
    // Describing an object with one field in between shows that the nine earlier rows are removed
    // and not merely overwritten.
    DebugPanel::DescribeFields(other, fields);
    ASSERT_EQ(fields.size(), 1u);
    DebugPanel::DescribeFields(record, fields);
    EXPECT_EQ(AsMap(fields).at("speed"), "3.0");
    EXPECT_EQ(AsMap(fields).at("object"), "none");
}

struct DebugPanelTest : FrameworkFixture {};

// Step must run before Collect, because start-up creates the drawers that Collect lists. The
// values are changed after that step, so seeing them proves the panel reads the live records.
TEST_F(DebugPanelTest, CollectListsTheDrawnRecordsAndTheSceneTrees) {
    AddBootstrap({GameStateID::Game});
    AddState(GameStateID::Game, "GameState");
    engine::CreateGameObject("Debug")->AddComponent<DatasDrawer>();
    GameObject* world = engine::CreateGameObject("World");
    GameObject* hidden = engine::CreateGameObject("Hidden", world->GetTransform());
    engine::CreateGameObject("Deep", hidden->GetTransform())->AddComponent<InspectedComponent>();
    hidden->SetActive(false);
    GameObject* kept = engine::CreateGameObject("Kept");
    // Moves the object out of the active scene, so it has to appear in the second scene entry and
    // not among the first one's nodes.
    engine::DontDestroyOnLoad(kept);
    Step();
    bootstrap->GetPlayerData()->levelIndex = 6;
    bootstrap->GetPlayerData()->SetMoney(120);
    bootstrap->GetGameData()->canMove = false;

    DebugPanelContent content;
    DebugPanel::Collect(engine, content);

    ASSERT_EQ(content.records.size(), 2u);
    EXPECT_EQ(content.records[0].title, "PlayerData (PlayerData)");
    EXPECT_EQ(content.records[1].title, "GameData (GameData)");
    ASSERT_TRUE(content.records[0].present);
    const auto player = AsMap(content.records[0].fields);
    EXPECT_EQ(player.at("levelIndex"), "6");
    EXPECT_EQ(player.at("money"), "120");
    EXPECT_EQ(player.at("vibrationsOn"), "true");
    EXPECT_EQ(player.at("levelsData"), "no level played yet") << "the sub-records are shown";
    const auto game = AsMap(content.records[1].fields);
    EXPECT_EQ(game.at("canMove"), "false");
    EXPECT_EQ(game.at("complexityModifier"), "1.0");

    ASSERT_EQ(content.scenes.size(), 2u);
    const InspectorScene& active = content.scenes[0];
    // Has to return a reference even when nothing matches, so it records a failure and falls back
    // to the first node.
    auto find = [&](const std::string& name) -> const InspectorNode& {
        for (auto& node : active.nodes)
            if (node.name == name) return node;
        ADD_FAILURE() << "no node " << name;
        return active.nodes.front();
    };
    EXPECT_EQ(find("World").depth, 0);
    EXPECT_EQ(find("Hidden").depth, 1);
    EXPECT_FALSE(find("Hidden").activeSelf);
    const InspectorNode& deep = find("Deep");
    EXPECT_EQ(deep.depth, 2);
    // Deep itself is switched on but its parent Hidden is not, so the two flags must differ.
    // Inactive branches are still listed.
    EXPECT_TRUE(deep.activeSelf);
    EXPECT_FALSE(deep.activeInHierarchy);
    EXPECT_EQ(deep.components, "Transform, InspectedComponent");
    EXPECT_EQ(find("PlayerData").depth, 1) << "the drawers' objects sit under the DatasDrawer";
    // Pre-order: a parent right before its first child.
    for (size_t i = 1; i < active.nodes.size(); ++i) EXPECT_LE(active.nodes[i].depth, active.nodes[i - 1].depth + 1);
    ASSERT_EQ(content.scenes[1].nodes.size(), 1u);
    EXPECT_EQ(content.scenes[1].nodes[0].name, "Kept");

    // A drawer whose record is gone shows as empty; destroyed objects leave.
    engine::DestroyImmediate(world);
    content.records[1].fields.clear();
    // The same content object is collected into again, so the fields from the first pass must be
    // emptied. Without a record there is no type to show, and the title shrinks to the object's
    // name.
    engine::FindObjectOfType<PlayerDataDrawer>()->SetData(nullptr);
    DebugPanel::Collect(engine, content);
    EXPECT_FALSE(content.records[0].present);
    EXPECT_TRUE(content.records[0].fields.empty());
    EXPECT_EQ(content.records[0].title, "PlayerData");
    // Destroying World took its children along, so Deep two levels below must be gone as well.
    for (auto& node : content.scenes[0].nodes) EXPECT_NE(node.name, "Deep");
}

TEST(PlayerDataDrawerRows, SubRecordsReadLiveAndAreNotChangedByBeingShown) {
    engine::Engine engine;
    PlayerData record;
    auto* drawer = engine::CreateGameObject("PlayerData")->AddComponent<PlayerDataDrawer>();
    drawer->SetData(&record);
    std::vector<InspectorField> rows;

    // A fresh record: nothing is created by looking at it.
    drawer->DescribeData(rows);
    auto values = AsMap(rows);
    EXPECT_EQ(values.at("upgradesData"), "none read yet");
    EXPECT_EQ(values.at("levelsData"), "no level played yet");
    EXPECT_EQ(values.at("analyticsLevelsData"), "started none; completed none");
    // The nested data is optional and stays unset until used. Showing it must not fill it in, or
    // looking at a record would change it.
    EXPECT_FALSE(record.upgradesData->upgrades.has_value());
    EXPECT_FALSE(record.levelsData->levelsDDataDict.has_value());
    EXPECT_FALSE(record.analyticsLevelsData->levelsStarted.has_value());

    // The optional needs a value before it can be indexed.
    record.upgradesData->upgrades.emplace();
    (*record.upgradesData->upgrades)[EUpgrade::PlayerSpeed] = 2;
    (*record.upgradesData->upgrades)[EUpgrade::CylinderSize] = 1;
    record.levelsData->AddStar(0);
    record.levelsData->AddStar(0);
    // Marks the points 0, 1 and 4 as laid and 2 and 3 as not, which reads as 3 of 5 with the runs
    // 0-1 and 4.
    for (int32_t point = 0; point < 5; ++point) record.levelsData->SetPointStatus(0, point, point != 2 && point != 3);
    (void)record.levelsData->GetPointsData(3);  // level 3: an empty points record, no stars
    (void)record.analyticsLevelsData->CheckToNeedSendEventLevelStarted(0);
    (void)record.analyticsLevelsData->CheckToNeedSendEventLevelStarted(1);
    (void)record.analyticsLevelsData->CheckToNeedSendEventLevelCompleted(0);

    drawer->DescribeData(rows);
    values = AsMap(rows);
    EXPECT_EQ(values.at("upgradesData"), "PlayerSpeed 2, CylinderSize 1");
    // Counts the levels that have a record, here 0 and 3; the untouched levels between them get no
    // row.
    EXPECT_EQ(values.at("levelsData"), "2 levels");
    EXPECT_EQ(values.at("levelsData[0]"), "2 stars, 3 of 5 points laid: 0-1, 4");
    EXPECT_EQ(values.at("levelsData[3]"), "0 stars, no points recorded");
    EXPECT_EQ(values.at("analyticsLevelsData"), "started 0-1; completed 0");
    for (const InspectorField& row : rows) EXPECT_NE(row.value, "(not shown)") << row.name;
    // The levels follow their record's row, in level order.
    auto at = std::find_if(rows.begin(), rows.end(), [](const InspectorField& f) { return f.name == "levelsData"; });
    ASSERT_LE(at + 3, rows.end());
    EXPECT_EQ((at + 1)->name, "levelsData[0]");
    EXPECT_EQ((at + 2)->name, "levelsData[3]");

    // Live: the next refill shows what changed since.
    record.levelsData->AddStar(0);
    // Point 2 closes part of the gap, so 0, 1 and 2 join into one run while 4 stays apart: 4 of 5
    // laid.
    record.levelsData->SetPointStatus(0, 2, true);
    drawer->DescribeData(rows);
    EXPECT_EQ(AsMap(rows).at("levelsData[0]"), "3 stars, 4 of 5 points laid: 0-2, 4");
    // The map folds rows with equal names into one, so the sizes match only if no name repeats.
    EXPECT_EQ(rows.size(), AsMap(rows).size()) << "no row twice";
}

TEST(PlayerDataDrawerRows, LongRunListsAreCutAndCounted) {
    std::vector<int32_t> alternate;
    for (int32_t i = 0; i < 30; ++i) alternate.push_back(i * 2);
    // The even numbers from 0 to 58 have no neighbours, so they make 30 runs of one value. Three
    // are written and 27 are counted.
    EXPECT_EQ(PlayerDataDrawer::RunsText(alternate, 3), "0, 2, 4, ... and 27 more");
    EXPECT_EQ(PlayerDataDrawer::RunsText({}, 3), "none");
    // Six values form exactly three runs, so the limit is reached but not passed and nothing is
    // cut. The last run ends at the largest 32-bit value, where computing a next number in the
    // same type would overflow.
    EXPECT_EQ(PlayerDataDrawer::RunsText({5, 6, 7, 9, INT32_MAX - 1, INT32_MAX}, 3), "5-7, 9, 2147483646-2147483647");
}

}  // namespace
