/*
 * Registers the coin's reward and flight flag as named fields.
 */
#include "components/CoinComponent.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(CoinComponent) { type.Field("reward", &CoinComponent::reward).Field("flying", &CoinComponent::flying); }
