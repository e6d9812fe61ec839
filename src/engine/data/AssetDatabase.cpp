#include "engine/data/AssetDatabase.h"

namespace engine {

bool AssetDatabase::Add(std::unique_ptr<Asset> asset) {
    if (!asset || asset->AssetId().empty() || byId.count(asset->AssetId())) return false;
    Asset* raw = asset.get();
    assets.push_back(std::move(asset));
    byId.emplace(raw->AssetId(), raw);
    return true;
}

Asset* AssetDatabase::Find(std::string_view id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

}  // namespace engine
