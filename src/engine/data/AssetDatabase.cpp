/*
 * Owns assets in a list that keeps the order of adding, with an id index of plain pointers beside
 * it. Folder searches normalise the folder to a prefix, then compare it with resource paths.
 */
#include "engine/data/AssetDatabase.h"

#include <filesystem>

namespace engine {

bool AssetDatabase::Add(std::unique_ptr<Asset> asset) {
    if (!asset || asset->AssetId().empty() || byId.count(asset->AssetId())) return false;
    Asset* raw = asset.get();
    // Growing the list moves the unique_ptrs, not the assets, so the pointers in byId stay valid.
    assets.push_back(std::move(asset));
    byId.emplace(raw->AssetId(), raw);
    return true;
}

Result<std::string> AssetDatabase::FolderPrefix(std::string_view folder) {
    const std::filesystem::path path(folder);
    if (path.has_root_path())
        return Result<std::string>::Fail("the resource folder \"" + std::string(folder) +
                                         "\" is absolute; give a folder under config/");
    const std::filesystem::path normal = path.lexically_normal();
    for (const auto& part : normal) {
        if (part == "..")
            return Result<std::string>::Fail("the resource folder \"" + std::string(folder) +
                                             "\" leaves the config folder");
    }
    std::string prefix = normal.generic_string();
    if (prefix == "." || prefix == "./") prefix.clear();
    // The slash keeps "ui" from matching "uikit/a".
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    return Result<std::string>::Ok(std::move(prefix));
}

bool AssetDatabase::InFolder(const Asset& asset, const std::string& prefix) {
    // An asset without a resource path is in no folder, even for the empty prefix.
    return !asset.ResourcePath().empty() && asset.ResourcePath().starts_with(prefix);
}

Asset* AssetDatabase::Find(std::string_view id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

}  // namespace engine
