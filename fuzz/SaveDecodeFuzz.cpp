// libFuzzer target for the decoder of stored records (stored text -> record):
// the player record and the item inventory.
// Each input is tried twice: as the stored text itself, and Base64-encoded
// first, so that mutations reach the msgpack and record layers directly.
// A record that decodes must encode back to text that decodes to the same
// record; anything else the decoder refuses with an error.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/Base64.h"
#include "framework/PlayerDataCodec.h"
#include "items/ItemsInventoryCodec.h"

namespace {

template <class T>
void Check(std::string_view text) {
    T record;
    if (const auto decoded = SavedText::Decode(text, record); !decoded) {
        if (decoded.Message().empty()) std::abort();
        return;
    }
    const std::string again = SavedText::Encode(record);
    T reloaded;
    if (!SavedText::Decode(again, reloaded)) std::abort();
    if (SavedText::Encode(reloaded) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check<PlayerData>(input);
    Check<PlayerData>(Base64::Encode(input));
    Check<ItemsInventory>(input);
    Check<ItemsInventory>(Base64::Encode(input));
    return 0;
}
