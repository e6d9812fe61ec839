/*
 * Runs the game on copies of its data files, each with one deliberate mistake, and checks that
 * start-up is refused with the right message. A table entry pairs a file with a function that
 * edits the parsed JSON and returns the place the error should name. RunCase copies the assets,
 * applies the edit, starts the binary and returns the expected start of the message with the
 * outcome. The test runs the cases in small parallel batches and then compares results by
 * position, so results must stay in the order of the table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

// Content that is accepted but wrong stops start-up like a type error: one
// line naming the file, the JSON path, the value and what it may be, and
// exit status 1. Each case changes one thing in a copy of the game's own
// data files and runs the game on it.

namespace verdant::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// The ordered type keeps the keys in file order, so writing the document back does not reshuffle
// what the case leaves alone. Text that is not JSON makes parse throw.
ordered_json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return ordered_json::parse(in);
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// game is started on it.
void WriteJson(const fs::path& file, const ordered_json& value) { std::ofstream(file) << value.dump(); }

// The first component of class `name` in a scene or template tree, and its
// place as the loader names it.
ordered_json* FindComponent(ordered_json& object, const std::string& name, const std::string& place,
                            std::string& found) {
    // An object's own components are searched before its children, depth first, so the first match
    // in that order wins.
    if (object.contains("components")) {
        ordered_json& components = object["components"];
        for (size_t i = 0; i < components.size(); ++i) {
            if (components[i].value("class", "") == name) {
                // The place is written only on a hit and gathers the whole path through the
                // recursion, for example "objects[2].children[0].components[1]".
                found = place + ".components[" + std::to_string(i) + "]";
                return &components[i];
            }
        }
    }
    if (object.contains("children")) {
        ordered_json& children = object["children"];
        for (size_t i = 0; i < children.size(); ++i) {
            ordered_json* hit = FindComponent(children[i], name, place + ".children[" + std::to_string(i) + "]", found);
            if (hit) return hit;
        }
    }
    return nullptr;
}

// Returns a pointer into the given document, so a change made through it lands in the JSON that is
// written back.
ordered_json* FindInScene(ordered_json& scene, const std::string& name, std::string& found) {
    ordered_json& objects = scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        if (ordered_json* hit = FindComponent(objects[i], name, "objects[" + std::to_string(i) + "]", found))
            return hit;
    return nullptr;
}

// Points for level00, `count` of them on a grid well inside the yard.
ordered_json Points(int count) {
    ordered_json points = ordered_json::array();
    // Ten points to a row, with whole-number division choosing the row: point 23 gets x = 0.3 and
    // z = -5 + 0.02 = -4.98. The largest set used here, 20001 points, ends at z = 15.
    for (int i = 0; i < count; ++i)
        points.push_back(
            {{"template", "grassPoint"},
             {"position", {static_cast<double>(i % 10) * 0.1, 0, -5 + static_cast<double>(i / 10) * 0.01}}});
    return points;
}

// One mistake and the error it must cause. The place comes from the change itself, because for
// scene components it is known only after the search.
struct Case {
    const char* name;
    const char* file;  // under the asset folder
    // Changes the file's JSON and gives the place the error names.
    std::function<std::string(ordered_json&)> change;
    const char* problem;  // part of the error after the place
};

// This helper and the next return references into the document, so assigning through them edits it
// in place.
ordered_json& Upgrade(ordered_json& file, int i) { return file["assets"][i]; }
ordered_json& Level(ordered_json& file) { return file["assets"][0]["Configs"][0]; }

// The lambda captures by copy because it is stored in the table and called long after this
// function has returned. The same holds for the other makers below.
std::function<std::string(ordered_json&)> SetUpgrade(int i, const char* key, ordered_json value) {
    return [=](ordered_json& f) {
        Upgrade(f, i)[key] = value;
        return "assets[" + std::to_string(i) + "]." + key;
    };
}

std::function<std::string(ordered_json&)> SetLevel(const char* key, ordered_json value) {
    return [=](ordered_json& f) {
        Level(f)[key] = value;
        return std::string("assets[0].Configs[0].") + key;
    };
}

std::function<std::string(ordered_json&)> SetInScene(const char* component, const char* key, ordered_json value,
                                                     std::string suffix = "") {
    return [=](ordered_json& f) {
        std::string place;
        ordered_json* c = FindInScene(f, component, place);
        // If the component is missing, the returned text cannot match a place in an error, so the
        // case fails with a readable reason instead of following a null pointer.
        if (!c) return std::string("<no ") + component + ">";
        (*c)[key] = value;
        return place + "." + key + suffix;
    };
}

std::function<std::string(ordered_json&)> SetLevelComponent(const char* key, ordered_json value) {
    return [=](ordered_json& f) {
        // The path is fixed: the level's component must stay the first one of the first template
        // in the file.
        f["templates"][0]["components"][0][key] = value;
        return std::string("templates[0].components[0].") + key;
    };
}

std::function<std::string(ordered_json&)> SetFirstPoint(ordered_json position, std::string element) {
    return [=](ordered_json& f) {
        // The whole position is replaced, while `element` names the one coordinate expected to be
        // refused, such as "[2]" for z.
        f["templates"][0]["children"][0]["children"][0]["position"] = position;
        return "templates[0].children[0].children[0].position" + element;
    };
}

std::function<std::string(ordered_json&)> SetPoints(int count, std::string place) {
    return [=](ordered_json& f) {
        // The place comes from the caller, since the number of points is reported at the level's
        // component and not at the list changed here.
        f["templates"][0]["children"][0]["children"] = Points(count);
        return place;
    };
}

const char* const upgrades = "config/upgrades.json";
const char* const levels = "config/levels.json";
const char* const level00 = "templates/levels/level00.json";
const char* const scene = "scenes/main.json";

// Where a problem starts with the value, the way the game prints it is checked too; the large
// floating-point cases leave the value out and check the range alone.
const Case cases[] = {
    // PlayerStack is the second upgrade in the file.
    {"StackOf1e9", upgrades, SetUpgrade(1, "BaseValue", 1e9), "out of range: it must be from 0 to 1000"},
    {"StackOf1e7", upgrades, SetUpgrade(1, "BaseValue", 1e7), "out of range: it must be from 0 to 1000"},
    {"StackOf3e38", upgrades, SetUpgrade(1, "BaseValue", 3e38), "out of range: it must be from 0 to 1000"},
    {"StackOf0", upgrades,
     [](ordered_json& f) {
         // Zero lies within the general range of 0 to 1000, so this case gets past that check and
         // reaches the rule for PlayerStack alone.
         Upgrade(f, 1)["BaseValue"] = 0;
         return std::string("assets[1].BaseValue");
     },
     "PlayerStack needs a stack of at least one roll"},
    {"MaxLevelMinus1", upgrades, SetUpgrade(0, "MaxLevel", -1), "-1 is out of range: it must be from 1 to 100"},
    {"NoPoints", level00, SetPoints(0, "templates[0].components[0]"), "the level has no grass points"},
    {"MoreThanALevelCanPlay", level00, SetPoints(20001, "templates[0].components[0]"),
     "the level has 20001 grass points; a level can have at most 20000"},
    {"MoneyFlyRewardNegative", levels, SetLevel("MoneyFlyReward", -1000000),
     "-1000000 is out of range: it must be from 0 to 100000"},
    {"StarPercentsOutOfRange", levels,
     [](ordered_json& f) {
         // Both 200 and -5 are out of range; the error must name the first of them, at index 0.
         Level(f)["StarPercents"] = {200, -5, 0};
         return std::string("assets[0].Configs[0].StarPercents[0]");
     },
     "200 is out of range: it must be from 0 to 100"},
    {"StarPercentsOfOne", levels,
     [](ordered_json& f) {
         // Braces around a single number make a JSON array of one element here, not a plain
         // number.
         Level(f)["StarPercents"] = {25};
         return std::string("assets[0].Configs[0].StarPercents");
     },
     "an array of 1 element is out of range: it must have 3"},
    {"ComplexityHighLevelNegative", levels, SetLevel("ComplexityHighLevel", -3),
     "-3 is out of range: it must be from 0 to 100"},
    {"ComplexityHighLevel1000", levels, SetLevel("ComplexityHighLevel", 1000),
     "1000 is out of range: it must be from 0 to 100"},
    {"PointAt1e5", level00, SetFirstPoint({1e5, 0, -5}, "[0]"), "out of range: it must be from -10000 to 10000"},
    {"PointAt3e38", level00, SetFirstPoint({0, 0, 3e38}, "[2]"), "out of range: it must be from -10000 to 10000"},
    {"PointWithTextForANumber", level00, SetFirstPoint({"0", 0, -5}, "[0]"),
     "expected a number (as an element of [x, y, z]), found text \"0\""},
    {"Width2e9", level00, SetLevelComponent("width", 2000000000),
     "2000000000 is out of range: it must be from 0 to 1000"},
    {"LevelIndexMinus1", level00, SetLevelComponent("index", -1), "-1 is out of range: it must be from 0 to 999"},
    {"LevelIndex99", level00,
     [](ordered_json& f) {
         // 99 is within the index range of 0 to 999, so it is refused only when compared with the
         // level's position in the list. That error lies in levels.json, hence the "@file:place"
         // form, which RunCase takes apart.
         f["templates"][0]["components"][0]["index"] = 99;
         return std::string("@config/levels.json:assets[0].Configs[0].Level");
     },
     "has level index 99, but it is entry 0 of the list"},
    {"MissingLevel", levels,
     [](ordered_json& f) {
         // The expected place names the key that was removed, as there is no value left to point
         // at.
         Level(f).erase("Level");
         return std::string("assets[0].Configs[0].Level");
     },
     "no level template is given"},
    {"EmptyConfigs", levels,
     [](ordered_json& f) {
         f["assets"][0]["Configs"] = ordered_json::array();
         return std::string("assets[0].Configs");
     },
     "an array of 0 elements is out of range: it must have from 1 to 1000"},
    {"BaseMoveSpeedNegative", scene, SetInScene("PlayerMovementSystem", "baseMoveSpeed", -6),
     "-6 is out of range: it must be from 0 to 100"},
    {"BaseMoveSpeed3e38", scene, SetInScene("PlayerMovementSystem", "baseMoveSpeed", 3e38),
     "out of range: it must be from 0 to 100"},
    {"ProductionDelay0", scene, SetInScene("FactoryGrassSystem", "productionDelay", 0),
     "0 is out of range: it must be from 0.01 to 600"},
    {"ProductionDelayNegative", scene, SetInScene("FactoryGrassSystem", "productionDelay", -1),
     "-1 is out of range: it must be from 0.01 to 600"},
    {"NoStars", scene, SetInScene("StarsSystem", "stars", ordered_json::array()),
     "an array of 0 elements is out of range: it must have from 1 to 10"},
    {"NoComplexityModifiers", scene, SetInScene("InteractGrassSystem", "complexityModifiers", ordered_json::array()),
     "an array of 0 elements is out of range: it must have from 1 to 100"},
};

struct Ran {
    std::string expected;  // the line the game must end with, but for the problem
    ChildProcess::Outcome run;
};

// Runs on several threads at once, so every call works in its own scratch folder with its own
// assets and player data.
Ran RunCase(const Case& c) {
    ScratchDir dir;
    const fs::path assets = dir / "assets";
    fs::copy(VERDANT_TEST_ASSET_DIR, assets, fs::copy_options::recursive);
    ordered_json json = ReadJson(assets / c.file);
    std::string place = c.change(json);
    WriteJson(assets / c.file, json);
    std::string file = c.file;
    if (place.starts_with("@")) {  // the error lies in another file than the one changed
        // For "@config/levels.json:assets[0].Configs[0].Level" this takes "config/levels.json",
        // and the next line keeps what follows the colon. The file must be cut out first, because
        // the next line overwrites the text it comes from.
        file = place.substr(1, place.find(':') - 1);
        place = place.substr(place.find(':') + 1);
    }
    Ran ran;
    ran.expected = "verdant: " + (assets / file).string() + ": " + place + ": ";
    // With zero frames the run is start-up alone, so a mistake that goes unnoticed ends the run
    // soon instead of playing on.
    ran.run = ChildProcess::Run(VERDANT_BINARY, {"--headless", "--frames", "0", "--data-dir", (dir / "data").string(),
                                                 "--assets", assets.string()});
    return ran;
}

TEST(ContentRanges, EveryCaseStopsStartUpWithOneLineNamingFilePathAndRange) {
    // A few at a time: each is a start of the game.
    std::vector<std::future<Ran>> running;
    std::vector<Ran> done;
    for (const Case& c : cases) {
        // Without the async policy the library may put off the call until get(), and the cases
        // would run one after another. The reference stays valid because the table lives as long
        // as the program.
        running.push_back(std::async(std::launch::async, RunCase, std::cref(c)));
        if (running.size() == 4) {
            // Results are collected in starting order, not finishing order, which keeps done[i]
            // the result of cases[i].
            for (auto& r : running) done.push_back(r.get());
            running.clear();
        }
    }
    // Collects the last batch when it has fewer than four runs.
    for (auto& r : running) done.push_back(r.get());
    for (size_t i = 0; i < done.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Ran& r = done[i];
        ASSERT_TRUE(r.run.exited) << r.run.err;
        EXPECT_EQ(r.run.exitCode, 1) << r.run.err;
        const std::vector<std::string> lines = Lines(r.run.err);
        ASSERT_FALSE(lines.empty());
        // Only the last line is judged, so other output before it does not fail the case.
        const std::string& last = lines.back();
        EXPECT_TRUE(last.starts_with(r.expected)) << last << "\nexpected to begin: " << r.expected;
        EXPECT_NE(last.find(cases[i].problem), std::string::npos) << last;
    }
}

}  // namespace
}  // namespace verdant::test
