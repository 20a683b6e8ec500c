/*
 * Keeps the opened joystick devices and the player slots that point at them, and answers the
 * engine's axis and button queries from those slots. init opens the devices, registers the event
 * listeners and fills the slots, either from the in-game options or from GUIDs in the
 * configuration. From then on input events are handed to the device with their instance id, while
 * added and removed events change the list and the slots. Slots hold bare pointers into the owning
 * list, so they must be cleared before the list is. A change of slot 0 also stops force feedback
 * and, with a new device, starts it again.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <memory>

#include "controlconfig/controlsconfig.h"
#include "io/joy.h"
#include "io/joy_ff.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"

namespace io {
namespace joystick {

namespace {

// Owns the devices. An unplugged one stays listed so that a reconnect can reuse its object. Slots
// and option values point at the objects themselves, which stay put when the vector grows.
TQX_vector<std::unique_ptr<Joystick>> joysticks;
// Not owning; null marks an empty slot.
Joystick* pJoystick[CID_JOY_MAX] = {};
bool initialized = false;
bool listeners_registered = false;

const char* const SLOT_GUID_KEYS[CID_JOY_MAX] = {"Joy0GUID", "Joy1GUID", "Joy2GUID", "Joy3GUID"};

TQX_string to_upper(TQX_string text)
{
	// The unsigned char parameter matters: std::toupper is undefined for negative values, which a
	// plain char above 127 could give.
	std::transform(text.begin(), text.end(), text.begin(),
	               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	return text;
}

// Identical controllers share a GUID; then only the one attached device of them matches.
bool joystickMatchesGuid(const Joystick* device, const TQX_string& guid)
{
	// An unconfigured slot yields an empty GUID, which must match no device.
	if (device == nullptr || guid.empty()) {
		return false;
	}
	// Folds just the configured text, so the match relies on getGUID giving upper case.
	const TQX_string wanted = to_upper(guid);
	if (device->getGUID() != wanted) {
		return false;
	}
	int same = 0;
	int attached = 0;
	const Joystick* attached_one = nullptr;
	for (const auto& other : joysticks) {
		if (other->getGUID() == wanted) {
			++same;
			if (other->isAttached()) {
				++attached;
				attached_one = other.get();
			}
		}
	}
	// A sole device matches even while unplugged. With two of the same GUID, one attached, the
	// attached one matches; with both attached the GUID can't tell them apart and neither does.
	if (same == 1) {
		return true;
	}
	return attached == 1 && attached_one == device;
}

// Slot 0 alone falls back to a second key when its own is missing or empty. cid indexes the key
// table unchecked, so the caller must have tested its range, as isPlayerJoystick does.
TQX_string configured_guid(short cid)
{
	const char* guid = os_config_read_string(nullptr, SLOT_GUID_KEYS[cid], nullptr);
	if (cid == CID_JOY0 && (guid == nullptr || guid[0] == '\0')) {
		guid = os_config_read_string(nullptr, "CurrentJoystickGUID", nullptr);
	}
	return guid != nullptr ? TQX_string(guid) : TQX_string();
}

bool isPlayerJoystick(const Joystick* device, short cid)
{
	if (cid < CID_NONE || cid >= CID_JOY_MAX) {
		mprintf(("Unknown CID %i\n", cid));
		return false;
	}
	// CID_NONE is a legal value that belongs to no slot, so it fails without the log line above.
	if (cid < CID_JOY0) {
		return false;
	}
	return joystickMatchesGuid(device, configured_guid(cid));
}

// The windowing library's short names of gamepad families; others have none.
const char* gamepad_type_name(SDL_GameControllerType type)
{
	switch (type) {
	case SDL_CONTROLLER_TYPE_XBOX360:
		return "xbox360";
	case SDL_CONTROLLER_TYPE_XBOXONE:
		return "xboxone";
	case SDL_CONTROLLER_TYPE_PS3:
		return "ps3";
	case SDL_CONTROLLER_TYPE_PS4:
		return "ps4";
	case SDL_CONTROLLER_TYPE_PS5:
		return "ps5";
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
		return "switchpro";
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
		return "joyconleft";
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
		return "joyconright";
	case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
		return "joyconpair";
	default:
		return nullptr;
	}
}

void setPlayerJoystick(Joystick* device, short cid)
{
	Assertion((cid >= CID_JOY0) && (cid < CID_JOY_MAX), "(cid >= CID_JOY0) && (cid < CID_JOY_MAX)");
	// Repeats the assertion's test so that a run which continues past it can't write outside
	// pJoystick.
	if (cid < CID_JOY0 || cid >= CID_JOY_MAX) {
		return;
	}
	pJoystick[cid] = device;
	// Comes before the null return, so removing the device of slot 0 stops force feedback too.
	if (cid == CID_JOY0) {
		joy_ff_shutdown();
	}
	if (device == nullptr) {
		mprintf((" Joystick %i removed\n", cid));
		return;
	}
	mprintf(("  Using '%s' as Joy-%i\n", device->getName().c_str(), cid));
	mprintf(("\n"));
	mprintf(("  Is gamepad: %s\n", device->isGamepad() ? "YES" : "NO"));
	if (device->isGamepad()) {
		const char* type = gamepad_type_name(SDL_GameControllerGetType(device->getGamepad()));
		mprintf(("  Gamepad type: %s\n", type != nullptr ? type : "<unkown>"));
	}
	mprintf(("  Number of axes: %d\n", device->numAxes()));
	mprintf(("  Number of buttons: %d\n", device->numButtons()));
	mprintf(("  Number of hats: %d\n", device->numHats()));
	mprintf(("  Number of trackballs: %d\n", device->numBalls()));
	mprintf(("\n"));
	if (cid == CID_JOY0) {
		joy_ff_init();
	}
}

std::shared_ptr<const options::Option<Joystick*>> make_slot_option(const char* key, const char* title, int title_id,
                                                                   const char* description, int importance,
                                                                   short cid)
{
	// The description's text id is the one after the title's: title 1705 gives description 1706.
	// That is why the ids in Slot_options step by two.
	return options::OptionBuilder<Joystick*>(key, options::LocalizedText{title, title_id},
	                                         options::LocalizedText{description, title_id + 1})
	    .category({"Input", 1827})
	    .level(options::ExpertLevel::Beginner)
	    .default_val(nullptr)
	    .flags({options::OptionFlags::ForceMultiValueSelection})
	    .importance(importance)
	    .enumerator([]() {
		    // The leading null is the "None" choice, so the list has an entry even with no
		    // devices.
		    TQX_vector<Joystick*> values{nullptr};
		    for (const auto& device : joysticks) {
			    values.push_back(device.get());
		    }
		    return values;
	    })
	    .display([](Joystick* const& device) { return device != nullptr ? device->getName() : TQX_string("None"); })
	    .serializer([](Joystick* const& device) -> json_t* {
		    if (device == nullptr) {
			    return json_null();
		    }
		    // The id is a constant -1; the deserializer wants the key to be there but picks the
		    // device by GUID.
		    return json_pack("{s:s, s:i}", "guid", device->getGUID().c_str(), "id", -1);
	    })
	    .deserializer([](const json_t* value) -> Joystick* {
		    const char* guid = nullptr;
		    int id = 0;
		    // Fails, and so selects no device, on JSON null or when either key is absent or of the
		    // wrong type. The guid text is borrowed from the JSON value and must not be freed.
		    if (json_unpack(const_cast<json_t*>(value), "{s:s, s:i}", "guid", &guid, "id", &id) != 0) {
			    return nullptr;
		    }
		    for (const auto& device : joysticks) {
			    if (joystickMatchesGuid(device.get(), guid)) {
				    return device.get();
			    }
		    }
		    return nullptr;
	    })
	    .change_listener([cid](Joystick* const& device, bool) {
		    setPlayerJoystick(device, cid);
		    return true;
	    })
	    .finish();
}

// Indexed by cid, so the entries must stay in slot order.
const std::shared_ptr<const options::Option<Joystick*>> Slot_options[CID_JOY_MAX] = {
    make_slot_option("Input.Joystick", "Joystick 0", 1705, "The current joystick 0", 100, CID_JOY0),
    make_slot_option("Input.Joystick1", "Joystick 1", 1707, "The current joystick 1", 90, CID_JOY1),
    make_slot_option("Input.Joystick2", "Joystick 2", 1709, "The current joystick 2", 80, CID_JOY2),
    make_slot_option("Input.Joystick3", "Joystick 3", 1711, "The current joystick 3", 70, CID_JOY3),
};

void enumerateJoysticks()
{
	// Instance ids are gathered before any device is opened, because device indices can shift as
	// devices come and go while an instance id stays with its device.
	TQX_vector<SDL_JoystickID> id_list;
	const int count = SDL_NumJoysticks();
	for (int i = 0; i < count; ++i) {
		id_list.push_back(SDL_JoystickGetDeviceInstanceID(i));
	}

	// Destroys the old objects, so no slot may still point at one; shutdown nulls the slots first.
	joysticks.clear();
	mprintf(("Printing joystick info:\n"));
	for (size_t i = 0; i < id_list.size(); ++i) {
		// A device that fails to open is logged and skipped, so positions in the list need not
		// equal SDL's device indices.
		try {
			auto device = std::make_unique<Joystick>(id_list[i]);
			device->printInfo();
			joysticks.push_back(std::move(device));
		} catch (const std::exception& e) {
			mprintf(("  An error occured while attempting to enumerate joystick %i.\n", static_cast<int>(i)));
			mprintf(("    %s\n", e.what()));
			mprintf(("    %s\n", SDL_GetError()));
			SDL_ClearError();
		}
	}
}

Joystick* find_by_id(SDL_JoystickID id)
{
	for (const auto& device : joysticks) {
		if (device->getID() == id) {
			return device.get();
		}
	}
	return nullptr;
}

bool device_event_handler(const SDL_Event& evt)
{
	// Each event kind keeps its instance id at the same place of the union.
	SDL_JoystickID id;
	switch (evt.type) {
	case SDL_JOYAXISMOTION:
		id = evt.jaxis.which;
		break;
	case SDL_JOYBALLMOTION:
		id = evt.jball.which;
		break;
	case SDL_JOYHATMOTION:
		id = evt.jhat.which;
		break;
	case SDL_JOYBUTTONDOWN:
	case SDL_JOYBUTTONUP:
		id = evt.jbutton.which;
		break;
	case SDL_CONTROLLERAXISMOTION:
		id = evt.caxis.which;
		break;
	case SDL_CONTROLLERBUTTONDOWN:
	case SDL_CONTROLLERBUTTONUP:
		id = evt.cbutton.which;
		break;
	default:
		return false;
	}
	// An event whose id is not in the list is dropped here but still reported as handled.
	if (auto* device = find_by_id(id)) {
		device->handleJoyEvent(evt);
	}
	return true;
}

bool device_added_handler(const SDL_Event& evt)
{
	// Outside init .. shutdown no device is opened.
	if (!initialized) {
		return true;
	}
	// The added event names a device index; the engine keys devices by instance id.
	const int index = evt.jdevice.which;
	const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
	// A negative id means the index is no longer valid. A known id is normal too: SDL also
	// announces devices that were present at startup, which init has already opened.
	if (id < 0 || find_by_id(id) != nullptr) {
		return true;
	}

	// SDL counts opens, so this holds the device open while the Joystick is built from its
	// instance id. Each path below must close it once.
	SDL_Joystick* probe = SDL_JoystickOpen(index);
	if (probe == nullptr) {
		mprintf(("Failed to open connecting joystick: %s\n", SDL_GetError()));
		return true;
	}

	Joystick* added = nullptr;
	try {
		auto device = std::make_unique<Joystick>(id);
		for (const auto& old : joysticks) {
			// The first unplugged device with the same GUID is taken as the one coming back.
			if (!old->isAttached() && old->getGUID() == device->getGUID()) {
				// The old object keeps its place and pointers; the one left with the old handles
				// closes them as it dies.
				*old = std::move(*device);
				added = old.get();
				break;
			}
		}
		if (added != nullptr) {
			mprintf(("A joystick has been reconnected:\n"));
			added->printInfo();
		} else {
			mprintf(("A new joystick has been connected:\n"));
			device->printInfo();
			// Taken before the move, which leaves device null.
			added = device.get();
			joysticks.push_back(std::move(device));
		}
	} catch (const std::exception& e) {
		mprintf(("Failed to open connecting joystick: %s\n", e.what()));
		SDL_JoystickClose(probe);
		return true;
	}
	SDL_JoystickClose(probe);

	// The lowest matching slot gets the device. Comparing pointers works for a reconnected device
	// because its object kept its address.
	for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
		const bool wanted = Using_in_game_options ? Slot_options[cid]->getValue() == added : isPlayerJoystick(added, cid);
		if (wanted) {
			mprintf(("Joystick %i connected\n", cid));
			setPlayerJoystick(added, cid);
			break;
		}
	}
	return true;
}

bool device_removed_handler(const SDL_Event& evt)
{
	// Unlike the added event, this one already carries an instance id. Just the slot is emptied;
	// the device stays in the list for device_added_handler to find again.
	const SDL_JoystickID id = evt.jdevice.which;
	for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
		if (pJoystick[cid] != nullptr && pJoystick[cid]->getID() == id) {
			mprintf(("Joystick %i disconnected\n", cid));
			setPlayerJoystick(nullptr, cid);
			break;
		}
	}
	return true;
}

// Turns the button numbers that follow the real buttons into hat directions: a binding to button
// 133 asks for HAT_LEFTUP. Other numbers give HAT_CENTERED.
HatPosition hatBtnToEnum(int in)
{
	Assertion(in >= JOY_NUM_BUTTONS, "Invalid button value passed to hatBtnToEnum: %i", in);
	switch (in) {
	case 128:
		return HAT_DOWN;
	case 129:
		return HAT_UP;
	case 130:
		return HAT_LEFT;
	case 131:
		return HAT_RIGHT;
	case 132:
		return HAT_LEFTDOWN;
	case 133:
		return HAT_LEFTUP;
	case 134:
		return HAT_RIGHTDOWN;
	case 135:
		return HAT_RIGHTUP;
	default:
		return HAT_CENTERED;
	}
}

} // namespace

// A repeated call returns true at once. With no_register the devices are listed, but no listener
// is added, no slot is filled, and the result is false with initialized still unset.
bool init(bool no_register)
{
	if (initialized) {
		return true;
	}
	mprintf(("Initializing Joystick...\n"));
	// In SDL the game controller subsystem brings the joystick one with it, so both kinds of event
	// arrive.
	if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0) {
		mprintf(("  Could not initialize joystick: %s\n", SDL_GetError()));
		return false;
	}
	// Not a failure: the listeners are still needed for a device plugged in later.
	if (SDL_NumJoysticks() < 1) {
		mprintf(("  No joysticks found\n"));
	}
	enumerateJoysticks();

	if (no_register) {
		return false;
	}

	// Registered once per run: shutdown keeps them, and a second set would never be reached.
	if (!listeners_registered) {
		listeners_registered = true;
		for (const uint32_t type : {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP,
		                            SDL_JOYHATMOTION}) {
			os::events::addEventListener(type, 0, device_event_handler);
		}
		os::events::addEventListener(SDL_JOYDEVICEADDED, 0, device_added_handler);
		os::events::addEventListener(SDL_JOYDEVICEREMOVED, 0, device_removed_handler);
		for (const uint32_t type : {SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
			os::events::addEventListener(type, 0, device_event_handler);
		}
	}

	if (Using_in_game_options) {
		for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
			if (Joystick* device = Slot_options[cid]->getValue()) {
				setPlayerJoystick(device, cid);
			}
		}
	} else {
		// Each device takes the first slot whose configured GUID matches it, then the search moves
		// on to the next device.
		for (const auto& device : joysticks) {
			for (short cid = CID_JOY0; cid < CID_JOY_MAX; ++cid) {
				if (isPlayerJoystick(device.get(), cid)) {
					setPlayerJoystick(device.get(), cid);
					break;
				}
			}
		}
	}

	if (getPlayerJoystickCount() == 0) {
		mprintf(("  No joystick is being used.\n"));
	}
	initialized = true;
	return true;
}

// The order matters: force feedback stops while its device exists, the slots are nulled before the
// list destroys their targets, and the devices go before SDL's subsystem. Listeners left
// registered do no harm, as added events are ignored and the others find an empty list.
void shutdown()
{
	joy_ff_shutdown();
	initialized = false;
	for (auto& slot : pJoystick) {
		slot = nullptr;
	}
	joysticks.clear();
	SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

size_t getJoystickCount()
{
	return joysticks.size();
}

// Counts through the device list, not the player slots; null when out of range.
Joystick* getJoystick(size_t index)
{
	Assertion(index < getJoystickCount(), "Invalid joystick index %zu!", index);
	if (index >= getJoystickCount()) {
		return nullptr;
	}
	return joysticks[index].get();
}

Joystick* getPlayerJoystick(short cid)
{
	if (cid < CID_JOY0 || cid >= CID_JOY_MAX) {
		return nullptr;
	}
	return pJoystick[cid];
}

int getPlayerJoystickCount()
{
	return static_cast<int>(std::count_if(std::begin(pJoystick), std::end(pJoystick),
	                                      [](const Joystick* j) { return j != nullptr; }));
}

// Ends with a shutdown even if the joysticks were already running, so earlier Joystick pointers
// are invalid afterwards. The caller owns the returned array.
json_t* getJsonArray()
{
	init(false);
	json_t* array = json_array();
	for (const auto& device : joysticks) {
		json_array_append_new(array, device->getJSON());
	}
	shutdown();
	return array;
}

void printJoyJSON()
{
	// The "o" format hands the array's reference to root, so releasing root frees both.
	json_t* root = json_pack("{s:o}", "joysticks", getJsonArray());
	char* text = json_dumps(root, JSON_INDENT(4));
	if (text != nullptr) {
		std::fputs(text, stdout);
		std::fflush(stdout);
		free(text);
	}
	json_decref(root);
	shutdown();
}

} // namespace joystick
} // namespace io

using io::joystick::getPlayerJoystick;
using io::joystick::Joystick;

// Shifts signed readings to start at zero: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
// 65535. An axis the device lacks, or a missing device, reads as the centre, 32768.
bool joystick_read_raw_axis(short cid, int num_axes, int* axis)
{
	Joystick* device = io::joystick::getPlayerJoystick(cid);
	if (!io::joystick::initialized || device == nullptr) {
		for (int i = 0; i < num_axes; ++i) {
			axis[i] = 32768;
		}
		return false;
	}
	Assertion(num_axes <= JOY_NUM_AXES, "num_axes <= JOY_NUM_AXES");
	num_axes = std::min(num_axes, JOY_NUM_AXES);
	for (int i = 0; i < num_axes; ++i) {
		axis[i] = i < device->numAxes() ? device->getAxis(i) + 32768 : 32768;
	}
	return true;
}

namespace {

// The device of a joystick binding, or null for other controllers and empty slots.
Joystick* bound_device(const CC_bind& bind)
{
	// A negative button means nothing is bound. Bindings of non-joystick controllers come out null
	// through the range check in getPlayerJoystick.
	if (bind.get_btn() < 0) {
		return nullptr;
	}
	return getPlayerJoystick(bind.get_cid());
}

} // namespace

float joy_down_time(const CC_bind& bind)
{
	Joystick* device = bound_device(bind);
	if (device == nullptr) {
		return 0.0f;
	}
	const short btn = bind.get_btn();
	// Has to be tested first, since with this flag btn is an axis number, not a button. Without
	// it, numbers below JOY_NUM_BUTTONS are real buttons and those from there to JOY_TOTAL_BUTTONS
	// are directions of hat 0.
	if (bind.get_flags() & CCF_AXIS_BTN) {
		return btn < device->numAxes() ? device->getAxisButtonDownTime(btn, bind.is_inverted()) : 0.0f;
	}
	if (btn >= JOY_TOTAL_BUTTONS) {
		return 0.0f;
	}
	if (btn < JOY_NUM_BUTTONS) {
		return btn < device->numButtons() ? device->getButtonDownTime(btn) : 0.0f;
	}
	if (device->numHats() < 1) {
		return 0.0f;
	}
	return device->getHatDownTime(0, io::joystick::hatBtnToEnum(btn), false);
}

// Sorts the binding into axis, button or hat just as joy_down_time does, so the two must change
// together. The reset request is passed to the device, and is lost when the binding resolves to
// nothing.
int joy_down_count(const CC_bind& bind, int reset_count)
{
	Joystick* device = bound_device(bind);
	if (device == nullptr) {
		return 0;
	}
	const short btn = bind.get_btn();
	const bool reset = reset_count != 0;
	if (bind.get_flags() & CCF_AXIS_BTN) {
		return btn < device->numAxes() ? device->getAxisButtonDownCount(btn, bind.is_inverted(), reset) : 0;
	}
	if (btn >= JOY_TOTAL_BUTTONS) {
		return 0;
	}
	if (btn < JOY_NUM_BUTTONS) {
		return btn < device->numButtons() ? device->getButtonDownCount(btn, reset) : 0;
	}
	if (device->numHats() < 1) {
		return 0;
	}
	return device->getHatDownCount(0, io::joystick::hatBtnToEnum(btn), false, reset);
}

bool joy_down(const CC_bind& bind)
{
	return joy_down_time(bind) > 0.0f;
}

bool joy_present(short cid)
{
	return getPlayerJoystick(cid) != nullptr;
}

// Maps a gamepad's buttons 26 and 27 to its left and right trigger axes; -1 for other buttons,
// other devices and empty slots.
short joy_get_button_axis(short cid, short btn)
{
	const Joystick* device = getPlayerJoystick(cid);
	if (device == nullptr || !device->isGamepad()) {
		return -1;
	}
	if (btn == 26) {
		return SDL_CONTROLLER_AXIS_TRIGGERLEFT;
	}
	if (btn == 27) {
		return SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
	}
	return -1;
}

bool joy_axis_is_trigger(short cid, short axis)
{
	const Joystick* device = getPlayerJoystick(cid);
	// The gamepad test is needed because on a plain joystick the same axis numbers are ordinary
	// axes.
	return device != nullptr && device->isGamepad() &&
	       (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
}
