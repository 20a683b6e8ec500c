#pragma once

// Electromagnetic pulses: dead missiles, disrupted capital-ship turrets, and a fading intensity on
// smaller ships and on the player, whose HUD and targeting suffer while it lasts.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#define NUM_TEXT_STAMPS 36
#define EG_NULL -1
// Pulse intensities are on this scale; stored intensities are fractions of it.
#define EMP_INTENSITY_SCALE 500.0f
// The longest fade, in seconds.
#define EMP_MAX_TIME 29.9f

struct ship;
class object;

struct wacky_text {
	char str[256] = {};
	int stamp = -1;
};

extern float Emp_intensity;
extern float Emp_decr;
extern int Emp_wacky_target_timestamp;
extern wacky_text Emp_wacky_text[NUM_TEXT_STAMPS];

void emp_level_init();
void emp_apply(const vec3d* pos, float inner_radius, float outer_radius, float emp_intensity, float emp_time,
               bool use_emp_time_for_capship_turrets);
void emp_start_ship(object* ship_objp, float intensity, float time);
void emp_start_local(float intensity, float time, const char* text = "");
// An EMP the server reports for a ship (null: the player); false when the values are out of range.
bool emp_received(object* ship_objp, float intensity, float time, bool from_server);
void emp_process_ship(ship* shipp);
void emp_process_local();
void emp_stop_local();
bool emp_active_local();
float emp_current_intensity();
bool emp_should_blit_gauge();
void emp_maybe_reformat_text(char* text, int max_len, int gauge_id);
void emp_hud_jitter(int* x, int* y);
void emp_randomize_chars(char* str);
// Milliseconds a garbled text or random target holds at the player's intensity: never an
// inverted range.
int emp_random_hold_ms();
