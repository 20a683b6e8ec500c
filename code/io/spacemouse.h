#pragma once

// Six-axis space-mouse controllers, read directly as HID devices. The process holds at most one
// shared device; reports are polled at most once per polling interval and the latest translation
// and rotation kept. Game thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include <SDL.h>

#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

namespace io {
namespace spacemouse {

enum class Protocol { CONNEXION_3D_OLD = 0, CONNEXION_3D_NEW = 1 };

struct SpaceMouseDefinition {
	unsigned int vendorID;
	unsigned int productID;
	size_t buttons;
	Protocol protocol;
};

// Searched in this order.
extern const std::array<SpaceMouseDefinition, 11> knownSpaceMice;

struct SpaceMouseMovement {
	vec3d translation;
	angles rotation;

	// For translation x, y, z and rotation p, b, h in this order, each (exponent, scale) pair maps
	// v to sign(v) * |v|^exponent * |scale|.
	void handleNonlinearities(const std::array<std::pair<float, float>, 6>& nonlinearities);
};

// Folds one HID report into the movement; reports of other ids leave it alone except that the
// new protocol zeroes it. A report too short for its fields is ignored.
void decodeReport(Protocol protocol, const uint8_t* report, size_t length, SpaceMouseMovement& movement);

// Reads one report into the buffer without waiting: its length, 0 for none, negative on error.
using ReportReader = std::function<int(uint8_t* buffer, size_t size)>;

class SpaceMouse {
  public:
	// Takes the open device and sets it to non-blocking reads.
	SpaceMouse(const SpaceMouseDefinition& definition, SDL_hid_device* device, int pollingFrequency);
	// Reports from elsewhere than a HID device (tests).
	SpaceMouse(const SpaceMouseDefinition& definition, ReportReader reader, int pollingFrequency);
	~SpaceMouse();
	SpaceMouse(const SpaceMouse&) = delete;
	SpaceMouse& operator=(const SpaceMouse&) = delete;

	// The shared device, searched for while there is none; null without one.
	static SpaceMouse* getSharedSpaceMouse(int pollingFrequency);
	// Closes the shared device; the OS layer calls it at shutdown.
	static void shutdownSharedSpaceMouse();
	static std::unique_ptr<SpaceMouse> searchSpaceMice(int pollingFrequency);

	SpaceMouseMovement getMovement();
	bool isButtonPressed(size_t number);

  private:
	void pollMaybe();
	void poll();

	const SpaceMouseDefinition& m_definition;
	int m_pollingFrequency;
	SDL_hid_device* m_deviceHandle = nullptr;
	ReportReader m_reader;
	SpaceMouseMovement m_current;
	TQX_vector<bool> m_keypresses;
	UI_TIMESTAMP m_lastPolled = UI_TIMESTAMP::never();
};

} // namespace spacemouse
} // namespace io
