/*
 * Queues references while objects are being built and assigns them in one pass afterwards, so a
 * field may name an object that is built later. Defer adds to the queue and ResolveAll empties it,
 * throwing at the first reference that cannot be met.
 */
#include "engine/data/ReferenceTable.h"

#include "engine/scene/GameObject.h"
#include "engine/data/DataError.h"

namespace engine {

// `expected` and `scope` are kept as pointers and must stay alive until ResolveAll; scopes from
// NewScope do, as a deque does not move its elements when it grows.
void ReferenceTable::Defer(std::string id, const TypeInfo& expected, std::function<void(Object*)> assign,
                           std::string file, std::string place, const IdScope* scope) {
    pending.push_back(Pending{std::move(id), &expected, std::move(assign), std::move(file), std::move(place), scope});
}

void ReferenceTable::ResolveAll() {
    for (Pending& p : pending) {
        const auto fail = [&](const std::string& problem) { throw DataException(DataError{p.file, p.place, problem}); };
        const IdEntry* entry = p.scope ? p.scope->Find(p.id) : nullptr;
        if (!entry) entry = global.Find(p.id);
        if (!entry) fail("no object, component, asset or template has id \"" + p.id + "\"");
        Object* target = entry->target.Get();
        if (!target) fail("id \"" + p.id + "\" names something that no longer exists");
        const TypeInfo& expected = *p.expected;
        // The target itself is tried first, so a field that accepts a GameObject gets the object
        // and not one of its components.
        if (expected.IsInstance(target)) {
            p.assign(target);
            continue;
        }
        auto* object = dynamic_cast<GameObject*>(target);
        if (object && expected.IsSubclassOf(Component::StaticType())) {
            Component* component = object->GetComponent(expected);
            if (!component)
                fail("id \"" + p.id + "\" names object \"" + object->GetName() + "\", which has no " + expected.Name() +
                     " component");
            p.assign(component);
            continue;
        }
        fail("id \"" + p.id + "\" names a " + target->GetType().Name() + ", but the field needs a " + expected.Name());
    }
    pending.clear();
}

}  // namespace engine
