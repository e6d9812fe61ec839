/*
 * Turns the player record, the level index and the vehicle's position into text and folds them, in
 * that fixed order, into one running hash. Each piece continues from the result of the one before,
 * so changing the order changes every hash.
 */
#include "app/StateHash.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <fmt/format.h>

#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "engine/scene/Transform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerDataCodec.h"

namespace {

// FNV-1a: small, and the same on every platform.
uint64_t Mix(uint64_t hash, const std::string& text) {
    // Bytes are taken unsigned, so one above 127 is not sign-extended into the upper bits.
    for (const unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// Gives 1.234 as "123"; -0.004 becomes "0", as an integer has no negative zero.
std::string Rounded(float value) {
    // -0.00 and 0.00 are one position.
    const long long centimetres = std::llround(static_cast<double>(value) * 100.0);
    return std::to_string(centimetres);
}

}  // namespace

uint64_t GameStateHash() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap || !bootstrap->GetPlayerData()) return 0;
    uint64_t hash = 0xcbf29ce484222325ull;
    hash = Mix(hash, PlayerDataCodec::ToJson(*bootstrap->GetPlayerData()).dump());
    if (GameData* game = bootstrap->GetGameData()) {
        // A missing level or vehicle adds nothing; the record alone still gives a hash.
        if (LevelComponent* level = game->levelComponent.Get())
            hash = Mix(hash, "level " + std::to_string(level->LevelIndex()));
        if (PlayerComponent* vehicle = game->playerComponent.Get()) {
            const engine::Vector3 p = vehicle->GetTransform()->GetPosition();
            hash = Mix(hash, "vehicle " + Rounded(p.x) + " " + Rounded(p.y) + " " + Rounded(p.z));
        }
    }
    return hash;
}

std::string GameStateHashText() { return fmt::format("{:016x}", GameStateHash()); }
