#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/DataError.h"

namespace engine {

class DataLoader;

// The data files of the game on disk, under one root folder (assets/):
//   config/**/*.json     assets files, read in path order
//   templates/**/*.json  templates files, read in path order
//   scenes.json          the scene list: {"scenes": ["scenes/main.json", ...]}
// Errors name files by their path under the root as given.
class AssetFolder {
public:
    explicit AssetFolder(std::filesystem::path root) : root(std::move(root)) {}

    const std::filesystem::path& Root() const { return root; }

    // Adds every assets and templates file to the loader, then builds them
    // for `engine` (DataLoader::BuildContent).
    Result<void, DataError> LoadContent(DataLoader& loader, Engine& engine) const;

    // Reads the scene list and makes one SceneSource per entry; each reads
    // and builds its file when the engine loads it. Every listed file must
    // exist now, lie inside the root, and the list must not be empty.
    // `loader` must outlive the sources.
    Result<void, DataError> LoadSceneList(DataLoader& loader, std::vector<SceneSource>& out) const;

    // The whole file as text, or an error naming it.
    static Result<std::string, DataError> ReadText(const std::filesystem::path& file);

private:
    std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& folder) const;

    std::filesystem::path root;
};

}  // namespace engine
