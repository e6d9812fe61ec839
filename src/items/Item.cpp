#include "items/Item.h"

#include <algorithm>
#include <limits>

#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"

VERDANT_DEFINE(Item) {
    type.Field("Config", &Item::config, true).Field("id", &Item::id, true).Field("count", &Item::count, true);
}

Item::Item(ItemConfig* config) { SetConfig(config); }

Item::Item(ItemConfig* config, float count) : count(count) { SetConfig(config); }

Item::Item(const Item& other) : config(other.config), id(other.id), count(other.count) {}

// Subscribers of the assigned item stay connected, but they are not told of the new amount.
Item& Item::operator=(const Item& other) {
    config = other.config;
    id = other.id;
    count = other.count;
    return *this;
}

void Item::SetConfig(ItemConfig* value) {
    config = engine::Ref<ItemConfig>(value);
    id = value ? value->Id() : std::string();
}

const std::string& Item::Id() const {
    // While a type is bound its id wins, and the stored copy is rewritten when it differs. The
    // copy is mutable so that this can happen in a const call.
    if (const ItemConfig* bound = config.Get()) {
        if (id.empty() || id != bound->Id()) id = bound->Id();
    }
    return id;
}

float Item::Bounded(float value, float floor, float ceiling) const {
    // A bounded type ignores floor and ceiling: with a maximum of 10, 12 becomes 10 and -3 becomes
    // 0. The inner max keeps the upper limit from falling below 0, since std::clamp requires
    // ordered limits.
    if (const ItemConfig* bound = config.Get(); bound && bound->HasMaxValue())
        return std::clamp(value, 0.0f, std::max(0.0f, bound->MaxValue()));
    return std::clamp(value, floor, ceiling);
}

void Item::Add(float amount) {
    // Unbounded types are not clamped at all.
    count = Bounded(count + amount, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    OnValueChanged.Raise(count);
}

void Item::Subtract(float amount) {
    // Written as a negation so that a NaN amount, for which each comparison is false, is refused
    // as well.
    if (!(amount <= count)) {
        engine::Log::Error(
            "You are trying to Subtract count that is bigger than count of this item. Consider using CompareCount() "
            "method before any Subtract operations. This ussue adressed to the item with id: <color=orange>{}</color>",
            Id());
        return;
    }
    // A negative amount adds: a bounded type still stops at its maximum.
    count = Bounded(count - amount, 0.0f, std::numeric_limits<float>::max());
    OnValueChanged.Raise(count);
}

bool Item::SameType(const Item& other) const {
    // Ids are compared, not config pointers, so a loaded item with no bound type still matches its
    // kind.
    if (Id() == other.Id()) return true;
    engine::Log::Error(
        "You are trying to make math operation between two items with different type.<color=orange>{}</color> and "
        "<color=orange>{}</color>",
        Id(), other.Id());
    return false;
}

void Item::Add(const Item& item) {
    if (SameType(item)) Add(item.count);
}

void Item::Subtract(const Item& item) {
    if (SameType(item)) Subtract(item.count);
}

bool Item::CompareCount(float amount) const { return amount <= count; }

bool Item::CompareCount(const Item& item) const { return SameType(item) && item.count <= count; }
