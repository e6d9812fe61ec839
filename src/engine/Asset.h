#pragma once

#include <string>

#include "engine/TypeRegistry.h"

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

private:
    std::string assetId;
};

}  // namespace engine
