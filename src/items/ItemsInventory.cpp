/*
 * Keeps item amounts in two linked containers: an ordered list that is saved and an id lookup that
 * shares its Item objects. Init rebuilds the lookup from the list and then merges in the
 * configurations. Single-item operations go through operator[], and the list overloads repeat them
 * element by element.
 */
#include "items/ItemsInventory.h"

#include "engine/log/Log.h"

VERDANT_DEFINE(ItemsInventory) {}

// With A and B stored and configurations for B and C, B gets its type, C is appended with amount
// 0, and A stays in the list untouched by the second loop. The lookup starts empty on each call,
// while the list keeps its items and amounts.
void ItemsInventory::Init(std::span<ItemConfig* const> configs) {
    if (!itemsToSave) itemsToSave.emplace();
    items.emplace();
    for (auto it = itemsToSave->begin(); it != itemsToSave->end();) {
        // Null entries are removed before their id is read. Since erase returns the next position,
        // these branches skip the increment below.
        if (!*it) {
            it = itemsToSave->erase(it);
            continue;
        }
        if (!items->emplace((*it)->Id(), *it).second) {
            // Only a record put together by hand gets here: the stored form
            // refuses repeated ids.
            engine::Log::Error("Inventory holds the item id <color=orange>{}</color> twice; the later one is dropped",
                               (*it)->Id());
            it = itemsToSave->erase(it);
            continue;
        }
        ++it;
    }
    for (ItemConfig* config : configs) {
        if (!config) continue;
        // A second configuration with the same id lands here too and replaces the type set by the
        // first; no second item is made.
        if (auto found = items->find(config->Id()); found != items->end()) {
            found->second->SetConfig(config);
        } else {
            auto item = std::make_shared<Item>(config, 0.0f);
            // The pointer is copied here and moved only on the next line, so both containers own
            // the same Item and a changed amount shows in the saved list.
            items->emplace(config->Id(), item);
            itemsToSave->push_back(std::move(item));
        }
    }
}

Item* ItemsInventory::operator[](std::string_view id) {
    if (!items) {
        engine::Log::Error("Inventory was not initialized");
        return nullptr;
    }
    if (auto found = items->find(id); found != items->end()) return found->second.get();
    engine::Log::Error("Item with ID: {} not found. Check your init function", id);
    return nullptr;
}

void ItemsInventory::Add(const Item& item) {
    if (Item* stored = (*this)[item.Id()]) stored->Add(item);
}

void ItemsInventory::Add(std::span<const Item> list) {
    for (const Item& item : list) Add(item);
}

void ItemsInventory::Subtract(const Item& item) {
    if (Item* stored = (*this)[item.Id()]) stored->Subtract(item);
}

void ItemsInventory::Subtract(std::span<const Item> list) {
    for (const Item& item : list) Subtract(item);
}

bool ItemsInventory::IsEnough(const Item& item) {
    Item* stored = (*this)[item.Id()];
    // An unknown id gives null and therefore counts as not enough.
    return stored && stored->CompareCount(item);
}

bool ItemsInventory::IsEnough(std::span<const Item> list) {
    for (const Item& item : list)
        if (!IsEnough(item)) return false;
    return true;
}

// Unlike the overload above, this one does not stop at the first shortage, so the result is
// complete. The list must not view missingItems itself, which is cleared before the loop.
bool ItemsInventory::IsEnough(std::span<const Item> list, std::vector<Item>& missingItems) {
    missingItems.clear();
    for (const Item& item : list)
        if (!IsEnough(item)) missingItems.push_back(item);
    return missingItems.empty();
}
