#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/types/TypeRegistry.h"
#include "items/ItemConfig.h"

template <class T>
struct SaveCodec;
class ItemsInventory;

// One amount of one item type. A copy carries the type and the amount, not
// the subscribers. Amounts of a bounded type stay within [0, MaxValue];
// failures (too much subtracted, two different types mixed) log an error
// and change nothing.
class Item {
    VERDANT_VALUE(Item)

    Item() = default;
    explicit Item(ItemConfig* config);
    Item(ItemConfig* config, float count);
    Item(const Item& other);
    Item& operator=(const Item& other);

    // Raised with the new amount after every change.
    engine::Event<float> OnValueChanged;

    [[nodiscard]] float Count() const { return count; }
    // The bound type; null when none is bound (or its asset is gone).
    [[nodiscard]] ItemConfig* Config() const { return config.Get(); }
    // The type's id: the bound type's, refreshing the stored copy, or the
    // stored copy when no type is bound (an item just loaded).
    [[nodiscard]] const std::string& Id() const;

    // Binds the type and copies its id.
    void SetConfig(ItemConfig* value);

    void Add(float amount);
    void Add(const Item& item);
    void Subtract(float amount);
    void Subtract(const Item& item);
    // Whether `amount` <= this item's amount.
    [[nodiscard]] bool CompareCount(float amount) const;
    // Whether `item` is of the same type and its amount <= this one's.
    [[nodiscard]] bool CompareCount(const Item& item) const;

private:
    friend struct SaveCodec<ItemsInventory>;

    bool SameType(const Item& other) const;
    // `value` within [0, MaxValue] for a bounded type, else within [floor, ceiling].
    float Bounded(float value, float floor, float ceiling) const;

    engine::Ref<ItemConfig> config;
    mutable std::string id;
    float count = 0.0f;
};
