/*
 * Registers the installer base type, which adds no fields of its own.
 */
#include "framework/Installer.h"

VERDANT_DEFINE(Installer) {}
