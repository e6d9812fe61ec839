#include "framework/LogExtensions.h"

namespace LogExtensions {

void Log(std::string_view /*message*/) {}

}  // namespace LogExtensions
