#pragma once

#include <string>
#include <vector>

#include "engine/types/TypeRegistry.h"

namespace engine {

class IdScope;
class ReferenceTable;

// The loader's FieldReader: knows the file being read and the JSON path of
// the value at hand, so that every failure names both. References go to a
// ReferenceTable, tagged with the scope set for the current object.
class DataReader final : public FieldReader {
public:
    explicit DataReader(std::string file) : file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& problem) override;
    // "[3]" appends an index, anything else a key.
    void PushPath(const std::string& segment) override;
    void PopPath() override;
    void ResolveLater(const std::string& id, const TypeInfo& expected, std::function<void(Object*)> assign) override;

    const std::string& File() const { return file; }
    // The current JSON path, e.g. "objects[2].components[0].speed".
    std::string Place() const;

    // Where references go and which scope they are written in. Without a
    // table a reference is an error (the value cannot refer to anything).
    void SetReferences(ReferenceTable* table, const IdScope* scope) {
        references = table;
        this->scope = scope;
    }
    const IdScope* Scope() const { return scope; }

private:
    std::string file;
    std::vector<std::string> segments;
    ReferenceTable* references = nullptr;
    const IdScope* scope = nullptr;
};

// Pushes a path segment for the life of the object.
class PathSegment {
public:
    PathSegment(FieldReader& reader, const std::string& segment) : reader(reader) { reader.PushPath(segment); }
    PathSegment(FieldReader& reader, size_t index) : reader(reader) {
        reader.PushPath("[" + std::to_string(index) + "]");
    }
    ~PathSegment() { reader.PopPath(); }
    PathSegment(const PathSegment&) = delete;
    PathSegment& operator=(const PathSegment&) = delete;

private:
    FieldReader& reader;
};

}  // namespace engine
