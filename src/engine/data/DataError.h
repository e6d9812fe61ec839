#pragma once

#include <exception>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// What is wrong with a data file and where: the file as it was named to the
// loader, the place inside it as a JSON path (`objects[2].components[0].speed`,
// or `line 3, column 7` for malformed JSON; empty for the file as a whole),
// and the problem in words.
struct DataError {
    std::string file;
    std::string place;
    std::string problem;

    // "file: place: problem" (the place left out when empty).
    std::string Message() const;
};

// Thrown inside the loader only; its public calls catch it and return a
// Result<void, DataError>.
class DataException : public std::exception {
public:
    explicit DataException(DataError e) : error(std::move(e)), message(error.Message()) {}
    const char* what() const noexcept override { return message.c_str(); }
    const DataError& Error() const { return error; }

private:
    DataError error;
    std::string message;
};

}  // namespace engine
