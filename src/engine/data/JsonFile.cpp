#include "engine/data/JsonFile.h"

#include <set>
#include <vector>

#include "engine/data/DataError.h"

namespace engine {

namespace {

// Where the parser is, for the duplicate-key check.
struct Level {
    bool isArray = false;
    size_t count = 0;  // elements finished so far (arrays)
    std::string key;   // the key being read (objects)
    std::set<std::string> keys;
};

std::string PathOf(const std::vector<Level>& levels) {
    std::string out;
    for (const Level& l : levels) {
        if (l.isArray) {
            out += "[" + std::to_string(l.count) + "]";
        } else {
            if (!out.empty()) out += '.';
            out += l.key;
        }
    }
    return out;
}

void ElementDone(std::vector<Level>& levels) {
    if (!levels.empty() && levels.back().isArray) levels.back().count++;
}

// The library's message without its "[json.exception...] parse error at
// line L, column C: " prefix.
std::string ParseProblem(const std::string& what) {
    size_t at = what.find("column ");
    if (at != std::string::npos) at = what.find(": ", at);
    if (at == std::string::npos) at = what.find("] ");
    return at == std::string::npos ? what : what.substr(at + 2);
}

// A number the library read but cannot hold ("number overflow parsing
// '1e400'"): named by its text, since the library gives no position.
std::string RangeProblem(const std::string& what) {
    const size_t open = what.find('\'');
    const size_t close = what.rfind('\'');
    if (what.find("number overflow") == std::string::npos || open == std::string::npos || close <= open)
        return "malformed JSON: " + ParseProblem(what);
    return "the number " + what.substr(open + 1, close - open - 1) +
           " is out of range (a number must lie within +-1.7976931348623157e308)";
}

}  // namespace

std::string JsonProblem(const nlohmann::json::exception& e) { return ParseProblem(e.what()); }

nlohmann::json ParseDataJson(const std::string& file, std::string_view text) {
    using Event = nlohmann::json::parse_event_t;
    std::vector<Level> levels;
    auto watch = [&](int /*depth*/, Event event, nlohmann::json& parsed) {
        switch (event) {
            case Event::object_start:
                levels.push_back(Level{});
                break;
            case Event::array_start:
                levels.push_back(Level{true});
                break;
            case Event::key: {
                Level& top = levels.back();
                top.key = parsed.get<std::string>();
                if (!top.keys.insert(top.key).second)
                    throw DataException(DataError{file, PathOf(levels), "the key \"" + top.key + "\" is given twice"});
                break;
            }
            case Event::object_end:
            case Event::array_end:
                levels.pop_back();
                ElementDone(levels);
                break;
            case Event::value:
                ElementDone(levels);
                break;
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), watch);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based offset of the character that did not fit
        // (one past the end when the text stops early).
        size_t line = 1, column = 1;
        const size_t end = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw DataException(DataError{file, "line " + std::to_string(line) + ", column " + std::to_string(column),
                                      "malformed JSON: " + ParseProblem(e.what())});
    } catch (const nlohmann::json::exception& e) {
        // Thrown while a value is read (a number beyond the double range):
        // the parser's path is where it stopped.
        throw DataException(DataError{file, PathOf(levels), RangeProblem(e.what())});
    }
}

}  // namespace engine
