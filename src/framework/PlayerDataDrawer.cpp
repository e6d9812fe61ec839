#include "framework/PlayerDataDrawer.h"

VERDANT_DEFINE(PlayerDataDrawer) {}
