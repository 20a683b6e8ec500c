#pragma once

// Joysticks and gamepads: every controller the windowing library reports, followed through
// hot-plug, and the four player slots Joy-0 to Joy-3 that control bindings name. A device is a
// plain joystick, or a gamepad driven through the library's standard gamepad mapping (6 axes,
// 28 buttons, one hat fed by the d-pad). Game thread only.

#include <SDL.h>
#include <jansson.h>

#include "globalincs/pstypes.h"
#include "io/timer.h"

class CC_bind;

// Button numbers of a binding: 0 to 127 are buttons, 128 to 131 the first hat's directions.
#define JOY_NUM_BUTTONS 128
#define JOY_TOTAL_BUTTONS 132
#define JOY_NUM_AXES 8

// Travel of an axis half that presses it as a button, and at or below which it is released again.
#define JOY_AXIS_BUTTON_PRESS 16384
#define JOY_AXIS_BUTTON_RELEASE 12288

struct coord2d {
	int x, y;
};

namespace io {
namespace joystick {

enum HatPosition {
	HAT_CENTERED = -1,
	HAT_UP = 0,
	HAT_RIGHT = 1,
	HAT_DOWN = 2,
	HAT_LEFT = 3,
	HAT_RIGHTUP = 4,
	HAT_RIGHTDOWN = 5,
	HAT_LEFTUP = 6,
	HAT_LEFTDOWN = 7,
};

// The windowing library's hat bits (up 1, right 2, down 4, left 8) as a position.
HatPosition convertSDLHat(int bits);

struct button_info {
	UI_TIMESTAMP DownTimestamp; // valid while down: the moment it went down
	int DownCount = 0;
};

struct hat_info {
	HatPosition Value = HAT_CENTERED;
	// The four main directions seen separately; a diagonal holds two of them.
	UI_TIMESTAMP DownTimestamp4[4];
	int DownCount4[4] = {};
	// The eight positions seen as exclusive states.
	UI_TIMESTAMP DownTimestamp8[8];
	int DownCount8[8] = {};
};

class Joystick {
  public:
	// The instance id of a connected device; throws std::runtime_error when it cannot be opened.
	explicit Joystick(int id);
	~Joystick();

	Joystick(const Joystick&) = delete;
	Joystick& operator=(const Joystick&) = delete;
	Joystick(Joystick&& other) noexcept;
	// Takes the other's device handles (giving it ours) and reads every value anew, so a
	// reconnected device revives this object and pointers to it stay valid.
	Joystick& operator=(Joystick&& other) noexcept;

	bool isAttached() const;
	bool isGamepad() const { return _isGamepad; }
	bool isHaptic() const { return _isHaptic; }
	const TQX_string& getGUID() const { return _guidStr; }
	const TQX_string& getName() const { return _name; }
	SDL_JoystickID getID() const { return _id; }
	SDL_Joystick* getJoystick() const { return _joystick; }
	SDL_GameController* getGamepad() const { return _gamepad; }

	int numAxes() const { return static_cast<int>(_axisValues.size()); }
	int numButtons() const { return static_cast<int>(_button.size()); }
	int numHats() const { return static_cast<int>(_hat.size()); }
	int numBalls() const { return static_cast<int>(_ballValues.size()); }

	Sint16 getAxis(int index) const;
	bool isButtonDown(int index) const;
	float getButtonDownTime(int index) const;
	int getButtonDownCount(int index, bool reset);
	float getAxisButtonDownTime(int axis, bool negative) const;
	int getAxisButtonDownCount(int axis, bool negative, bool reset);
	coord2d getBall(int index) const;
	HatPosition getHatPosition(int index) const;
	// ext selects the eight exclusive positions; without it pos must be a main direction.
	float getHatDownTime(int index, HatPosition pos, bool ext) const;
	int getHatDownCount(int index, HatPosition pos, bool ext, bool reset);

	void handleJoyEvent(const SDL_Event& evt);

	void printInfo() const;
	// A new reference the caller owns.
	json_t* getJSON() const;

  private:
	Joystick() = default;

	void fillValues();
	void updateAxisButtons(int axis, Sint16 value);
	void handleAxisEvent(int axis, Sint16 value);
	void handleGamepadAxisEvent(int axis, Sint16 value);
	void handleButtonEvent(int button, bool down);
	void handleGamepadButtonEvent(int button, bool down);
	void handleHatEvent(int hat, int bits);
	void handleBallEvent(int ball, int xrel, int yrel);

	SDL_JoystickID _id = -1;
	SDL_Joystick* _joystick = nullptr;
	SDL_GameController* _gamepad = nullptr;

	TQX_string _guidStr;
	TQX_string _name;
	bool _isHaptic = false;
	bool _isGamepad = false;

	TQX_vector<Sint16> _axisValues;
	TQX_vector<coord2d> _ballValues;
	TQX_vector<button_info> _button;
	TQX_vector<button_info> _axisButton; // 2a: axis a positive, 2a + 1: negative
	TQX_vector<hat_info> _hat;
};

// ---- Manager and player slots --------------------------------------------------------------------

// Opens every controller and fills the player slots. With no_register only the devices are
// opened (no listeners, no slots) and the result is false.
bool init(bool no_register = false);
void shutdown();

size_t getJoystickCount();
Joystick* getJoystick(size_t index);
// Null for an empty slot or a cid outside 0 to 3.
Joystick* getPlayerJoystick(short cid);
int getPlayerJoystickCount();

// Opens the devices, describes each, and shuts down again; a new reference the caller owns.
json_t* getJsonArray();
// {"joysticks": [...]} on standard output for "-joy_info".
void printJoyJSON();

} // namespace joystick
} // namespace io

// Raw axis values of a slot, offset to 0..65535 with 32768 the centre; false (all centred)
// without a device. At most JOY_NUM_AXES axes.
bool joystick_read_raw_axis(short cid, int num_axes, int* axis);
// A raw axis value (0..65535) as a signed reading of -65536..65536 (16.16 fixed point) about the centre.
int joy_get_scaled_reading(int raw);

// Binding queries; 0 for empty slots and for buttons, axes or hats the device lacks.
float joy_down_time(const CC_bind& bind);
int joy_down_count(const CC_bind& bind, int reset_count);
bool joy_down(const CC_bind& bind);
bool joy_present(short cid);
// A gamepad's trigger buttons (26, 27) name their axes (4, 5); -1 otherwise.
short joy_get_button_axis(short cid, short btn);
bool joy_axis_is_trigger(short cid, short axis);
