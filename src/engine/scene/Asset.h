#pragma once

#include <string>

#include "engine/types/TypeRegistry.h"

namespace engine {

// A named configuration record loaded from the data files (assets/). The
// asset database owns it for the life of the process; everything else holds
// a Ref. Subclasses declare their fields with VERDANT_OBJECT / VERDANT_DEFINE.
class Asset : public Object {
    VERDANT_OBJECT(Asset, Object)

    Asset() = default;
    Asset(const Asset& other) = default;

    // The id it is referred to by in data files.
    const std::string& AssetId() const { return assetId; }
    void SetAssetId(std::string id) { assetId = std::move(id); }

    // Where it was read from: the path of its data file under the asset
    // folder's config/ folder, '/'-separated ("ItemsDemo/items.json"); the
    // folders of that path are its resource folders. Empty for an asset made
    // in code.
    const std::string& ResourcePath() const { return resourcePath; }
    void SetResourcePath(std::string path) { resourcePath = std::move(path); }

private:
    std::string assetId;
    std::string resourcePath;
};

}  // namespace engine
