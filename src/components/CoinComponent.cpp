#include "components/CoinComponent.h"

VERDANT_DEFINE(CoinComponent) {
    type.Field("reward", &CoinComponent::reward).Field("flying", &CoinComponent::flying);
}
