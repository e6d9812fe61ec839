#pragma once

#include <string>

namespace engine {

class Component;

// The component's object for messages: its name in quotes, or "(no object)".
std::string ObjectName(const Component& c);

}  // namespace engine
