#pragma once

#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/storage/SettingsStore.h"
#include "support/ScratchDir.h"

namespace verdant::test {

// A settings store in a scratch folder of its own, closed before the folder
// is removed. Aborts when the store cannot be opened: nothing can be
// measured or checked without it.
class ScratchStore {
public:
    ScratchStore() {
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        if (!opened) std::abort();
        store.emplace(std::move(opened.Value()));
    }
    ~ScratchStore() { store.reset(); }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    engine::SettingsStore& Store() { return *store; }
    const ScratchDir& Dir() const { return dir; }

private:
    ScratchDir dir;
    std::optional<engine::SettingsStore> store;
};

}  // namespace verdant::test
