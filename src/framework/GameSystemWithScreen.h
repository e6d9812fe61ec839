#pragma once

#include <string>

#include "framework/GameSystem.h"

// A game system that drives one UI screen of class T; `screen` receives the
// scene's registered screen of that class by injection.
template <class T>
class GameSystemWithScreen : public GameSystem {
    VERDANT_OBJECT_TEMPLATE(GameSystemWithScreen, GameSystem, RegistryName())

protected:
    GameSystemWithScreen() = default;
    GameSystemWithScreen(const GameSystemWithScreen& other) = default;

    engine::Ref<T> screen;

private:
    static const char* RegistryName() {
        static const std::string name = "GameSystemWithScreen<" + T::StaticType().Name() + ">";
        return name.c_str();
    }
};

template <class T>
void GameSystemWithScreen<T>::Describe(engine::TypeBuilder<GameSystemWithScreen<T>>& type) {
    type.Field("screen", &GameSystemWithScreen::screen);
}
