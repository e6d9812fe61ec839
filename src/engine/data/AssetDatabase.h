#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/scene/Asset.h"

namespace engine {

// Owns the configuration assets read from the data files, each under its
// id. Meant to live as long as the process (it outlives the engine): the
// game holds Refs to the assets, never copies.
class AssetDatabase {
public:
    AssetDatabase() = default;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // Takes the asset under its AssetId(). Returns false (and drops the
    // asset) when the id is empty or already taken.
    [[nodiscard]] bool Add(std::unique_ptr<Asset> asset);

    // The asset with this id, or null.
    Asset* Find(std::string_view id) const;
    // The asset with this id if it is a T (or a subclass), else null.
    template <class T>
    T* Find(std::string_view id) const {
        return dynamic_cast<T*>(Find(id));
    }
    // Every asset that is a T, in the order they were added.
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& a : assets)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
        return out;
    }

    // Every asset that is a T read from a data file inside `folder` (a path
    // under config/, '/'-separated; "" or "." is all of config/), at any
    // depth, in the order they were added. A folder that is absolute or
    // leaves config/ ("../x", "a/../../b") is refused with a message saying so.
    template <class T>
    Result<std::vector<T*>> FindAllInFolder(std::string_view folder) const {
        auto prefix = FolderPrefix(folder);
        if (!prefix) return Result<std::vector<T*>>::Fail(prefix.Error());
        std::vector<T*> out;
        for (auto& a : assets)
            if (auto* t = dynamic_cast<T*>(a.get()); t && InFolder(*a, prefix.Value())) out.push_back(t);
        return Result<std::vector<T*>>::Ok(std::move(out));
    }

    // The normalised form of a resource folder with a trailing '/' ("" for
    // the whole config folder); fails when it is absolute or leaves it.
    static Result<std::string> FolderPrefix(std::string_view folder);

    size_t Count() const { return assets.size(); }
    const std::vector<std::unique_ptr<Asset>>& All() const { return assets; }

private:
    static bool InFolder(const Asset& asset, const std::string& prefix);

    std::vector<std::unique_ptr<Asset>> assets;
    std::map<std::string, Asset*, std::less<>> byId;
};

}  // namespace engine
