#pragma once

#include <cstdio>

#include "globalincs/pstypes.h"

// The game shell: start function, start-up and shutdown, the main loop and the state handlers.

extern int Quim_running;

// The player's time compression, 16.16 fixed point (65536 is 1.0); the timer adopts changes.
extern fix Game_time_compression;

// The engine's version text, as logged and shown in the usage listing.
const char* vantor2_version_string();

int game_main(int argc, char** argv);
void game_init();
void game_shutdown();
const char* get_exe_name(const char* argv0);
const char* get_cpu_type();

// Runs the main loop until the game-state machine reaches the quit state.
void game_main_loop();

// The state machine's handlers.
void game_process_event(int current_state, int event);
void game_leave_state(int old_state, int new_state);
void game_enter_state(int old_state, int new_state);
void game_do_state(int state);

void game_pause();
void game_unpause();

extern int Select_default_ship;
extern float Start_time;

// ---------------------------------------------------------------------------------------------
// Frame timing, time compression and mission time. Times accumulate in 16.16 fixed point and are
// mirrored as float seconds once per frame.

#include "io/timer.h"

extern fix Desired_time_compression;
extern fix Time_compression_change_rate;
extern bool Time_compression_locked;
extern float flFrametime;     // game time of this frame in seconds, after compression
extern float flRealframetime; // real time of this frame in seconds, after capping and clamping
extern fix FrametimeOverall;
extern fix Last_time;       // frame clock at the previous measurement; 0 before the first
extern fix Last_delta_time; // frame time already used when game time was stopped
extern TIMESTAMP Last_frame_timestamp;
extern int Framerate_cap; // 0 switches the cap off
// Set from level start until mission time passes the entry delay: flight frames then step a
// fixed quarter second without input or drawing.
extern bool Pre_player_entry;

void game_set_frametime(int state);
fix game_get_overall_frametime();
void game_update_missiontime();
void set_time_compression(float multiplier, float change_time = 0.0f);
void change_time_compression(float multiplier);
void lock_time_compression(bool is_locked);
void game_time_level_init();
void game_time_level_close();

// A stop made by the game is lifted only by the game, never by a focus change.
void game_stop_time(bool by_os_focus = false);
void game_start_time(bool by_os_focus = false);
bool game_time_is_stopped();

// ---------------------------------------------------------------------------------------------
// The flight frame and the order in which it steps the simulation.

extern int dogfight_blown;
extern float Timing_total, Timing_clear, Timing_render2, Timing_render3, Timing_flip; // milliseconds
extern int Framerate_delay;  // extra busy wait at the start of every flight frame, ms
extern fix Entry_delay_time; // mission time after which the player enters

void game_frame(bool paused);
void game_simulation_frame();
void game_do_training_checks();
void player_repair_frame(float frametime);
void game_maybe_do_dead_popup(float frametime);
void game_do_networking();
void game_training_pause_do();
// The render frame; the out-values receive the start and end clock readings of its phases. The
// offsets and the field of view are those of a head-mounted eye, null otherwise.
#include "render/3d.h"
void game_do_full_frame(fix* clear_time2, fix* render2_time1, fix* render2_time2, fix* render3_time1,
                        fix* render3_time2, fix* flip_time1, fix* flip_time2, const vec3d* offset = nullptr,
                        const matrix* rot_offset = nullptr, const fov* fov_override = nullptr);
void game_show_standalone_framerate();
// The render frame of a head-mounted display: once per eye, with the same random numbers and the
// same starting lights for both.
void game_render_stereo_frame(fix* clear_time2, fix* render2_time1, fix* render2_time2, fix* render3_time1,
                              fix* render3_time2, fix* flip_time1, fix* flip_time2);

// ---------------------------------------------------------------------------------------------
// Per-state frame dispatch, the work common to all states and the keyboard poll.

extern int Game_do_state_should_skip;
extern UI_TIMESTAMP Last_frame_ui_timestamp;

void game_do_state_common(int state, int no_networking = 0);
void game_do_frame(bool set_frametime);
void multi_maybe_do_frame();
void game_flush();
int game_poll();
int game_check_key();
bool pause_if_unfocused();
bool game_actually_playing();

// ---------------------------------------------------------------------------------------------
// Mission start, the loading screen and level close.

extern char Game_current_mission_filename[32];
extern int Game_loading_callback_inited;

bool going_to_briefing_state(int new_state);
bool going_to_menu_state(int new_state);
bool game_start_mission();
void game_level_init();
void game_post_level_init();
void vantor_mission_load_stuff();
void level_page_in();
void game_loading_callback_init();
void game_loading_callback(int count);
void game_loading_callback_close();
// The highest frame of the loading animation shown in this load, -1 before the first or without one.
int game_loading_callback_frame();
void game_level_close();
void vantor_stop_mission();
void game_stop_looped_sounds();
void game_maybe_update_sound_environment();

// ---------------------------------------------------------------------------------------------
// Input upkeep of the keyboard poll and the single-step debug mode.

extern int Joymouse_button_status; // joystick button 0 as last seen by the joystick-as-mouse mode
extern int Use_joy_mouse;
extern int game_single_step;
extern int last_single_step;

// ---------------------------------------------------------------------------------------------
// Time text and the stock missions.

// Writes "h:mm:ss", or "m:ss" under an hour; time_str needs room for 16 characters.
void game_format_time(fix m_time, char* time_str);

#define MAX_BUILTIN_MISSIONS 100
struct vt_builtin_mission {
	char filename[32];
	int flags;
	char cd_volume[32];
};
// The stock missions and campaigns, telling them from user-made ones; empty until stock data ships.
extern vt_builtin_mission Game_builtin_mission_list[MAX_BUILTIN_MISSIONS];
extern int Game_builtin_mission_count;
// The first record whose file name matches without regard to case, or null.
vt_builtin_mission* game_find_builtin_mission(const char* filename);

// Developer switches of the shell, flipped by its console commands.

extern int Show_framerate;
extern int Show_player_pos;
extern int Show_cpu;
extern int Show_mem;
extern int Show_shield_mesh;
extern int Show_area_effect;
extern int Show_net_stats;
extern int Interface_framerate;
extern int Use_palette_flash;
extern float sn_glare_scale;
extern int game_zbuffer;
extern int View_percent; // share of the 3D view drawn, 5 to 100
extern int Game_subspace_effect;
extern int Time_models; // runs the model timing test at the next mission start
extern int Use_low_mem;
extern int Use_fullscreen_at_startup;

// ---------------------------------------------------------------------------------------------
// The shell's in-game options and the variables they feed.

#include <memory>

#include "options/Option.h"

#define MIN_FRAMERATE_CAP 15
#define MAX_FRAMERATE_CAP 120

extern int Game_skill_level;
extern int Default_skill_level;
extern bool Screenshake_enabled;
extern bool Allow_unfocused_pause;
extern bool show_fps_default;

extern const std::shared_ptr<const options::Option<int>> GameSkillOption;
extern const std::shared_ptr<const options::Option<bool>> ScreenShakeOption;
extern const std::shared_ptr<const options::Option<bool>> UnfocusedPauseOption;
extern const std::shared_ptr<const options::Option<bool>> ShowFpsOption;
extern const std::shared_ptr<const options::Option<int>> FramerateCapOption;

TQX_string skill_level_display(int level);
TQX_string unfocused_pause_display(bool value);
void parse_skill_func();
void parse_screenshake_func();
void parse_unfocused_pause_func();
void parse_show_fps_func();

#include "tracing/Monitor.h"

extern tracing::Monitor<int> mon_NumPolysDrawn;
extern tracing::Monitor<int> mon_NumPolys;
extern tracing::Monitor<int> mon_NumVerts;
extern tracing::Monitor<int> mon_BmpUsed;
extern tracing::Monitor<int> mon_BmpNew;

// ---------------------------------------------------------------------------------------------
// Frame-rate and debug overlays, drawn after the HUD.

#define FRAMERATE_RING_SIZE 16

extern float Framerate;
extern float frametimes[FRAMERATE_RING_SIZE];
extern float frametotal;
extern int frame_int; // next ring slot; -1 until the ring is first cleared

// The last flip's transfer rate ("%d MB/s") for the statistics block.
extern char transfer_text[128];
// Collision pairs checked since the statistics block was last drawn.
extern int Num_pairs_checked;

void game_get_framerate();
void game_show_framerate();
void game_show_time_left();

// The event debug screen: every mission event and its formula with current values.
#define MAX_EVENT_DEBUG_ENTRIES 5000
extern int Event_debug_index[MAX_EVENT_DEBUG_ENTRIES];
extern int ED_count;
void game_event_debug_init();
void game_add_event_debug_index(int n, int indent);
void game_add_event_debug_sexp(int n, int indent);
TQX_string game_event_debug_line(int entry);
// The frame of GS_STATE_EVENT_DEBUG; the scroll offset stays between frames.
void game_show_event_debug(float frametime);
int game_event_debug_scroll();

// ---------------------------------------------------------------------------------------------
// Screen flash, view shake and fade shading: other subsystems call the entry points, the render
// frame applies the results.

struct big_expl_flash_info {
	float max_flash_intensity = 0.0f; // 0..1
	float cur_flash_intensity = 0.0f;
	TIMESTAMP flash_start;
};

struct shader;

extern float Game_flash_red, Game_flash_green, Game_flash_blue; // each in -1..1
extern big_expl_flash_info Big_expl_flash;
extern float Sun_spot;
extern TIMESTAMP Game_shudder_time;
extern int Game_shudder_total;
extern float Game_shudder_intensity;
extern bool Game_shudder_perpetual;
extern bool Game_shudder_everywhere;
extern shader Viewer_shader;
extern int Fade_type; // 0 none, 1 fade in, 2 fade out
extern TIMESTAMP Fade_start_timestamp, Fade_end_timestamp;

void game_flash(float r, float g, float b);
void game_flash_reset();
void big_explosion_flash(float flash);
void game_flash_diminish(float frametime);
void game_flash_draw();
void game_shudder_apply(int time, float intensity, bool perpetual = false, bool everywhere = false);
void game_whack_apply(float x, float y);
bool is_screenshake_enabled();
float get_shake(float intensity, int decay_time, int max_decay_time);
void game_shade_frame(float frametime);
void game_reset_shade_frame();

#include "math/vecmat.h"

// Sun glare: the starfield sets Sun_drew when it drew a sun this frame.
extern int Sun_drew;
extern float Supernova_last_glare;
void game_sunspot_process(float frametime);
void apply_view_shake(matrix* eye_orient);

// Cutscene bars: bit 0 of Cutscene_bar_flags shows them, bit 15 makes the change gradual.
#define CUB_NONE 0
#define CUB_CUTSCENE (1 << 0)
#define CUB_GRADUAL (1 << 15)
// Advances a gradual change by frametime and gives the height of each bar (0: no bars).
int bars_advance(float frametime);
void bars_do_frame(float frametime);
void game_reset_view_clip();
// The dead view's letterbox: a quarter of the screen height top and bottom.
int dead_view_letterbox_yborder();
void set_dead_view_letterbox_clip();

// ---------------------------------------------------------------------------------------------
// Start-up: the initialisation sequence and its helpers.

extern int Game_ships_tbl_valid;   // 1 when "ships.tbl" has a known checksum
extern int Game_weapons_tbl_valid; // 1 when "weapons.tbl" has a known checksum
extern bool Scripting_game_init_run;

// The built-in language whose first font has the checksum found, or -1.
int detect_lang();
void verify_ships_tbl();
void verify_weapons_tbl();
// Whether this run's tables differ from the released ones, as the multiplayer code reports it.
bool game_hacked_data();

// The title screen, shown from the font start-up until the splash hooks have run.
void game_title_screen_display();
void game_title_screen_close();
// One frame of the title screen at the opacity (clamped to 0..1), flipped.
void game_title_screen_draw(float alpha);
// Developer dump of every model's information (-qmfspew).
void game_spew_qmf_info();

// Mission start details: seconds taken by level init and by the post-load step, the mission's
// sound environment and the looping subspace ambience.
#include "sound/sound.h"

extern float load_gl_init;
extern float load_post_level_init;
extern sound_env Game_sound_env;
extern sound_env Game_default_sound_env;
extern sound_handle Subspace_ambient_left_channel;
extern sound_handle Subspace_ambient_right_channel;
void game_assign_sound_environment();
void game_start_subspace_ambient_sound();
void game_stop_subspace_ambient_sound();
// ---------------------------------------------------------------------------------------------
// The render frame: camera placement, the 3D scene, the HUD, the view clip and the flip.

#include "camera/camera.h"

class object;

extern camid Main_camera;
extern vec3d Dead_camera_pos;
extern vec3d Original_vec_to_deader;
extern vec3d Dead_player_last_vel;
extern object* Last_view_target;
extern int Show_viewing_from_self;
extern int Scripting_didnt_draw_hud;
extern char transfer_text[128];
extern UI_TIMESTAMP Player_died_popup_wait;

camid game_render_frame_setup();
void game_render_frame(camid cid, const vec3d* offset = nullptr, const matrix* rot_offset = nullptr,
                       const fov* fov_override = nullptr);
void game_render_hud(camid cid);
void game_render_post_frame();
void clip_frame_view();
void game_set_view_clip(float frametime);
int dead_view_letterbox_yborder();
void set_dead_view_letterbox_clip();
void game_flip_page_and_time_it();
void say_view_target();

// Screen effects and overlays the render frame applies.
void apply_view_shake(matrix* eye_orient);
void game_sunspot_process(float frametime);
void bars_do_frame(float frametime);
void game_show_eye_pos(camid cid);
void game_show_time_left();
void game_tst_frame_pre();
void game_tst_frame();
// Frame-rate test of every ship class's model, written to "ShipTimings.txt" and "ShipTextures.txt"
// in the current folder; ends the program with exit code 1.
void Do_model_timings_test();
// Times one model for the test above, adding to its counts of too-big textures and of models that
// have them.
void Time_model(int modelnum, FILE* timings, FILE* textures, int* too_big, int* needing_splitting);

// The hidden slide-in picture: tst is 0 idle, 3 a kill to check, 2 start a picture, 1 running.
#include <ctime>
struct ship;
extern int tst;
extern int tst_big;
extern vec3d tst_pos;
extern time_t tst_time;
extern int tst_bitmap;
extern float tst_x, tst_y;
extern float tst_offset, tst_offset_total;
extern int tst_mode; // 0 sliding in, 1 holding, 2 sliding out
extern TIMESTAMP tst_stamp;
void game_tst_mark(const object* objp, const ship* shipp);

// The sound timing test: 1 starts it at the next 3D frame.
extern int Test_begin;
void do_timing_test(float frametime);
// ---------------------------------------------------------------------------------------------
// Values of the state handlers and the event handler.

extern int Main_hall_netgame_started; // the command-line network start has been acted on

// The player's warp-out sequence.
extern int Warpout_forced; // the sequence cannot be called off
extern sound_handle Warpout_sound;
extern float Warpout_time;
