#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/IdScope.h"

namespace engine {

class TypeInfo;

// The references of a load that wait for every object to exist. Each is
// resolved in the scope it was written in, then in the global scope.
class ReferenceTable {
public:
    explicit ReferenceTable(const IdScope& global) : global(global) {}

    // A fresh scope, alive as long as the table.
    IdScope& NewScope() { return scopes.emplace_back(); }

    void Defer(std::string id, const TypeInfo& expected, std::function<void(Object*)> assign, std::string file,
               std::string place, const IdScope* scope);

    // Assigns every deferred reference. A reference whose id names a
    // GameObject while the field wants a component class gets the object's
    // first component of that class. Throws DataException for an id that
    // names nothing or something of the wrong class.
    void ResolveAll();

    size_t PendingCount() const { return pending.size(); }

private:
    struct Pending {
        std::string id;
        const TypeInfo* expected;
        std::function<void(Object*)> assign;
        std::string file;
        std::string place;
        const IdScope* scope;
    };

    const IdScope& global;
    std::deque<IdScope> scopes;
    std::vector<Pending> pending;
};

}  // namespace engine
