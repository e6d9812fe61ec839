#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {
class SettingsStore;
}

// The stored tutorial progress: the keys of the completed nodes, in the
// order they were completed.
struct TutorialData {
    std::vector<std::string> CompletedNodes;

    // The compact JSON form, {"CompletedNodes":["a","b"]}.
    [[nodiscard]] std::string ToJson() const;
    // Reads that form; fails when `text` is not JSON of exactly that shape
    // (an object whose one member is an array of strings).
    static engine::Result<TutorialData> FromJson(std::string_view text);
};

// Owns the loaded progress and saves it under "TutorialDataController" of
// the stored-settings store each time a node completes.
class TutorialDataController {
public:
    static constexpr std::string_view saveKey = "TutorialDataController";

    // Loads from the current engine's store (none: an empty record, nothing saved).
    TutorialDataController();
    // Loads from `store`, which must outlive the controller.
    explicit TutorialDataController(engine::SettingsStore* store);

    // Logs "Node with key: <key> completed", appends the key and saves.
    void CompleteNode(const std::string& key);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    // Forgets every completed node in memory; the stored text stays until the next save.
    void Reset();

    [[nodiscard]] const std::vector<std::string>& CompletedNodes() const { return data.CompletedNodes; }

private:
    void Load();

    engine::SettingsStore* store = nullptr;
    TutorialData data;
    std::set<std::string, std::less<>> nodesMap;
};
