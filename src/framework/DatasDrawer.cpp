/*
 * Gives each live record a child object under this component's own object and points that child's
 * drawer at the record. Start does it all in one pass and reads Bootstrap's item list as it stands
 * at that moment.
 */
#include "framework/DatasDrawer.h"

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "framework/Bootstrap.h"
#include "framework/GameDataDrawer.h"
#include "framework/PlayerDataDrawer.h"

VERDANT_DEFINE(DatasDrawer) { type.StartOrder(600); }

namespace {

// Types are compared by descriptor address, so an object of a class derived from T is passed over.
template <class T>
T* FirstOfExactly(const Bootstrap& bootstrap) {
    for (auto& item : bootstrap.itemsToInject)
        if (engine::Object* o = item.Get(); o && &o->GetType() == &T::StaticType()) return static_cast<T*>(o);
    return nullptr;
}

template <class Drawer, class Record>
void AddDrawer(const char* name, engine::Transform* parent, const Bootstrap& bootstrap) {
    engine::GameObject* child = engine::CreateGameObject(name, parent);
    // When no item matches, SetData gets null: the child still exists and is listed without a
    // record.
    child->AddComponent<Drawer>()->SetData(FirstOfExactly<Record>(bootstrap));
}

}  // namespace

void DatasDrawer::Start() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap) {
        engine::Log::Error("DatasDrawer on '" + GetGameObject()->GetName() +
                           "': the scene has no Bootstrap whose records it could show");
        return;
    }
    AddDrawer<PlayerDataDrawer, PlayerData>("PlayerData", GetTransform(), *bootstrap);
    AddDrawer<GameDataDrawer, GameData>("GameData", GetTransform(), *bootstrap);
}
