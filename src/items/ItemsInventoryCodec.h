#pragma once

#include "framework/SavedText.h"
#include "items/ItemsInventory.h"

// The stored form of an inventory, format version 1:
//   { version, itemsToSave: nil | [ { id, count }, ... ] }
// Item types are not stored: Init binds them again by id. An id given twice
// is refused.
template <>
struct SaveCodec<ItemsInventory> {
    static constexpr uint32_t kVersion = 1;

    static void Write(RecordWriter& writer, const ItemsInventory& inventory);
    static bool Read(RecordReader& reader, const msgpack::object& record, ItemsInventory& inventory);
};

using ItemsInventoryCodec = SaveCodec<ItemsInventory>;
