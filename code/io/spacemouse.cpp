/*
 * Finds a supported 3D mouse among the HID devices, reads its raw reports and keeps the latest
 * translation and rotation. getMovement and isButtonPressed both go through pollMaybe, which
 * limits how often the device is read; poll then hands each waiting report to decodeReport, which
 * updates m_current. Movement therefore persists between reports until a later one replaces it.
 * One shared instance is created on demand and lives until shutdownSharedSpaceMouse.
 */
#include "io/spacemouse.h"

#include <cmath>

namespace io {
namespace spacemouse {

// Each row holds vendor id, product id, button count and report protocol. The button count sizes
// m_keypresses and bounds isButtonPressed.
const std::array<SpaceMouseDefinition, 11> knownSpaceMice = {{
    {0x046D, 0xC626, 2, Protocol::CONNEXION_3D_OLD},
    {0x046D, 0xC628, 2, Protocol::CONNEXION_3D_OLD},
    {0x256F, 0xC635, 2, Protocol::CONNEXION_3D_OLD},
    {0x256F, 0xC62E, 2, Protocol::CONNEXION_3D_NEW},
    {0x256F, 0xC62F, 2, Protocol::CONNEXION_3D_NEW},
    {0x256F, 0xC658, 2, Protocol::CONNEXION_3D_NEW},
    {0x046D, 0xC62B, 15, Protocol::CONNEXION_3D_OLD},
    {0x256F, 0xC631, 15, Protocol::CONNEXION_3D_NEW},
    {0x256F, 0xC632, 15, Protocol::CONNEXION_3D_NEW},
    {0x046D, 0xC629, 21, Protocol::CONNEXION_3D_OLD},
    {0x256F, 0xC652, 15, Protocol::CONNEXION_3D_NEW},
}};

namespace {

std::unique_ptr<SpaceMouse> Shared_space_mouse;

// Reports carry little-endian signed 16-bit values after the one-byte report id.
float value_at(const uint8_t* report, size_t byte, float divisor)
{
	// The bytes are joined as unsigned first and then reinterpreted as signed: 0x6A 0xFF becomes
	// 0xFF6A, which is -150, and a divisor of -150 gives 1.0. A negative divisor flips the axis.
	// The caller must have checked that byte + 1 lies within the report.
	const auto raw = static_cast<int16_t>(static_cast<uint16_t>(report[byte] | (report[byte + 1] << 8)));
	return static_cast<float>(raw) / divisor;
}

void decode_translation(const uint8_t* report, vec3d& t)
{
	t.xyz.x = value_at(report, 1, 150.0f);
	t.xyz.y = value_at(report, 3, -150.0f);
	t.xyz.z = value_at(report, 5, -150.0f);
}

// first is the offset of the pitch value: 1 when rotation has its own report, 7 when it follows
// the translation.
void decode_rotation(const uint8_t* report, size_t first, angles& r)
{
	r.p = value_at(report, first, -350.0f);
	r.b = value_at(report, first + 2, 350.0f);
	r.h = value_at(report, first + 4, 350.0f);
}

// One id byte plus three 16-bit values is 7 bytes; with six values it is 13.
constexpr size_t OLD_REPORT_LENGTH = 7;
constexpr size_t NEW_REPORT_LENGTH = 13;

} // namespace

// Updates only what the report carries. The old protocol sends translation and rotation as
// separate reports, so each leaves the other half of movement untouched; the new one sends both
// together. Reports too short for their values are ignored, which keeps the reads in bounds.
void decodeReport(Protocol protocol, const uint8_t* report, size_t length, SpaceMouseMovement& movement)
{
	if (length < 1) {
		return;
	}
	switch (protocol) {
	case Protocol::CONNEXION_3D_OLD:
		if (length < OLD_REPORT_LENGTH) {
			return;
		}
		if (report[0] == 1) {
			decode_translation(report, movement.translation);
		} else if (report[0] == 2) {
			decode_rotation(report, 1, movement.rotation);
		}
		return;
	case Protocol::CONNEXION_3D_NEW:
		if (report[0] == 3) {
			return; // buttons
		}
		if (report[0] == 1) {
			if (length < NEW_REPORT_LENGTH) {
				return;
			}
			decode_translation(report, movement.translation);
			decode_rotation(report, 7, movement.rotation);
			return;
		}
		movement.translation = vmd_zero_vector;
		movement.rotation = vmd_zero_angles;
		return;
	}
	Error(LOCATION, "Bad SpaceMouse protocol %d specified!", static_cast<int>(protocol));
}

// Raises each axis to the power in first and scales it by second, keeping the sign. With the pair
// (2, 3), -0.5 becomes 0.25 * 3 = 0.75 and then -0.75. The pairs follow the order x, y, z, pitch,
// bank, heading. Exponents must be above 0 for a centred axis to stay at 0, since pow(0, 0) is 1.
void SpaceMouseMovement::handleNonlinearities(const std::array<std::pair<float, float>, 6>& nonlinearities)
{
	float* const values[6] = {&translation.xyz.x, &translation.xyz.y, &translation.xyz.z,
	                          &rotation.p,        &rotation.b,        &rotation.h};
	for (size_t i = 0; i < 6; ++i) {
		const float v = *values[i];
		const float magnitude = std::pow(std::fabs(v), nonlinearities[i].first) * std::fabs(nonlinearities[i].second);
		*values[i] = std::copysign(magnitude, v);
	}
}

SpaceMouse::SpaceMouse(const SpaceMouseDefinition& definition, SDL_hid_device* device, int pollingFrequency)
    : m_definition(definition), m_pollingFrequency(pollingFrequency), m_deviceHandle(device),
      m_current{vmd_zero_vector, vmd_zero_angles}, m_keypresses(definition.buttons, false)
{
	// poll reads until nothing is left, so a blocking read would stall the game whenever the
	// device is idle.
	SDL_hid_set_nonblocking(m_deviceHandle, 1);
	m_reader = [device](uint8_t* buffer, size_t size) { return SDL_hid_read(device, buffer, size); };
}

SpaceMouse::SpaceMouse(const SpaceMouseDefinition& definition, ReportReader reader, int pollingFrequency)
    : m_definition(definition), m_pollingFrequency(pollingFrequency), m_reader(std::move(reader)),
      m_current{vmd_zero_vector, vmd_zero_angles}, m_keypresses(definition.buttons, false)
{
}

SpaceMouse::~SpaceMouse()
{
	if (m_deviceHandle != nullptr) {
		SDL_hid_close(m_deviceHandle);
	}
}

// The polling frequency matters only on the call that creates the instance. If no device was
// found, the next call searches again. The pointer remains owned here and dangles after
// shutdownSharedSpaceMouse.
SpaceMouse* SpaceMouse::getSharedSpaceMouse(int pollingFrequency)
{
	if (!Shared_space_mouse) {
		Shared_space_mouse = searchSpaceMice(pollingFrequency);
	}
	return Shared_space_mouse.get();
}

void SpaceMouse::shutdownSharedSpaceMouse()
{
	Shared_space_mouse.reset();
}

// Returns the first known device that can be opened, in enumeration order, or null. If opening
// fails, the search goes on with the next device. The list is freed last because info->path points
// into it.
std::unique_ptr<SpaceMouse> SpaceMouse::searchSpaceMice(int pollingFrequency)
{
	std::unique_ptr<SpaceMouse> found;
	SDL_hid_device_info* devices = SDL_hid_enumerate(0, 0);
	for (auto* info = devices; info != nullptr && !found; info = info->next) {
		for (const auto& definition : knownSpaceMice) {
			if (definition.vendorID != info->vendor_id || definition.productID != info->product_id) {
				continue;
			}
			if (SDL_hid_device* device = SDL_hid_open_path(info->path, 0)) {
				found = std::make_unique<SpaceMouse>(definition, device, pollingFrequency);
				break;
			}
		}
	}
	SDL_hid_free_enumeration(devices);
	return found;
}

SpaceMouseMovement SpaceMouse::getMovement()
{
	pollMaybe();
	return m_current;
}

bool SpaceMouse::isButtonPressed(size_t number)
{
	if (number >= m_definition.buttons) {
		return false;
	}
	pollMaybe();
	// The button report's layout is not decoded, so every button reads as up.
	return m_keypresses[number];
}

void SpaceMouse::pollMaybe()
{
	// The first call polls at once. After that, with a frequency of 10, an elapsed time of 10
	// still reuses m_current and 11 reads again.
	if (!m_lastPolled.isNever() && ui_timestamp_since(m_lastPolled) <= m_pollingFrequency) {
		return;
	}
	m_lastPolled = ui_timestamp();
	poll();
}

// Drains all queued reports so that m_current reflects the newest ones rather than lagging behind.
// Zero means no report is waiting and a negative length means an error; both end the loop and keep
// the last movement.
void SpaceMouse::poll()
{
	uint8_t report[64];
	for (;;) {
		const int length = m_reader(report, sizeof(report));
		if (length <= 0) {
			return;
		}
		decodeReport(m_definition.protocol, report, static_cast<size_t>(length), m_current);
	}
}

} // namespace spacemouse
} // namespace io
