/*
 * Opens an SDL joystick or gamepad and keeps a cached picture of its axes, balls, buttons and
 * hats. The constructor finds the device by instance id and fillValues takes the starting state;
 * after that handleJoyEvent updates the cache, and the getters read it without asking SDL. A valid
 * down stamp is what marks a button, half axis or hat direction as held, and counters gather
 * presses until a caller resets them. Gamepads follow their own event path, which turns triggers
 * into extra buttons and the d-pad into one hat.
 */
#include "io/joy.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace io {
namespace joystick {

namespace {

// The library's gamepad buttons end at 21 here; 26 and 27 are the triggers seen as buttons.
constexpr int GAMEPAD_AXES = 6;
constexpr int GAMEPAD_BUTTONS = 28;
constexpr int GAMEPAD_TRIGGER_LEFT_AXIS = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
constexpr int GAMEPAD_TRIGGER_BUTTON = 26;
// A trigger button goes down at half travel and comes up below a quarter.
constexpr int TRIGGER_PRESS = 0;
// Both limits are on the widened trigger scale. A raw reading of 16384 becomes 0 and presses;
// 12288 becomes 12288 * 2 - 32768 = -8192 and releases. Between the two the button keeps its
// state, so a trembling finger does not cause repeated presses.
constexpr int TRIGGER_RELEASE = -8192;

// The library opens by device index; the engine keeps instance ids.
int device_index_of(SDL_JoystickID id)
{
	// Device indexes shift as devices come and go, so the id is looked up afresh each time. The
	// result is -1 when no connected device has it.
	const int count = SDL_NumJoysticks();
	for (int i = 0; i < count; ++i) {
		if (SDL_JoystickGetDeviceInstanceID(i) == id) {
			return i;
		}
	}
	return -1;
}

// Each call with down set counts a press and restarts the stamp, so callers that get a stream of
// values must check for a change first.
void set_down(button_info& info, bool down)
{
	if (down) {
		info.DownTimestamp = ui_timestamp();
		++info.DownCount;
	} else {
		info.DownTimestamp = UI_TIMESTAMP::invalid();
	}
}

// Something that is not held reads as 0, and 250 milliseconds as 0.25.
float seconds_since(UI_TIMESTAMP stamp)
{
	if (!stamp.isValid()) {
		return 0.0f;
	}
	return static_cast<float>(ui_timestamp_since(stamp)) / 1000.0f;
}

// Bit of each main direction, indexed by HAT_UP .. HAT_LEFT.
constexpr int HAT_BITS[4] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};

} // namespace

// Two neighbouring direction bits make a diagonal: up (1) with right (2) is 3, HAT_RIGHTUP.
// Combinations without a case, such as up with down, read as centred.
HatPosition convertSDLHat(int bits)
{
	switch (bits) {
	case SDL_HAT_UP:
		return HAT_UP;
	case SDL_HAT_RIGHT:
		return HAT_RIGHT;
	case SDL_HAT_RIGHTUP:
		return HAT_RIGHTUP;
	case SDL_HAT_DOWN:
		return HAT_DOWN;
	case SDL_HAT_RIGHTDOWN:
		return HAT_RIGHTDOWN;
	case SDL_HAT_LEFT:
		return HAT_LEFT;
	case SDL_HAT_LEFTUP:
		return HAT_LEFTUP;
	case SDL_HAT_LEFTDOWN:
		return HAT_LEFTDOWN;
	default:
		return HAT_CENTERED;
	}
}

// Opens the device as a gamepad if SDL knows it as one, otherwise as a plain joystick. Throws when
// no device has this id or it cannot be opened, so a constructed object has a usable handle.
Joystick::Joystick(int id)
{
	const int index = device_index_of(static_cast<SDL_JoystickID>(id));
	if (index >= 0) {
		if (SDL_IsGameController(index)) {
			_gamepad = SDL_GameControllerOpen(index);
			if (_gamepad != nullptr) {
				// This handle belongs to the gamepad and must not be closed on its own.
				_joystick = SDL_GameControllerGetJoystick(_gamepad);
			}
		} else {
			_joystick = SDL_JoystickOpen(index);
		}
	}
	if (_joystick == nullptr) {
		if (_gamepad != nullptr) {
			// The destructor does not run for a constructor that throws, so the gamepad has to be
			// closed here.
			SDL_GameControllerClose(_gamepad);
			_gamepad = nullptr;
		}
		throw std::runtime_error("Failed to open joystick with id " + std::to_string(id) + ", get a coder!");
	}
	_id = SDL_JoystickInstanceID(_joystick);
	fillValues();
}

Joystick::~Joystick()
{
	// Closing the gamepad also ends its joystick, so just one of the two calls may run.
	if (_gamepad != nullptr) {
		SDL_GameControllerClose(_gamepad);
	} else if (_joystick != nullptr) {
		SDL_JoystickClose(_joystick);
	}
}

Joystick::Joystick(Joystick&& other) noexcept : Joystick()
{
	*this = std::move(other);
}

// Exchanges the handles, then rebuilds the cached state from the device instead of moving it, so
// press counts gathered before the move are not carried over.
Joystick& Joystick::operator=(Joystick&& other) noexcept
{
	std::swap(_id, other._id);
	std::swap(_joystick, other._joystick);
	std::swap(_gamepad, other._gamepad);
	fillValues();
	return *this;
}

// Rebuilds the cached state from the current handle, or empties it when there is none. Inputs
// already held get a down stamp but no press count, so they read as held without counting as a new
// press.
void Joystick::fillValues()
{
	_axisValues.clear();
	_ballValues.clear();
	_button.clear();
	_axisButton.clear();
	_hat.clear();
	if (_joystick == nullptr) {
		_name.clear();
		_guidStr.clear();
		_isHaptic = false;
		_isGamepad = false;
		return;
	}

	const char* name = SDL_JoystickName(_joystick);
	_name = name != nullptr ? name : "";
	// 32 hexadecimal digits and the terminator.
	char guid[33];
	SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(_joystick), guid, sizeof(guid));
	_guidStr = guid;
	std::transform(_guidStr.begin(), _guidStr.end(), _guidStr.begin(),
	               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
	_isHaptic = SDL_JoystickIsHaptic(_joystick) == SDL_TRUE;
	// The gamepad handle is what the library's gamepad test decided at opening.
	_isGamepad = _gamepad != nullptr;

	if (_isGamepad) {
		for (int a = 0; a < GAMEPAD_AXES; ++a) {
			_axisValues.push_back(SDL_GameControllerGetAxis(_gamepad, static_cast<SDL_GameControllerAxis>(a)));
		}
	} else {
		const int axes = SDL_JoystickNumAxes(_joystick);
		// SDL reports failure as a negative count; the loop below then does not run and the
		// joystick is left without axes. Balls and buttons are handled the same way.
		if (axes < 0) {
			mprintf(("Failed to get number of axes for joystick %s: %s\n", _name.c_str(), SDL_GetError()));
		}
		for (int a = 0; a < axes; ++a) {
			_axisValues.push_back(SDL_JoystickGetAxis(_joystick, a));
		}
	}

	const int balls = SDL_JoystickNumBalls(_joystick);
	if (balls < 0) {
		mprintf(("Failed to get number of ball axes for joystick %s: %s\n", _name.c_str(), SDL_GetError()));
	}
	for (int b = 0; b < balls; ++b) {
		_ballValues.push_back(coord2d{0, 0});
		int dx = 0, dy = 0;
		// SDL gives ball motion since the previous call, so this discards what had gathered and
		// the cached value starts at zero.
		if (SDL_JoystickGetBall(_joystick, b, &dx, &dy) < 0) {
			mprintf(("Failed to get ball %d value for joystick %s: %s\n", b, _name.c_str(), SDL_GetError()));
		}
	}

	// Two slots for each axis, positive half first: axis 3 uses slot 6 for positive and 7 for
	// negative.
	_axisButton.resize(_axisValues.size() * 2);

	const UI_TIMESTAMP now = ui_timestamp();
	if (_isGamepad) {
		_button.resize(GAMEPAD_BUTTONS);
		// Stops before the trigger slots, which have no SDL button behind them.
		for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < GAMEPAD_TRIGGER_BUTTON; ++b) {
			if (SDL_GameControllerGetButton(_gamepad, static_cast<SDL_GameControllerButton>(b))) {
				_button[b].DownTimestamp = now;
			}
		}
	} else {
		const int buttons = SDL_JoystickNumButtons(_joystick);
		if (buttons < 0) {
			mprintf(("Failed to get number of buttons for joystick %s: %s\n", _name.c_str(), SDL_GetError()));
		}
		for (int b = 0; b < buttons; ++b) {
			button_info info;
			if (SDL_JoystickGetButton(_joystick, b)) {
				info.DownTimestamp = now;
			}
			_button.push_back(info);
		}
	}

	if (_isGamepad) {
		// The single hat of a gamepad stands for its d-pad and is fed by handleGamepadButtonEvent.
		_hat.resize(1);
		return;
	}
	const int hats = SDL_JoystickNumHats(_joystick);
	if (hats < 0) {
		mprintf(("Failed to get number of hats for joystick %s: %s", _name.c_str(), SDL_GetError()));
		return;
	}
	for (int h = 0; h < hats; ++h) {
		const int bits = SDL_JoystickGetHat(_joystick, h);
		hat_info info;
		info.Value = convertSDLHat(bits);
		if (info.Value != HAT_CENTERED) {
			for (int dir = 0; dir < 4; ++dir) {
				// A diagonal stamps both of its main directions in the four-way array but a single
				// position in the eight-way one.
				if (bits & HAT_BITS[dir]) {
					info.DownTimestamp4[dir] = now;
				}
			}
			info.DownTimestamp8[info.Value] = now;
		}
		_hat.push_back(info);
	}
}

bool Joystick::isAttached() const
{
	if (_gamepad != nullptr) {
		return SDL_GameControllerGetAttached(_gamepad) == SDL_TRUE;
	}
	return _joystick != nullptr && SDL_JoystickGetAttached(_joystick) == SDL_TRUE;
}

Sint16 Joystick::getAxis(int index) const
{
	Assertion(index >= 0 && index < numAxes(), "Invalid index %d!", index);
	return _axisValues[index];
}

bool Joystick::isButtonDown(int index) const
{
	Assertion(index >= 0 && index < numButtons(), "Invalid index %d!", index);
	return _button[index].DownTimestamp.isValid();
}

// Returns seconds since the press, or 0 when the button is up; use isButtonDown to tell that from
// a press this very moment.
float Joystick::getButtonDownTime(int index) const
{
	Assertion(index >= 0 && index < numButtons(), "Invalid index %d!", index);
	return seconds_since(_button[index].DownTimestamp);
}

// Counts presses since the last reset, so a press that was already released between two calls is
// still seen.
int Joystick::getButtonDownCount(int index, bool reset)
{
	Assertion(index >= 0 && index < numButtons(), "Invalid index %d!", index);
	const int count = _button[index].DownCount;
	if (reset) {
		_button[index].DownCount = 0;
	}
	return count;
}

float Joystick::getAxisButtonDownTime(int axis, bool negative) const
{
	Assertion(axis >= 0 && axis < numAxes(), "Invalid axis %d!", axis);
	return seconds_since(_axisButton[2 * axis + (negative ? 1 : 0)].DownTimestamp);
}

int Joystick::getAxisButtonDownCount(int axis, bool negative, bool reset)
{
	Assertion(axis >= 0 && axis < numAxes(), "Invalid axis %d!", axis);
	auto& info = _axisButton[2 * axis + (negative ? 1 : 0)];
	const int count = info.DownCount;
	if (reset) {
		info.DownCount = 0;
	}
	return count;
}

coord2d Joystick::getBall(int index) const
{
	Assertion(index >= 0 && index < numBalls(), "index >= 0 && index < numBalls()");
	return _ballValues[index];
}

HatPosition Joystick::getHatPosition(int index) const
{
	Assertion(index >= 0 && index < numHats(), "Invalid index %d!", index);
	return _hat[index].Value;
}

// With ext the exact position must match, so holding up-right gives no time for up. Without it up
// and right are timed separately, and pos must be one of the four main directions, the ones the
// four-way arrays are indexed by.
float Joystick::getHatDownTime(int index, HatPosition pos, bool ext) const
{
	Assertion(index >= 0 && index < numHats(), "Invalid index %d!", index);
	if (pos == HAT_CENTERED) {
		return 0.0f;
	}
	const auto& hat = _hat[index];
	return seconds_since(ext ? hat.DownTimestamp8[pos] : hat.DownTimestamp4[pos]);
}

// Takes the same ext choice as getHatDownTime; a reset clears the chosen counter and leaves the
// other array's alone.
int Joystick::getHatDownCount(int index, HatPosition pos, bool ext, bool reset)
{
	Assertion(index >= 0 && index < numHats(), "Invalid index %d!", index);
	if (pos == HAT_CENTERED) {
		return 0;
	}
	auto& hat = _hat[index];
	int& count = ext ? hat.DownCount8[pos] : hat.DownCount4[pos];
	const int result = count;
	if (reset) {
		count = 0;
	}
	return result;
}

void Joystick::handleJoyEvent(const SDL_Event& evt)
{
	// SDL can report the same gamepad movement both as a controller event and as a joystick event.
	// Handling one kind keeps a press from being counted twice.
	if (_isGamepad) {
		switch (evt.type) {
		case SDL_CONTROLLERAXISMOTION:
			handleGamepadAxisEvent(evt.caxis.axis, evt.caxis.value);
			break;
		case SDL_CONTROLLERBUTTONDOWN:
		case SDL_CONTROLLERBUTTONUP:
			handleGamepadButtonEvent(evt.cbutton.button, evt.type == SDL_CONTROLLERBUTTONDOWN);
			break;
		default:
			break;
		}
		return;
	}
	switch (evt.type) {
	case SDL_JOYAXISMOTION:
		handleAxisEvent(evt.jaxis.axis, evt.jaxis.value);
		break;
	case SDL_JOYBALLMOTION:
		handleBallEvent(evt.jball.ball, evt.jball.xrel, evt.jball.yrel);
		break;
	case SDL_JOYHATMOTION:
		handleHatEvent(evt.jhat.hat, evt.jhat.value);
		break;
	case SDL_JOYBUTTONDOWN:
	case SDL_JOYBUTTONUP:
		handleButtonEvent(evt.jbutton.button, evt.type == SDL_JOYBUTTONDOWN);
		break;
	default:
		break;
	}
}

void Joystick::updateAxisButtons(int axis, Sint16 value)
{
	// As int, so full negative deflection (-32768) is 32768 of travel.
	const int travel[2] = {static_cast<int>(value), -static_cast<int>(value)};
	// The halves are tracked separately, so a quick swing from one end to the other releases one
	// and presses the other in a single event. The stamp decides which limit applies, and thus a
	// held half is not counted again with each new value.
	for (int half = 0; half < 2; ++half) {
		auto& info = _axisButton[2 * axis + half];
		const bool was_down = info.DownTimestamp.isValid();
		if (was_down) {
			if (travel[half] <= JOY_AXIS_BUTTON_RELEASE) {
				set_down(info, false);
			}
		} else if (travel[half] >= JOY_AXIS_BUTTON_PRESS) {
			set_down(info, true);
		}
	}
}

void Joystick::handleAxisEvent(int axis, Sint16 value)
{
	Assertion(axis < numAxes(), "SDL event contained invalid axis index!");
	// The assertion reports a bad index, while this test keeps the event from writing outside the
	// cached values where assertions are compiled out. The other handlers do likewise.
	if (axis < 0 || axis >= numAxes()) {
		return;
	}
	_axisValues[axis] = value;
	updateAxisButtons(axis, value);
}

// Widens trigger values before storing them and derives the trigger button from the widened value;
// sticks go through unchanged.
void Joystick::handleGamepadAxisEvent(int axis, Sint16 value)
{
	Assertion(axis < numAxes(), "SDL event contained invalid axis index!");
	if (axis < 0 || axis >= numAxes()) {
		return;
	}
	if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
		// Triggers travel 0..32767; widen them to the full range of the other axes.
		if (value == 0) {
			value = -32768;
		} else if (value != 32767) {
			// The double may pass the 16-bit limit, but wrapping twice cancels out: 16384 doubles
			// to 32768, wraps to -32768, and subtracting 32768 wraps to 0. Full travel has its own
			// case because it would end at 32766.
			value = static_cast<Sint16>(static_cast<Sint16>(value * 2) - 32768);
		}
		// Left trigger gives button 26, right trigger 27.
		const int button = GAMEPAD_TRIGGER_BUTTON + (axis - GAMEPAD_TRIGGER_LEFT_AXIS);
		Assertion(button < numButtons(), "Gamepad trigger button is out of bounds!");
		auto& info = _button[button];
		if (info.DownTimestamp.isValid()) {
			if (value <= TRIGGER_RELEASE) {
				set_down(info, false);
			}
		} else if (value >= TRIGGER_PRESS) {
			set_down(info, true);
		}
	}
	_axisValues[axis] = value;
	updateAxisButtons(axis, value);
}

void Joystick::handleButtonEvent(int button, bool down)
{
	Assertion(button < numButtons(), "SDL event contained invalid button index!");
	if (button < 0 || button >= numButtons()) {
		return;
	}
	set_down(_button[button], down);
}

// D-pad buttons change the hat instead of the button list; the others go on to handleButtonEvent.
void Joystick::handleGamepadButtonEvent(int button, bool down)
{
	Assertion(button < numButtons(), "SDL event contained invalid button index!");
	if (button < 0 || button >= numButtons()) {
		return;
	}
	HatPosition dir;
	switch (button) {
	case SDL_CONTROLLER_BUTTON_DPAD_UP:
		dir = HAT_UP;
		break;
	case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
		dir = HAT_DOWN;
		break;
	case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
		dir = HAT_LEFT;
		break;
	case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
		dir = HAT_RIGHT;
		break;
	default:
		handleButtonEvent(button, down);
		return;
	}
	if (_hat.size() != 1) {
		return;
	}
	auto& hat = _hat[0];
	if (down) {
		// The latest direction pressed becomes the position even if another is still held, so the
		// d-pad does not report diagonals here. Both arrays get the same stamp and a count.
		hat.Value = dir;
		hat.DownTimestamp4[dir] = ui_timestamp();
		hat.DownTimestamp8[dir] = hat.DownTimestamp4[dir];
		++hat.DownCount4[dir];
		++hat.DownCount8[dir];
		return;
	}
	hat.DownTimestamp4[dir] = UI_TIMESTAMP::invalid();
	hat.DownTimestamp8[dir] = UI_TIMESTAMP::invalid();
	// The position reads as a d-pad direction still held, else centred.
	hat.Value = HAT_CENTERED;
	// Goes through the main directions in enum order, so if several are still held, the first in
	// that order becomes the position.
	for (int d = HAT_UP; d <= HAT_LEFT; ++d) {
		if (hat.DownTimestamp4[d].isValid()) {
			hat.Value = static_cast<HatPosition>(d);
			break;
		}
	}
}

// Updates two views of one hat. The four-way view follows each main direction by its own bit,
// while the eight-way view treats each position as separate. Going from up to up-right keeps up's
// four-way stamp and starts right, but ends the eight-way up and starts up-right.
void Joystick::handleHatEvent(int hat_index, int bits)
{
	Assertion(hat_index < numHats(), "SDL event contained invalid hat index!");
	if (hat_index < 0 || hat_index >= numHats()) {
		return;
	}
	auto& hat = _hat[hat_index];
	hat.Value = convertSDLHat(bits);

	for (int dir = 0; dir < 4; ++dir) {
		if (!(bits & HAT_BITS[dir])) {
			hat.DownTimestamp4[dir] = UI_TIMESTAMP::invalid();
		}
	}
	for (int pos = 0; pos < 8; ++pos) {
		if (pos != hat.Value) {
			hat.DownTimestamp8[pos] = UI_TIMESTAMP::invalid();
		}
	}
	// Centred has no slot of its own to stamp, so this has to return before the value is used as
	// an index.
	if (hat.Value == HAT_CENTERED) {
		return;
	}

	const UI_TIMESTAMP now = ui_timestamp();
	// A direction already held keeps its stamp: moving from up to up-right starts only right.
	for (const HatPosition dir : {HAT_DOWN, HAT_UP, HAT_LEFT, HAT_RIGHT}) {
		if ((bits & HAT_BITS[dir]) && !hat.DownTimestamp4[dir].isValid()) {
			hat.DownTimestamp4[dir] = now;
			++hat.DownCount4[dir];
		}
	}
	// Needs no check for an earlier stamp, as a changed position counts as a new press in this
	// view.
	hat.DownTimestamp8[hat.Value] = now;
	++hat.DownCount8[hat.Value];
}

void Joystick::handleBallEvent(int ball, int xrel, int yrel)
{
	Assertion(ball < numBalls(), "SDL event contained invalid ball index!");
	if (ball < 0 || ball >= numBalls()) {
		return;
	}
	// Holds the latest movement alone; earlier movements are replaced, not added up.
	_ballValues[ball] = coord2d{xrel, yrel};
}

void Joystick::printInfo() const
{
	mprintf(("  Joystick name: %s\n", _name.c_str()));
	mprintf(("  Joystick GUID: %s\n", _guidStr.c_str()));
	mprintf(("  Joystick ID: %d\n", _id));
}

// Returns a new jansson object that the caller must release with json_decref, or null if packing
// fails. The format string and the arguments have to stay in step, since the compiler does not
// match them.
json_t* Joystick::getJSON() const
{
	return json_pack("{s:s, s:s, s:i, s:i, s:i, s:i, s:i, s:i, s:b}", "name", _name.c_str(), "guid", _guidStr.c_str(),
	                 "id", static_cast<int>(_id), "device", -1, "num_axes", numAxes(), "num_balls", numBalls(),
	                 "num_buttons", numButtons(), "num_hats", numHats(), "is_haptic", _isHaptic ? 1 : 0);
}

} // namespace joystick
} // namespace io
