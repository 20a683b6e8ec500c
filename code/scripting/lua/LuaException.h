#pragma once

#include "globalincs/pstypes.h"

#include <stdexcept>

namespace luacpp {

// Raised by the value wrappers; what() carries the script's message or the wrapper's reason.
class LuaException : public std::runtime_error {
  public:
	explicit LuaException(const TQX_string& message = "Lua Exception") : std::runtime_error(message) {}
};

} // namespace luacpp
