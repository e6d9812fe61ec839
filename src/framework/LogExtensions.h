#pragma once

#include <string_view>

// The framework's log hook. It discards the message: notices such as the
// state machine's state changes pass through here so a project can route
// them somewhere by changing one function.
namespace LogExtensions {

void Log(std::string_view message);

}  // namespace LogExtensions
