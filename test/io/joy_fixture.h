#pragma once

// Virtual controllers of the windowing library behind the OS layer's event pump, a fresh
// configuration folder per test and a hand-driven clock: axes, buttons, hats and hot-plug go
// through the real library as a player's device would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "controlconfig/controlsconfig.h"
#include "io/joy.h"
#include "io/joy_ff.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "osapi/configpath_testing.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "test_util.h"

namespace joy_test {

inline uint64 Counter = 0;
inline uint64 counter()
{
	return Counter;
}

struct RumbleCall {
	Uint16 low, high;
};

struct Device {
	int index = -1;
	SDL_JoystickID id = -1;
	SDL_Joystick* handle = nullptr; // the test's own reference, for setting values
	std::vector<RumbleCall>* rumbles = nullptr;
};

class JoyTest : public ::testing::Test {
  protected:
	static void SetUpTestSuite()
	{
		SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
		suite_folder = std::make_unique<test::TempConfigFolder>();
		os_init(Osreg_class_name, Osreg_title, Osreg_app_name);
		// Keeps the library's controllers alive across the manager's shutdowns.
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
	}
	static void TearDownTestSuite()
	{
		SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
		os_cleanup();
		timer_close();
		timer_set_counter_source(nullptr, 0);
		suite_folder.reset();
		os_config_path_reset_for_tests();
	}

	void SetUp() override
	{
		folder = std::make_unique<test::TempConfigFolder>();
		os_config_path_reset_for_tests();
		os_init_registry_stuff(nullptr, nullptr);
		saved_in_game_options = Using_in_game_options;
		Using_in_game_options = false;
		// One tick is one microsecond.
		Counter = 1000000;
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		// Real time starts at 0, which as a time stamp means "never".
		advance_ms(10000);
	}

	void TearDown() override
	{
		io::joystick::shutdown();
		for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
			detach(*it);
		}
		pump();
		Using_in_game_options = saved_in_game_options;
		os_deinit_registry_stuff();
		folder.reset();
		os_config_path_reset_for_tests();
	}

	static void advance_ms(uint64 ms) { Counter += ms * 1000; }

	static void pump() { os_poll(); }

	// A plain joystick; identical arguments give identical GUIDs.
	Device& attach_stick(int axes, int buttons, int hats, const char* name = "Test Stick", Uint16 product = 0x1001)
	{
		SDL_VirtualJoystickDesc desc;
		SDL_zero(desc);
		desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
		desc.type = SDL_JOYSTICK_TYPE_FLIGHT_STICK;
		desc.naxes = static_cast<Uint16>(axes);
		desc.nbuttons = static_cast<Uint16>(buttons);
		desc.nhats = static_cast<Uint16>(hats);
		desc.vendor_id = 0x1234;
		desc.product_id = product;
		desc.name = name;
		return attach(desc);
	}

	// A device the library maps as a gamepad, recording its rumble calls when rumble is set.
	Device& attach_gamepad(bool rumble, const char* name = "Test Pad")
	{
		auto calls = std::make_unique<std::vector<RumbleCall>>();
		SDL_VirtualJoystickDesc desc;
		SDL_zero(desc);
		desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
		desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
		desc.naxes = SDL_CONTROLLER_AXIS_MAX;
		desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
		desc.vendor_id = 0x1234;
		desc.product_id = 0x2002;
		desc.name = name;
		if (rumble) {
			desc.userdata = calls.get();
			desc.Rumble = [](void* user, Uint16 low, Uint16 high) {
				static_cast<std::vector<RumbleCall>*>(user)->push_back({low, high});
				return 0;
			};
		}
		Device& d = attach(desc);
		d.rumbles = calls.get();
		rumble_logs.push_back(std::move(calls));
		return d;
	}

	Device& attach(const SDL_VirtualJoystickDesc& desc)
	{
		Device d;
		d.index = SDL_JoystickAttachVirtualEx(&desc);
		EXPECT_GE(d.index, 0) << SDL_GetError();
		d.id = SDL_JoystickGetDeviceInstanceID(d.index);
		d.handle = SDL_JoystickOpen(d.index);
		EXPECT_NE(d.handle, nullptr) << SDL_GetError();
		devices.push_back(d);
		return devices.back();
	}

	// Unplugs the device; the removal reaches listeners at the next pump.
	static void detach(Device& d)
	{
		if (d.handle == nullptr) {
			return;
		}
		const SDL_JoystickID id = d.id;
		SDL_JoystickClose(d.handle);
		d.handle = nullptr;
		const int count = SDL_NumJoysticks();
		for (int i = 0; i < count; ++i) {
			if (SDL_JoystickGetDeviceInstanceID(i) == id) {
				SDL_JoystickDetachVirtual(i);
				return;
			}
		}
	}

	static std::string guid_of(const Device& d, bool lower = false)
	{
		char text[33];
		SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(d.handle), text, sizeof(text));
		std::string guid = text;
		std::transform(guid.begin(), guid.end(), guid.begin(), [lower](unsigned char c) {
			return static_cast<char>(lower ? std::tolower(c) : std::toupper(c));
		});
		return guid;
	}

	static void configure_slot(int cid, const std::string& guid)
	{
		const std::string key = "Joy" + std::to_string(cid) + "GUID";
		os_config_write_string(nullptr, key.c_str(), guid.c_str());
	}

	static void set_axis(Device& d, int axis, Sint16 value)
	{
		SDL_JoystickSetVirtualAxis(d.handle, axis, value);
		pump();
	}
	static void set_button(Device& d, int button, bool down)
	{
		SDL_JoystickSetVirtualButton(d.handle, button, down ? 1 : 0);
		pump();
	}
	static void set_hat(Device& d, int hat, Uint8 bits)
	{
		SDL_JoystickSetVirtualHat(d.handle, hat, bits);
		pump();
	}

	// Gamepad events with exact values, pushed through the library's queue.
	static void push_gamepad_axis(const Device& d, int axis, Sint16 value)
	{
		SDL_Event e;
		SDL_zero(e);
		e.type = SDL_CONTROLLERAXISMOTION;
		e.caxis.which = d.id;
		e.caxis.axis = static_cast<Uint8>(axis);
		e.caxis.value = value;
		SDL_PushEvent(&e);
		pump();
	}
	static void push_gamepad_button(const Device& d, int button, bool down)
	{
		SDL_Event e;
		SDL_zero(e);
		e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
		e.cbutton.which = d.id;
		e.cbutton.button = static_cast<Uint8>(button);
		e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
		SDL_PushEvent(&e);
		pump();
	}

	std::deque<Device> devices; // references stay valid as devices are added
	std::vector<std::unique_ptr<std::vector<RumbleCall>>> rumble_logs;
	std::unique_ptr<test::TempConfigFolder> folder;
	bool saved_in_game_options = false;
	static inline std::unique_ptr<test::TempConfigFolder> suite_folder;
};

} // namespace joy_test
