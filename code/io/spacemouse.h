#pragma once

// Six-axis space-mouse controllers. Until the device layer lands only the shared-instance
// shutdown the OS layer calls exists.

namespace io {
namespace spacemouse {

class SpaceMouse {
  public:
	static void shutdownSharedSpaceMouse();
};

} // namespace spacemouse
} // namespace io
