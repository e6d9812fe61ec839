/*
 * Switches an item between its looks by turning one entry of `models` on and the rest off.
 */
#include "components/StackItemComponent.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(StackItemComponent) {
    type.Field("models", &StackItemComponent::models).Method("ChangeModel", &StackItemComponent::ChangeModel);
}

void StackItemComponent::ChangeModel(int32_t levelIndex) {
    for (size_t i = 0; i < models.size(); ++i) {
        // A negative index matches no entry and hides them all.
        if (engine::GameObject* model = models[i].Get()) model->SetActive(static_cast<int32_t>(i) == levelIndex);
    }
}
