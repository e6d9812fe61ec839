/*
 * Joins the parts of a data file error into one message.
 */
#include "engine/data/DataError.h"

namespace engine {

std::string DataError::Message() const {
    std::string out = file;
    if (!place.empty()) out += ": " + place;
    out += ": " + problem;
    return out;
}

}  // namespace engine
