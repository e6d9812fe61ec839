#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Parses the text of a data file. Throws DataException naming `file`: for
// malformed JSON the place is its line and column; a key given twice in one
// object is an error at that key's path (the JSON library would silently
// keep one of them).
nlohmann::json ParseDataJson(const std::string& file, std::string_view text);

// The JSON library's message of `e` without its "[json.exception...]"
// prefix, for a load error.
std::string JsonProblem(const nlohmann::json::exception& e);

}  // namespace engine
