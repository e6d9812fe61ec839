/*
 * Keeps the path of the value being read as a stack of segments, and attaches it with the file
 * name to failures and deferred references.
 */
#include "engine/data/DataReader.h"

#include "engine/data/DataError.h"
#include "engine/data/ReferenceTable.h"

namespace engine {

void DataReader::Fail(const std::string& problem) { throw DataException(DataError{file, Place(), problem}); }

void DataReader::PushPath(const std::string& segment) { segments.push_back(segment); }

void DataReader::PopPath() {
    if (!segments.empty()) segments.pop_back();
}

std::string DataReader::Place() const {
    std::string out;
    for (const std::string& s : segments) {
        // Index segments join without a dot: "objects", "[2]", "speed" gives "objects[2].speed".
        if (!out.empty() && (s.empty() || s.front() != '[')) out += '.';
        out += s;
    }
    return out;
}

void DataReader::ResolveLater(const std::string& id, const TypeInfo& expected, std::function<void(Object*)> assign) {
    if (!references) Fail("a reference cannot be used here");
    if (id.empty()) Fail("an id cannot be empty");
    // The place is turned into text now, because its segments may be popped before the reference
    // is resolved.
    references->Defer(id, expected, std::move(assign), file, Place(), scope);
}

}  // namespace engine
