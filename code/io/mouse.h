#pragma once

// Mouse input: the windowing library's mouse events of the main window as the pointer position in
// render pixels, per-frame motion, five buttons with press and release counts, and wheel notches
// that read as four extra buttons, one notch at a time.

#include "globalincs/pstypes.h"
#include "scripting/hook_api.h"

#include <memory>

class CC_bind;

#define MOUSE_LEFT_BUTTON 0x1
#define MOUSE_RIGHT_BUTTON 0x2
#define MOUSE_MIDDLE_BUTTON 0x4
#define MOUSE_X1_BUTTON 0x8
#define MOUSE_X2_BUTTON 0x10
#define MOUSE_WHEEL_UP 0x20
#define MOUSE_WHEEL_DOWN 0x40
#define MOUSE_WHEEL_LEFT 0x80
#define MOUSE_WHEEL_RIGHT 0x100

#define MOUSE_NUM_BUTTONS 5

extern int mouse_flags;
extern int mouse_left_pressed, mouse_right_pressed, mouse_middle_pressed, mouse_x1_pressed, mouse_x2_pressed;
extern int mouse_left_up, mouse_right_up, mouse_middle_up, mouse_x1_up, mouse_x2_up;
extern int Mouse_x, Mouse_y;
extern int Mouse_dx, Mouse_dy, Mouse_dz;
extern int Mouse_wheel_x, Mouse_wheel_y;
extern int Mouse_wheel_dx, Mouse_wheel_dy;

// Options: sensitivity 0 to 9 (reported to scripts, not applied here) and flying by mouse.
extern int Mouse_sensitivity;
extern bool Use_mouse_to_fly;

// "On Mouse Wheel", with the variables "MouseWheelY" and "MouseWheelX".
extern const std::shared_ptr<scripting::Hook<>> OnMouseWheelHook;

void mouse_init();
// Whether mouse_init has run and mouse_close has not.
bool mouse_is_inited();
void mouse_close();
void mouse_flush();
// Called once per frame by the page flip.
void mouse_reset_deltas();

void mouse_get_delta(int* dx = nullptr, int* dy = nullptr, int* dz = nullptr);
void mouse_get_wheel_delta(int* dx = nullptr, int* dy = nullptr);

// Clamped to the screen; the result is mouse_flags.
int mouse_get_pos(int* x, int* y);
int mouse_get_pos_unscaled(int* x, int* y);
void mouse_get_real_pos(int* x, int* y);
void mouse_force_pos(float x, float y);
void mouse_set_pos(int x, int y);

// 1 while any bit of btn is down; reading a pending wheel direction consumes one notch.
int mouse_down(int btn, bool must_be_wheel = false);
int mouse_down(const CC_bind& bind, bool must_be_wheel = false);
int mouse_down_count(int n, int reset_count = 1);
int mouse_down_count(const CC_bind& bind, int reset_count = 1);
int mouse_up_count(int n);
int mouse_up_count(const CC_bind& bind);

void mouse_mark_button(unsigned int flags, int set);
void mouse_event(float x, float y, float dx, float dy);
void mousewheel_motion(float x, float y, bool reversed);
void mousewheel_decay(int btn);

TQX_string mouse_mode_display(bool use_mouse_to_fly);

// Index of the lowest set bit of x, -1 when x is 0.
int bit_distance(short x);
