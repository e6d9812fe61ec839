/*
 * Registers the pile and the spawn point by name, both as fields and as properties that have only
 * a getter.
 */
#include "components/FactoryComponent.h"

#include "components/StackComponent.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(FactoryComponent) {
    type.Field("StackComponent", &FactoryComponent::stackComponent)
        .Field("SpawnPos", &FactoryComponent::spawnPos)
        .Property("StackComponent", &FactoryComponent::StackComponent)
        .Property("SpawnPos", &FactoryComponent::SpawnPos);
}
