#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/types/TypeRegistry.h"

// Scene look-ups, enumeration names and a random draw from a range.
namespace FramerokExtensions {

// The first active component of class T in the live scenes, in hierarchy
// order; the argument is not used.
template <class T>
T* FindOnScene(const engine::Ref<T>& /*field*/ = {}) {
    return engine::FindObjectOfType<T>();
}

// `field` when it is set, otherwise FindOnScene<T>.
template <class T>
T* FindOrUse(const engine::Ref<T>& field) {
    if (T* set = field.Get()) return set;
    return FindOnScene<T>();
}

// The member name of an enumeration value (its number if it has no name).
template <class E>
std::string GetName(E value) {
    return engine::EnumName(value);
}

template <class E>
std::vector<std::string> GetNames(const std::vector<E>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (E v : values) out.push_back(engine::EnumName(v));
    return out;
}

// Uniform between the two components, both ends included.
inline float FromMinMax(const engine::Vector2& minmax) { return engine::Random::Range(minmax.x, minmax.y); }

}  // namespace FramerokExtensions
