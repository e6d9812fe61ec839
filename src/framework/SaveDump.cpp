/*
 * Prints the stored player record as JSON, or explains why it can't, using the same text reading
 * and decoding as a normal load but without its backups or fallback copy.
 */
#include "framework/SaveDump.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "framework/PlayerDataCodec.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"

int DumpSave(const engine::SettingsStore& store, std::ostream& out, std::ostream& err) {
    const std::string_view key = PlayerDataInstaller::saveKey;
    // A value the store can't read may fail HasKey, so DescribeUnread is asked too; otherwise it
    // would be reported as absent.
    if (!store.HasKey(key) && !store.DescribeUnread(key)) {
        out << "No stored player record (key \"" << key << "\" is absent).\n";
        return 0;
    }
    std::string problem;
    PlayerData data;
    if (const engine::Result<std::string> text = SaveExtension::ReadText(store, key); !text)
        problem = text.Message();
    else if (auto decoded = SavedText::Decode(text.Value(), data); !decoded)
        problem = decoded.Message();
    if (!problem.empty()) {
        err << "verdant: the stored player record under \"" << key << "\" cannot be read: " << problem << "\n";
        return 1;
    }
    out << PlayerDataCodec::ToJson(data).dump(2) << "\n";
    return 0;
}
