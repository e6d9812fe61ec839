/*
 * Converts an inventory to its stored record and back. Write emits the version, then itemsToSave
 * as nil or as an array of id and count pairs; Read checks them in the same order and builds new
 * Item objects. Neither touches the items lookup, so Init has to run after Read before lookups
 * find anything.
 */
#include "items/ItemsInventoryCodec.h"

#include <array>
#include <set>
#include <string_view>

void SaveCodec<ItemsInventory>::Write(RecordWriter& w, const ItemsInventory& inventory) {
    w.BeginRecord(1, kVersion);
    w.Key("itemsToSave");
    if (!inventory.itemsToSave) {
        w.Nil();
        return;
    }
    // The array length goes out before the elements, so null entries must be left out of it as
    // they are skipped below: two items and one null give length 2.
    uint32_t count = 0;
    for (const auto& item : *inventory.itemsToSave) count += item != nullptr;
    w.Array(count);
    for (const auto& item : *inventory.itemsToSave) {
        if (!item) continue;
        w.Map(2);
        w.Key("id");
        w.String(item->Id());
        w.Key("count");
        w.Float(item->count);
    }
}

bool SaveCodec<ItemsInventory>::Read(RecordReader& r, const msgpack::object& record, ItemsInventory& inventory) {
    static constexpr std::array<std::string_view, 2> kNames{"version", "itemsToSave"};
    std::array<const msgpack::object*, kNames.size()> f{};
    if (!r.ReadFields(record, kNames, f)) return false;
    uint32_t version = 0;
    if (!r.ReadVersion(f[0], kVersion, version)) return false;
    // Nil leaves itemsToSave as it was, which means absent in a fresh inventory.
    if (RecordReader::IsNil(f[1])) return true;

    RecordReader::Scope scope(r, "itemsToSave");
    if (!r.ExpectKind(*f[1], msgpack::type::ARRAY, "an array of items")) return false;
    const msgpack::object_array& list = f[1]->via.array;
    auto& items = inventory.itemsToSave.emplace();
    std::set<std::string, std::less<>> seen;
    for (uint32_t i = 0; i < list.size; ++i) {
        RecordReader::Scope itemScope(r, static_cast<int64_t>(i));
        std::array<const msgpack::object*, 2> fields{};
        if (!r.ReadFields(list.ptr[i], std::array<std::string_view, 2>{"id", "count"}, fields)) return false;
        auto item = std::make_shared<Item>();
        if (fields[0]) {
            RecordReader::Scope idScope(r, "id");
            if (!r.ReadString(*fields[0], item->id)) return false;
        }
        if (fields[1]) {
            RecordReader::Scope countScope(r, "count");
            if (!r.ReadFloat(*fields[1], item->count)) return false;
        }
        // Items without an id all keep the same default one, so a second such item is refused too.
        if (!seen.insert(item->id).second) return r.Fail("the id is given twice");
        items.push_back(std::move(item));
    }
    return true;
}
