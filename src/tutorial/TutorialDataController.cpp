/*
 * Keeps the keys of completed tutorial nodes in memory and, as JSON, in the settings store. The
 * list in `data` holds the order and is what gets written, while the set beside it answers HasKey,
 * so a change has to reach both. The constructors pick the store before they call Load, and each
 * CompleteNode writes the whole list again. Without a store the progress lasts only as long as the
 * object.
 */
#include "tutorial/TutorialDataController.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/SettingsStore.h"
#include "framework/SaveExtension.h"

std::string TutorialData::ToJson() const { return nlohmann::json{{"CompletedNodes", CompletedNodes}}.dump(); }

engine::Result<TutorialData> TutorialData::FromJson(std::string_view text) {
    using R = engine::Result<TutorialData>;
    // The last argument turns exceptions off: broken text comes back as a discarded value, which
    // the next check turns into a failure.
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return R::Fail("it is not valid JSON");
    // The size test refuses extra members, so {"CompletedNodes":[],"x":1} fails.
    if (!parsed.is_object() || parsed.size() != 1 || !parsed.contains("CompletedNodes")) {
        return R::Fail("it is not an object whose one member is \"CompletedNodes\"");
    }
    const nlohmann::json& list = parsed["CompletedNodes"];
    if (!list.is_array()) return R::Fail("\"CompletedNodes\" is not an array");
    TutorialData out;
    for (size_t i = 0; i < list.size(); ++i) {
        // One wrong element rejects the whole record: ["a",5] fails at CompletedNodes[1] and "a"
        // is not kept.
        if (!list[i].is_string()) return R::Fail("CompletedNodes[" + std::to_string(i) + "] is not a string");
        out.CompletedNodes.push_back(list[i].get<std::string>());
    }
    return R::Ok(std::move(out));
}

TutorialDataController::TutorialDataController() {
    engine::Engine* current = engine::Engine::CurrentOrNull();
    store = current ? current->Settings() : nullptr;
    if (!store) engine::Log::Error("No stored-settings store: the tutorial's progress is neither read nor saved");
    Load();
}

TutorialDataController::TutorialDataController(engine::SettingsStore* settings) : store(settings) { Load(); }

void TutorialDataController::Load() {
    data = TutorialData{};
    // When both tests fail there is nothing to read, and the empty record stands without being
    // treated as unreadable.
    if (store && (store->HasKey(saveKey) || store->DescribeUnread(saveKey))) {
        const engine::Result<std::string> text = SaveExtension::ReadText(*store, saveKey);
        engine::Result<TutorialData> loaded =
            text ? TutorialData::FromJson(text.Value()) : engine::Result<TutorialData>::Fail(text.Message());
        if (loaded)
            data = std::move(loaded.Value());
        else
            // Kept aside, so the next completed node cannot overwrite it; the
            // tutorial starts from its beginning.
            SaveExtension::KeepUnreadable(*store, saveKey, loaded.Message());
    }
    // Built after either outcome, so the set matches the list even when reading failed. A key
    // listed twice is held once here.
    nodesMap = std::set<std::string, std::less<>>(data.CompletedNodes.begin(), data.CompletedNodes.end());
}

void TutorialDataController::CompleteNode(const std::string& key) {
    engine::Log::Info("Node with key: {} completed", key);
    data.CompletedNodes.push_back(key);
    nodesMap.insert(key);
    if (store) store->SetString(saveKey, data.ToJson());
}

// The set's transparent std::less<> lets find take the string_view directly, without building a
// std::string.
bool TutorialDataController::HasKey(std::string_view key) const { return nodesMap.find(key) != nodesMap.end(); }

void TutorialDataController::Reset() {
    data.CompletedNodes.clear();
    nodesMap.clear();
}
