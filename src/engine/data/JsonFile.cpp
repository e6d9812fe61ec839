#include "engine/data/JsonFile.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/data/DataError.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Where the parser is, for the error paths.
struct Level {
    bool isArray = false;
    size_t count = 0;  // elements finished so far (arrays)
    std::string key;   // the key being read (objects)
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

// Builds the document from the library's events. The library's callback
// parse would do the same but looks through the parent for dropped values
// after every element, which is quadratic in an array's length: a level of
// 100,000 points took minutes.
class DocumentBuilder {
public:
    explicit DocumentBuilder(const std::string& file) : file_(file) {}

    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& /*text*/) { return Put(Json(v)); }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

    bool start_object(std::size_t /*size*/) { return Open(Json::object(), false); }
    bool start_array(std::size_t /*size*/) { return Open(Json::array(), true); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& k) {
        Level& top = levels_.back();
        top.key = k;
        if (open_.back()->contains(k))
            throw DataException(DataError{file_, PathOf(levels_), "the key \"" + k + "\" is given twice"});
        return true;
    }

    // The library's own exception, thrown on as the plain parse would.
    template <class Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& e) {
        throw e;
    }

    Json& Document() { return root_; }
    const std::vector<Level>& Levels() const { return levels_; }

private:
    // Where the next value goes: the document, the end of an array or the
    // object's slot for the key just read.
    Json* Slot() {
        if (open_.empty()) return &root_;
        Json& top = *open_.back();
        if (top.is_array()) {
            top.push_back(nullptr);
            return &top.back();
        }
        return &top[levels_.back().key];
    }
    bool Put(Json&& v) {
        *Slot() = std::move(v);
        if (!levels_.empty() && levels_.back().isArray) levels_.back().count++;
        return true;
    }
    bool Open(Json&& v, bool isArray) {
        Json* slot = Slot();
        *slot = std::move(v);
        open_.push_back(slot);
        levels_.push_back(Level{isArray});
        return true;
    }
    bool Close() {
        open_.pop_back();
        levels_.pop_back();
        if (!levels_.empty() && levels_.back().isArray) levels_.back().count++;
        return true;
    }

    const std::string& file_;
    Json root_;
    std::vector<Json*> open_;  // the arrays and objects being filled
    std::vector<Level> levels_;
};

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
    DocumentBuilder builder(file);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
        return std::move(builder.Document());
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
        throw DataException(DataError{file, PathOf(builder.Levels()), RangeProblem(e.what())});
    }
}

}  // namespace engine
