#pragma once

// Model animations: the least the start-up sequence calls until model animation lands.

namespace animation {
class ModelAnimationParseHelper {
  public:
	static void parseTables();
};
} // namespace animation
