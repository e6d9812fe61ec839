/*
 * Turns parsed data files into live assets, template prototypes and scene objects. AddFile parses
 * a file and registers its top-level ids in `global`; BuildContent creates everything, fills in
 * the id targets and only then resolves references, so files may refer to each other in any order.
 * BuildScene later reuses `global` and the template library for each scene. Errors are thrown as
 * DataException inside and returned as a Result, and content reaches the asset database only after
 * the whole build has succeeded.
 */
#include "engine/data/DataLoader.h"

#include "engine/core/Assert.h"
#include <memory>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/ContentRules.h"
#include "engine/data/DataReader.h"
#include "engine/data/DefinitionParser.h"
#include "engine/data/FieldLoading.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ReferenceTable.h"

namespace engine {

DataLoader::DataLoader(AssetDatabase& assets) : assets(assets) {}

DataLoader::~DataLoader() = default;

Result<void, DataError> DataLoader::AddAssetFile(const std::string& file, std::string_view text,
                                                 std::string_view resourcePath) {
    return AddFile(false, file, text, resourcePath);
}

Result<void, DataError> DataLoader::AddTemplateFile(const std::string& file, std::string_view text) {
    return AddFile(true, file, text, {});
}

Result<void, DataError> DataLoader::AddFile(bool isTemplates, const std::string& file, std::string_view text,
                                            std::string_view resourcePath) {
    // BuildContent clears the file lists at its end, so a file added later would never be built.
    VERDANT_ASSERT(!built, "files are added before BuildContent");
    try {
        FileDefinition def = DefinitionParser::Parse(
            isTemplates ? DefinitionParser::Kind::Templates : DefinitionParser::Kind::Assets, file, text);
        // Check every id before keeping any of them.
        IdScope fileIds;
        // An id must be new both among earlier files and within this one: `global` answers the
        // first, `fileIds` the second. Assets and templates share one set of ids, so an asset and
        // a template cannot both be called "orc". Only top-level entries are checked here, not the
        // ids of children inside a template.
        const auto check = [&](const std::string& id, const std::string& place) {
            const IdEntry* taken = global.Find(id);
            if (!taken) taken = fileIds.Add(id, IdEntry{{}, file, place});
            if (taken)
                throw DataException(
                    DataError{file, place + ".id", "the id \"" + id + "\" is already given at " + taken->Where(file)});
        };
        for (const AssetDefinition& a : def.assets) check(a.id, a.place);
        for (const ObjectDefinition& o : def.objects) check(o.id, o.place);
        def.resourcePath = resourcePath;

        // The lists are deques because `templates` keeps pointers into the stored definitions;
        // adding at the end of a deque leaves existing elements where they are, which a vector
        // would not. Pointers must be taken from `kept`, as `def` has been moved from.
        FileDefinition& kept = (isTemplates ? templateFiles : assetFiles).emplace_back(std::move(def));
        for (const AssetDefinition& a : kept.assets) (void)global.Add(a.id, IdEntry{{}, kept.file, a.place});
        for (const ObjectDefinition& o : kept.objects) {
            (void)global.Add(o.id, IdEntry{{}, kept.file, o.place});
            templates[o.id] = TemplateSource{&o, &kept.file};
        }
    } catch (const DataException& e) {
        return Result<void, DataError>::Fail(e.Error());
    } catch (const nlohmann::json::exception& e) {
        return Result<void, DataError>::Fail(DataError{file, "", JsonProblem(e)});
    }
    return Result<void, DataError>::Ok();
}

Result<void, DataError> DataLoader::BuildContent(Engine& engine) {
    VERDANT_ASSERT(!built, "BuildContent runs once per loader");
    // Set before any work, so a failed build cannot be tried again on the same loader.
    built = true;
    ReferenceTable references(global);
    // Owns the new assets until everything has succeeded; an early return destroys them without
    // the database having seen them.
    std::vector<std::unique_ptr<Asset>> made;
    // These point into `assetFiles`, so they hold only until that list is cleared at the end.
    std::vector<std::pair<const std::string*, const std::string*>> madeAt;  // file and place of each
    std::vector<Ref<GameObject>> roots;
    std::optional<DataError> error;
    const std::string* current = nullptr;  // the file being built, for an error without a place
    try {
        for (const FileDefinition& file : assetFiles) {
            current = &file.file;
            for (const AssetDefinition& def : file.assets) {
                // `global` knows only this loader's ids; the database may already hold assets from
                // elsewhere.
                if (assets.Find(def.id))
                    throw DataException(
                        DataError{file.file, def.place + ".id",
                                  "the asset database already holds an asset with id \"" + def.id + "\""});
                std::unique_ptr<Object> object = def.type->create();
                // The cast relies on the parser having refused every class that is not an Asset.
                std::unique_ptr<Asset> asset(static_cast<Asset*>(object.release()));
                asset->SetAssetId(def.id);
                asset->SetResourcePath(file.resourcePath);
                // Filled in before the fields load, and resolved against after all files are
                // built, so an asset may refer to itself or to one in a later file.
                global.Find(def.id)->target = Ref<Object>(asset.get());
                DataReader reader(file.file);
                reader.SetReferences(&references, nullptr);
                // The stored place, such as "assets[3]", goes in as one segment, so a bad field is
                // reported as "assets[3].speed".
                PathSegment at(reader, def.place);
                // "class" and "id" were used by the parser and are not fields of the asset.
                LoadObjectFields(*asset, *def.values, reader, {"class", "id"});
                made.push_back(std::move(asset));
                madeAt.emplace_back(&file.file, &def.place);
            }
        }
        ObjectBuilder builder(templates, global, references);
        for (const FileDefinition& file : templateFiles) {
            current = &file.file;
            for (const ObjectDefinition& def : file.objects) {
                GameObject* root = builder.BuildTemplate(def.id, engine.TemplateScene());
                roots.emplace_back(root);
                global.Find(def.id)->target = Ref<Object>(root);
            }
        }
        builder.ResolveCopies();
        references.ResolveAll();
        builder.CheckLoaded();
        // Asset checks come last because they are promised resolved references. Each needs a new
        // reader set to the asset's place, since the one that loaded it is gone.
        for (size_t i = 0; i < made.size(); ++i) {
            current = madeAt[i].first;
            DataReader reader(*madeAt[i].first);
            PathSegment at(reader, *madeAt[i].second);
            RunObjectChecks(*made[i], reader);
        }
    } catch (const DataException& e) {
        error = e.Error();
    } catch (const nlohmann::json::exception& e) {
        error = DataError{current ? *current : std::string(), "", JsonProblem(e)};
    }
    if (error) {
        // Template roots belong to the engine's template scene, so they must be destroyed
        // explicitly; the assets go with `made`, which is still alive at this point. A root that
        // no longer exists gives null and is skipped.
        for (auto& r : roots)
            if (GameObject* root = r.Get()) engine.DestroyImmediate(root);
        return Result<void, DataError>::Fail(std::move(*error));
    }
    for (auto& asset : made) {
        // Add is called outside the assert so that it runs whatever the assert expands to.
        [[maybe_unused]] const bool added = assets.Add(std::move(asset));
        VERDANT_ASSERT(added, "asset ids were checked unique before the build");
    }
    // The parsed files are of no more use: a scene's copy of a template is
    // cloned from its prototype. A level's definitions and document weigh
    // about as much as its prototype.
    for (auto& [id, source] : templates) {
        // The pointers into the parsed files are nulled before the lists are cleared, leaving the
        // prototype as the template's only source.
        source.prototype = Ref<GameObject>(dynamic_cast<GameObject*>(global.Find(id)->target.Get()));
        source.definition = nullptr;
        source.file = nullptr;
    }
    templateFiles.clear();
    assetFiles.clear();
    return Result<void, DataError>::Ok();
}

Result<void, DataError> DataLoader::BuildScene(const std::string& file, std::string_view text, Scene& scene) {
    try {
        FileDefinition def = DefinitionParser::Parse(DefinitionParser::Kind::Scene, file, text);
        // The table and the builder are made anew for each call, so ids and pending references of
        // one scene load do not reach the next. `def` has to live until the checks are done,
        // because its component values point into its document.
        ReferenceTable references(global);
        ObjectBuilder builder(templates, global, references);
        builder.BuildFile(def, scene);
        references.ResolveAll();
        builder.CheckLoaded();
    } catch (const DataException& e) {
        return Result<void, DataError>::Fail(e.Error());
    } catch (const nlohmann::json::exception& e) {
        return Result<void, DataError>::Fail(DataError{file, "", JsonProblem(e)});
    }
    return Result<void, DataError>::Ok();
}

GameObject* DataLoader::FindTemplate(std::string_view id) const {
    const IdEntry* entry = global.Find(id);
    // `global` holds asset ids as well, so the id must also be in the template library; an asset's
    // id gives null. So does a template that is not built yet, as its entry has no target.
    if (!entry || !templates.count(std::string(id))) return nullptr;
    return dynamic_cast<GameObject*>(entry->target.Get());
}

}  // namespace engine
