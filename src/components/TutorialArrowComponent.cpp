/*
 * Registers a component type that exposes no fields or methods.
 */
#include "components/TutorialArrowComponent.h"

VERDANT_DEFINE(TutorialArrowComponent) {}
