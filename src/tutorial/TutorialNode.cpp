/*
 * Registers a node's list of steps as the data field "steps".
 */
#include "tutorial/TutorialNode.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(TutorialNode) { type.Field("steps", &TutorialNode::steps); }
