#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "engine/data/DataError.h"
#include "engine/data/Definitions.h"
#include "engine/data/IdScope.h"
#include "engine/data/ObjectBuilder.h"

namespace engine {

class AssetDatabase;
class Engine;
class GameObject;
class Scene;

// Reads the game's data files: assets files (named configuration records),
// templates files (GameObject trees to copy) and scene files. The format is
// described in docs/data-files.md. Files come in as text with the name to
// show in errors; AssetFolder reads them from disk.
//
// Order of use: Add*File for every assets and templates file, BuildContent
// once, then BuildScene for each scene load. Ids of assets and templates
// are global; every other id belongs to its file (or to one copy of a
// template). The loader must outlive the scene sources that use it.
class DataLoader {
public:
    // Out of line: the parsed documents are of a type only the loader's
    // sources see in full.
    explicit DataLoader(AssetDatabase& assets);
    ~DataLoader();
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    // Parses a file and keeps its definitions for BuildContent. An id taken
    // by an asset or template added before is an error; on error nothing of
    // the file is kept.
    // `resourcePath` is the file's path under config/, given to its assets
    // (Asset::ResourcePath); empty for text that is not from a folder.
    Result<void, DataError> AddAssetFile(const std::string& file, std::string_view text,
                                         std::string_view resourcePath = {});
    Result<void, DataError> AddTemplateFile(const std::string& file, std::string_view text);

    // Creates every asset added (into the database) and every template
    // (roots of engine.TemplateScene(), never woken), then resolves the
    // references among them. On error neither is kept. Once per loader.
    // Afterwards the parsed files are dropped: a scene's copy of a template
    // is cloned from the template's prototype.
    Result<void, DataError> BuildContent(Engine& engine);

    // Builds a scene file into `scene`, a storage scene (the engine makes it
    // live afterwards, waking objects in scene order). References resolve in
    // the file, then among assets and templates. On error the scene holds
    // what was built before it; Engine::LoadSceneNow discards that.
    Result<void, DataError> BuildScene(const std::string& file, std::string_view text, Scene& scene);

    // The built template with this id, or null.
    GameObject* FindTemplate(std::string_view id) const;

private:
    Result<void, DataError> AddFile(bool templates, const std::string& file, std::string_view text,
                                    std::string_view resourcePath);

    AssetDatabase& assets;
    std::deque<FileDefinition> assetFiles;
    std::deque<FileDefinition> templateFiles;
    TemplateLibrary templates;
    IdScope global;
    bool built = false;
};

}  // namespace engine
