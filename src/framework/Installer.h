#pragma once

#include "engine/scene/Component.h"
#include "framework/IInstaller.h"

// Base of the scene components that are start-up steps. An installer that
// finds the scene misconfigured reports it through
// FailConfiguration (framework/Bootstrap.h), which stops start-up.
class Installer : public engine::Component, public IInstaller {
    VERDANT_OBJECT(Installer, engine::Component)

protected:
    Installer() = default;
    Installer(const Installer& other) = default;
};
