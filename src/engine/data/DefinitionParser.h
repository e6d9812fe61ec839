#pragma once

#include <string>
#include <string_view>

#include "engine/data/Definitions.h"

namespace engine {

// Turns the text of a data file into definitions. Throws DataException for
// malformed JSON, an unknown or unfit class, an unknown key, a value of the
// wrong type, or a missing id where one is needed. Field values of
// components and assets are checked when they are built.
class DefinitionParser {
public:
    enum class Kind { Scene, Templates, Assets };

    static FileDefinition Parse(Kind kind, const std::string& file, std::string_view text);
};

}  // namespace engine
