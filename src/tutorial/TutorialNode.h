#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "tutorial/TutorialStep.h"

// A run of tutorial steps that counts as done only when its last step is.
// Its asset id is its key in the stored progress, so two nodes with one id
// would count as one (the asset database refuses that anyway).
class TutorialNode : public engine::Asset {
    VERDANT_OBJECT(TutorialNode, engine::Asset)

    TutorialNode() = default;
    TutorialNode(const TutorialNode& other) = default;

    const std::string& Key() const { return AssetId(); }
    const std::vector<std::shared_ptr<TutorialStep>>& Steps() const { return steps; }

    // In the order they run; each element names its class.
    std::vector<std::shared_ptr<TutorialStep>> steps;
};
