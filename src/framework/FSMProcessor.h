#pragma once

#include <fmt/format.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/types/TypeRegistry.h"
#include "framework/LogExtensions.h"

// A finite-state machine of states keyed by TKey. There is no current state
// until the first ChangeState; any registered key may follow any other,
// itself included. No stack, no transition table.
template <class TKey, class TState>
class FSMProcessor {
public:
    FSMProcessor() = default;
    FSMProcessor(const FSMProcessor&) = delete;
    FSMProcessor& operator=(const FSMProcessor&) = delete;

    // Raised with the new key after a state became current.
    engine::Event<TKey> OnStateEnter;
    // Raised with the old key before the current state is left.
    engine::Event<TKey> OnStateExit;

    // The default key and an empty state before the first change.
    const TKey& CurrentStateKey() const { return currentKey; }
    const TState& CurrentState() const { return current; }
    bool HasCurrentState() const { return hasCurrent; }

    // Leaves the current state (if any) and makes `key` current. A key with
    // no registered state changes nothing, raises nothing and returns false.
    [[nodiscard]] bool ChangeState(const TKey& key) {
        auto it = states.find(key);
        if (it == states.end()) return false;
        if (hasCurrent) OnStateExit.Raise(currentKey);
        LogExtensions::Log(fmt::format("State changed to <color=orange>{0}</color>", KeyName(key)));
        current = it->second;
        currentKey = key;
        hasCurrent = true;
        OnStateEnter.Raise(key);
        return true;
    }

    // Registers `state` under `key` unless the key is taken; a second state
    // under one key is ignored. Returns whether it was added.
    bool AddState(const TKey& key, TState state) { return states.emplace(key, std::move(state)).second; }

    bool HasState(const TKey& key) const { return states.count(key) != 0; }
    // The state under `key`; an empty state when none is registered.
    TState GetState(const TKey& key) const {
        auto it = states.find(key);
        return it == states.end() ? TState{} : it->second;
    }
    // Every registered state, by ascending key.
    std::vector<TState> GetAllStates() const {
        std::vector<TState> out;
        out.reserve(states.size());
        for (auto& [key, state] : states) out.push_back(state);
        return out;
    }

    static std::string KeyName(const TKey& key) {
        if constexpr (std::is_enum_v<TKey>)
            return engine::EnumName(key);
        else
            return fmt::format("{}", key);
    }

private:
    std::map<TKey, TState> states;
    TKey currentKey{};
    TState current{};
    bool hasCurrent = false;
};
