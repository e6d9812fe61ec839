#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types/TypeRegistry.h"
#include "items/Item.h"

// Item amounts by item type. Usable only after Init, which binds the item
// types and builds the lookup; before it every lookup logs "Inventory was
// not initialized" and finds nothing. Operations on an unknown type log and
// do nothing (IsEnough answers false).
class ItemsInventory {
    VERDANT_VALUE(ItemsInventory)

    ItemsInventory() = default;
    ItemsInventory(const ItemsInventory&) = delete;
    ItemsInventory& operator=(const ItemsInventory&) = delete;

    // Every item, in the order added; what is saved. Absent in a fresh record.
    std::optional<std::vector<std::shared_ptr<Item>>> itemsToSave;
    // Id -> the same Item objects as in itemsToSave; built by Init, not saved.
    std::optional<std::map<std::string, std::shared_ptr<Item>, std::less<>>> items;

    // Binds each configuration to the item of its id (items loaded from
    // storage get their type back) or adds an item of it with amount 0 at
    // the end. May be called again.
    void Init(std::span<ItemConfig* const> configs);

    // The item of that id, or null (logged).
    Item* operator[](std::string_view id);

    void Add(const Item& item);
    void Add(std::span<const Item> list);
    // Each element on its own: those with enough are subtracted, the others log.
    void Subtract(const Item& item);
    void Subtract(std::span<const Item> list);
    [[nodiscard]] bool IsEnough(const Item& item);
    // True when every element is enough (an empty list is).
    [[nodiscard]] bool IsEnough(std::span<const Item> list);
    // Also lists the elements that are not enough, in order.
    [[nodiscard]] bool IsEnough(std::span<const Item> list, std::vector<Item>& missingItems);
};
