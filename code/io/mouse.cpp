/*
 * Turns SDL mouse events of the main window into state that the game polls. Handlers registered by
 * mouse_init convert window coordinates to render coordinates and pass events to
 * mouse_mark_button, mouse_event and mousewheel_motion, which update the shared globals and run
 * script hooks. The query functions then read those globals: held buttons and pending wheel
 * notches from mouse_flags, presses and releases from counters. Motion adds up until
 * mouse_reset_deltas clears it, so deltas must be read before that call. Button queries need
 * mouse_init first and return 0 without it.
 */
#include "io/mouse.h"

#include "controlconfig/controlsconfig.h"
#include "graphics/2d.h"
#include "options/OptionBuilder.h"
#include "osapi/osapi.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"

#include <SDL.h>

#include <cstdlib>

// One bit per button held down; a wheel bit stays set while notches in that direction are still
// unread.
int mouse_flags = 0;
// Up-to-down transitions per button, added up until a reader or mouse_flush clears them.
int mouse_left_pressed = 0, mouse_right_pressed = 0, mouse_middle_pressed = 0, mouse_x1_pressed = 0,
    mouse_x2_pressed = 0;
int mouse_left_up = 0, mouse_right_up = 0, mouse_middle_up = 0, mouse_x1_up = 0, mouse_x2_up = 0;
int Mouse_x = 0, Mouse_y = 0;
int Mouse_dx = 0, Mouse_dy = 0, Mouse_dz = 0;
// Signed notches not yet consumed through mouse_down. Positive y is up and positive x is right, so
// opposite movements cancel out.
int Mouse_wheel_x = 0, Mouse_wheel_y = 0;
// Notches since the last mouse_reset_deltas; unlike the pending counts, reading the wheel as a
// button leaves these alone.
int Mouse_wheel_dx = 0, Mouse_wheel_dy = 0;

int Mouse_sensitivity = 4;
bool Use_mouse_to_fly = false;

const std::shared_ptr<scripting::Hook<>> OnMouseWheelHook = scripting::Hook<>::Factory(
	"On Mouse Wheel",
	"Called when the mouse wheel is moved in any direction.",
	{{"MouseWheelY", "number", "Positive if moved up, negative if moved down."},
	 {"MouseWheelX", "number", "Positive if moved right, negative if moved left."}});

namespace {

// The default repeats the initial value of Mouse_sensitivity, so the two should change together.
const auto Mouse_sensitivity_option =
	options::OptionBuilder<int>("Input.MouseSensitivity", options::LocalizedText{"Sensitivity", 1374},
	                            options::LocalizedText{"The sensitivity of the mouse input", 1747})
		.category({"Input", 1827})
		.level(options::ExpertLevel::Beginner)
		.range(0, 9)
		.default_val(4)
		.importance(0)
		.flags({options::OptionFlags::RetailBuiltinOption})
		.bind_to(&Mouse_sensitivity)
		.finish();

const auto Use_mouse_option =
	options::OptionBuilder<bool>("Input.UseMouse", options::LocalizedText{"Mouse", 1373},
	                             options::LocalizedText{"Whether or not to use the mouse for flying", 1765})
		.category({"Input", 1827})
		.level(options::ExpertLevel::Beginner)
		.default_val(false)
		.importance(1)
		.flags({options::OptionFlags::RetailBuiltinOption})
		.display(mouse_mode_display)
		.bind_to(&Use_mouse_to_fly)
		.finish();

int mouse_inited = 0;
// Exists only between mouse_init and mouse_close, so functions test mouse_inited before they take
// it.
SDL_mutex* mouse_lock = nullptr;
bool mouse_listeners_registered = false;

class MouseLockGuard {
  public:
	MouseLockGuard() { SDL_LockMutex(mouse_lock); }
	~MouseLockGuard() { SDL_UnlockMutex(mouse_lock); }
	MouseLockGuard(const MouseLockGuard&) = delete;
	MouseLockGuard& operator=(const MouseLockGuard&) = delete;
};

// Ties a button's bit in mouse_flags to its two counters, so that counting code can loop or search
// instead of switching on the button.
struct button_counts {
	int bit;
	int* pressed;
	int* up;
};
const button_counts Buttons[MOUSE_NUM_BUTTONS] = {
	{MOUSE_LEFT_BUTTON, &mouse_left_pressed, &mouse_left_up},
	{MOUSE_RIGHT_BUTTON, &mouse_right_pressed, &mouse_right_up},
	{MOUSE_MIDDLE_BUTTON, &mouse_middle_pressed, &mouse_middle_up},
	{MOUSE_X1_BUTTON, &mouse_x1_pressed, &mouse_x1_up},
	{MOUSE_X2_BUTTON, &mouse_x2_pressed, &mouse_x2_up},
};

// Matches one exact bit: a combined mask such as 0x3, or a wheel bit, gives null.
const button_counts* button_of(int bit)
{
	for (const auto& b : Buttons) {
		if (b.bit == bit) {
			return &b;
		}
	}
	return nullptr;
}

// Translates SDL's button number to this module's bit. Events of other windows return false; an
// unknown button is logged and still returns true.
bool mouse_key_event_handler(const SDL_Event& e)
{
	if (!os::events::isWindowEvent(e, os::getSDLMainWindow())) {
		return false;
	}
	int bit = 0;
	switch (e.button.button) {
	case SDL_BUTTON_LEFT:
		bit = MOUSE_LEFT_BUTTON;
		break;
	case SDL_BUTTON_RIGHT:
		bit = MOUSE_RIGHT_BUTTON;
		break;
	case SDL_BUTTON_MIDDLE:
		bit = MOUSE_MIDDLE_BUTTON;
		break;
	case SDL_BUTTON_X1:
		bit = MOUSE_X1_BUTTON;
		break;
	case SDL_BUTTON_X2:
		bit = MOUSE_X2_BUTTON;
		break;
	default:
		mprintf(("Unknown SDL button %i\n", static_cast<int>(e.button.button)));
		return true;
	}
	mouse_mark_button(static_cast<unsigned int>(bit), e.button.state == SDL_PRESSED ? 1 : 0);
	return true;
}

bool mouse_motion_event_handler(const SDL_Event& e)
{
	if (!os::events::isWindowEvent(e, os::getSDLMainWindow())) {
		return false;
	}
	float x = static_cast<float>(e.motion.x);
	float y = static_cast<float>(e.motion.y);
	float dx = static_cast<float>(e.motion.xrel);
	float dy = static_cast<float>(e.motion.yrel);
	gr_window_to_render_pos(x, y);
	gr_window_to_render_pos(dx, dy);
	mouse_event(x, y, dx, dy);
	return true;
}

bool mouse_wheel_event_handler(const SDL_Event& e)
{
	if (!os::events::isWindowEvent(e, os::getSDLMainWindow())) {
		return false;
	}
	mousewheel_motion(e.wheel.preciseX, e.wheel.preciseY, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
	return true;
}

// Decides which controller id stands for the mouse: CID_JOY0 while flying by mouse, CID_MOUSE
// otherwise. Axis bindings are refused because their button number does not name a button.
bool bind_reads_mouse(const CC_bind& bind)
{
	const CID wanted = Use_mouse_to_fly ? CID_JOY0 : CID_MOUSE;
	return bind.get_cid() == wanted && (bind.get_flags() & CCF_AXIS) == 0;
}

} // namespace

bool mouse_is_inited()
{
	return mouse_inited != 0;
}

// A second call does nothing until mouse_close has run. The pointer starts at the screen centre,
// which holds until the first motion event.
void mouse_init()
{
	if (mouse_inited) {
		return;
	}
	mouse_inited = 1;
	mouse_lock = SDL_CreateMutex();

	{
		MouseLockGuard guard;
		mouse_flags = 0;
		Mouse_x = gr_screen.max_w / 2;
		Mouse_y = gr_screen.max_h / 2;
		Mouse_wheel_x = 0;
		Mouse_wheel_y = 0;
		SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_ENABLE);
		SDL_EventState(SDL_MOUSEBUTTONUP, SDL_ENABLE);
		SDL_EventState(SDL_MOUSEWHEEL, SDL_ENABLE);
	}

	// The OS layer keeps listeners across a close; register them once.
	if (!mouse_listeners_registered) {
		mouse_listeners_registered = true;
		os::events::addEventListener(os::events::EVENT_MOUSE_BUTTON_DOWN, 0, mouse_key_event_handler);
		os::events::addEventListener(os::events::EVENT_MOUSE_BUTTON_UP, 0, mouse_key_event_handler);
		os::events::addEventListener(os::events::EVENT_MOUSE_MOTION, 0, mouse_motion_event_handler);
		os::events::addEventListener(os::events::EVENT_MOUSE_WHEEL, 0, mouse_wheel_event_handler);
		// Harmless if the game has already closed the mouse, since mouse_close returns early when
		// mouse_inited is 0.
		std::atexit(mouse_close);
	}
}

void mouse_close()
{
	if (!mouse_inited) {
		return;
	}
	// Cleared before the mutex goes, because the listeners stay registered and mouse_mark_button
	// relies on this flag to ignore later events.
	mouse_inited = 0;
	SDL_DestroyMutex(mouse_lock);
	mouse_lock = nullptr;
}

// Forgets motion, unread wheel notches, press counts and held buttons. A button physically held
// during the flush reads as up until it is pressed again, and its release is not counted because
// its bit is already clear.
void mouse_flush()
{
	if (!mouse_inited) {
		return;
	}
	mouse_reset_deltas();
	Mouse_dx = Mouse_dy = Mouse_dz = 0;
	Mouse_wheel_x = Mouse_wheel_y = 0;
	MouseLockGuard guard;
	for (const auto& b : Buttons) {
		*b.pressed = 0;
	}
	mouse_flags = 0;
}

void mouse_reset_deltas()
{
	Mouse_dx = Mouse_dy = Mouse_dz = 0;
	Mouse_wheel_dx = Mouse_wheel_dy = 0;
}

// Reports motion summed since the last reset without clearing it, so several callers can read the
// same values. Null pointers are skipped.
void mouse_get_delta(int* dx, int* dy, int* dz)
{
	if (dx) {
		*dx = Mouse_dx;
	}
	if (dy) {
		*dy = Mouse_dy;
	}
	if (dz) {
		*dz = Mouse_dz;
	}
}

void mouse_get_wheel_delta(int* dx, int* dy)
{
	if (dx) {
		*dx = Mouse_wheel_dx;
	}
	if (dy) {
		*dy = Mouse_wheel_dy;
	}
}

int mouse_get_pos(int* x, int* y)
{
	if (!mouse_inited) {
		if (x) {
			*x = 0;
		}
		if (y) {
			*y = 0;
		}
		return 0;
	}
	const int flags = mouse_flags;
	// The clamp is written back to the globals, not just to the results. At a width of 1024, an x
	// of 1030 becomes 1023.
	Mouse_x = std::max(0, std::min(Mouse_x, gr_screen.max_w - 1));
	Mouse_y = std::max(0, std::min(Mouse_y, gr_screen.max_h - 1));
	if (x) {
		*x = Mouse_x;
	}
	if (y) {
		*y = Mouse_y;
	}
	return flags;
}

int mouse_get_pos_unscaled(int* x, int* y)
{
	const int flags = mouse_get_pos(x, y);
	gr_unsize_screen_pos(x, y, nullptr, nullptr, GR_RESIZE_MENU);
	return flags;
}

// Asks SDL for the pointer directly instead of using the event-driven Mouse_x and Mouse_y. The
// result is in render pixels and is not clamped to the screen.
void mouse_get_real_pos(int* x, int* y)
{
	int wx = 0;
	int wy = 0;
	SDL_GetMouseState(&wx, &wy);
	float fx = static_cast<float>(wx);
	float fy = static_cast<float>(wy);
	gr_window_to_render_pos(fx, fy);
	if (x) {
		*x = static_cast<int>(fx);
	}
	if (y) {
		*y = static_cast<int>(fy);
	}
}

// Takes render pixels and converts them to window pixels for SDL. Nothing happens while the game
// is in the background, so the pointer is not pulled away from another application.
void mouse_force_pos(float x, float y)
{
	if (!os_foreground()) {
		return;
	}
	gr_render_to_window_pos(x, y);
	SDL_WarpMouseInWindow(os::getSDLMainWindow(), static_cast<int>(x), static_cast<int>(y));
}

void mouse_set_pos(int x, int y)
{
	mouse_force_pos(static_cast<float>(x), static_cast<float>(y));
}

int mouse_down(int btn, bool must_be_wheel)
{
	if (!mouse_inited || btn < 1 || btn > 256) {
		return 0;
	}
	// Bits below 32 are the five real buttons, so a caller that wants only the wheel gets 0 for
	// them.
	if (must_be_wheel && btn < 32) {
		return 0;
	}
	MouseLockGuard guard;
	if ((mouse_flags & btn) == 0) {
		return 0;
	}
	if (btn >= 32) {
		// Reading uses up a notch: after two notches up, two calls with MOUSE_WHEEL_UP return 1
		// and the third returns 0. The lock is already held here, and mousewheel_decay does not
		// take it.
		mousewheel_decay(btn);
	}
	return 1;
}

// The binding stores a button index, not a mask: 0 to 4 are buttons and 5 to 8 wheel directions,
// so index 5 becomes 0x20.
int mouse_down(const CC_bind& bind, bool must_be_wheel)
{
	if (!bind_reads_mouse(bind) || bind.get_btn() < 0 || bind.get_btn() >= 9) {
		return 0;
	}
	return mouse_down(1 << bind.get_btn(), must_be_wheel);
}

// Takes exactly one button bit and returns its presses since the last reset. Pass 0 for
// reset_count to peek without clearing.
int mouse_down_count(int n, int reset_count)
{
	if (!mouse_inited || n < 1 || n > 16) {
		return 0;
	}
	MouseLockGuard guard;
	const auto* b = button_of(n);
	if (b == nullptr) {
		return 0;
	}
	const int count = *b->pressed;
	if (reset_count) {
		*b->pressed = 0;
	}
	return count;
}

int mouse_down_count(const CC_bind& bind, int reset_count)
{
	// Wheel directions (5 to 8) pass this test but count nothing.
	if (!bind_reads_mouse(bind) || bind.get_btn() < 0 || bind.get_btn() >= 10) {
		return 0;
	}
	return mouse_down_count(1 << bind.get_btn(), reset_count);
}

// Unlike mouse_down_count, this clears the count on each read, so a release is reported to one
// caller only.
int mouse_up_count(int n)
{
	if (!mouse_inited || n < 1 || n > 16) {
		return 0;
	}
	MouseLockGuard guard;
	const auto* b = button_of(n);
	if (b == nullptr) {
		Assert(0);
		return 0;
	}
	const int count = *b->up;
	*b->up = 0;
	return count;
}

int mouse_up_count(const CC_bind& bind)
{
	if (bind.get_cid() != CID_MOUSE || bind.get_btn() < 0 || bind.get_btn() >= 16) {
		return 0;
	}
	return mouse_up_count(1 << bind.get_btn());
}

// Compares the old bit with the new state and counts only real changes, so a repeated press of a
// held button adds nothing. The counters must be updated before mouse_flags, which holds the old
// state.
void mouse_mark_button(unsigned int flags, int set)
{
	if (!mouse_inited) {
		return;
	}
	{
		MouseLockGuard guard;
		for (const auto& b : Buttons) {
			if ((flags & static_cast<unsigned int>(b.bit)) == 0) {
				continue;
			}
			const bool down = (mouse_flags & b.bit) != 0;
			if (down && !set) {
				++*b.up;
			} else if (!down && set) {
				++*b.pressed;
			}
		}
		if (set) {
			mouse_flags |= static_cast<int>(flags);
		} else {
			mouse_flags &= ~static_cast<int>(flags);
		}
	}

	// The inner block has released the lock by now, so scripts do not run while holding it. The
	// variable is removed again after the hooks.
	Script_system.SetHookVar("MouseButton", 'i', static_cast<int>(flags));
	if (scripting::hooks::OnMousePressed->isActive() || scripting::hooks::OnMouseReleased->isActive()) {
		if (set) {
			scripting::hooks::OnMousePressed->run();
		} else {
			scripting::hooks::OnMouseReleased->run();
		}
	}
	Script_system.RemHookVar("MouseButton");
}

// The position is replaced, while motion is added, so several events in one frame sum up. Values
// are truncated to whole pixels.
void mouse_event(float x, float y, float dx, float dy)
{
	Mouse_x = static_cast<int>(x);
	Mouse_y = static_cast<int>(y);
	Mouse_dx += static_cast<int>(dx);
	Mouse_dy += static_cast<int>(dy);
	if ((Mouse_dx != 0 || Mouse_dy != 0) && scripting::hooks::OnMouseMoved->isActive()) {
		scripting::hooks::OnMouseMoved->run();
	}
}

void mousewheel_motion(float x, float y, bool reversed)
{
	if (reversed) {
		x = -x;
		y = -y;
	}
	// Fractions are dropped, so a movement of 1.75 counts as one notch.
	const int notches_x = static_cast<int>(x);
	const int notches_y = static_cast<int>(y);
	Mouse_wheel_x += notches_x;
	Mouse_wheel_dx += notches_x;
	Mouse_wheel_y += notches_y;
	Mouse_wheel_dy += notches_y;

	// All wheel bits are rebuilt from the pending totals, so opposite directions are never set
	// together. With 2 notches up pending, a movement of -3 leaves -1 and only MOUSE_WHEEL_DOWN.
	mouse_flags &= ~(MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN | MOUSE_WHEEL_LEFT | MOUSE_WHEEL_RIGHT);
	if (Mouse_wheel_y > 0) {
		mouse_flags |= MOUSE_WHEEL_UP;
	} else if (Mouse_wheel_y < 0) {
		mouse_flags |= MOUSE_WHEEL_DOWN;
	}
	if (Mouse_wheel_x > 0) {
		mouse_flags |= MOUSE_WHEEL_RIGHT;
	} else if (Mouse_wheel_x < 0) {
		mouse_flags |= MOUSE_WHEEL_LEFT;
	}

	OnMouseWheelHook->run(scripting::hook_param_list(scripting::hook_param("MouseWheelY", 'i', notches_y),
	                                                 scripting::hook_param("MouseWheelX", 'i', notches_x)));
}

// Moves the pending count one notch towards zero and clears the axis bits once it gets there. The
// direction in btn must be pending, as mouse_down checks first; otherwise the count would move
// away from zero.
void mousewheel_decay(int btn)
{
	if (btn & MOUSE_WHEEL_UP) {
		--Mouse_wheel_y;
	}
	if (btn & MOUSE_WHEEL_DOWN) {
		++Mouse_wheel_y;
	}
	if (btn & MOUSE_WHEEL_RIGHT) {
		--Mouse_wheel_x;
	}
	if (btn & MOUSE_WHEEL_LEFT) {
		++Mouse_wheel_x;
	}
	if (Mouse_wheel_y == 0) {
		mouse_flags &= ~(MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN);
	}
	if (Mouse_wheel_x == 0) {
		mouse_flags &= ~(MOUSE_WHEEL_LEFT | MOUSE_WHEEL_RIGHT);
	}
}

TQX_string mouse_mode_display(bool use_mouse_to_fly)
{
	// Localised texts 1699 and 1373 once the string tables land.
	return use_mouse_to_fly ? "Joy-0" : "Mouse";
}

int bit_distance(short x)
{
	if (x == 0) {
		return -1;
	}
	// Unsigned, so the sign bit is tested like the others: 12 gives 2 and -32768 gives 15.
	const auto bits = static_cast<unsigned short>(x);
	for (int i = 0; i < 16; ++i) {
		if (bits & (1u << i)) {
			return i;
		}
	}
	return -1;
}
