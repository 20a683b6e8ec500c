/*
 * Plays a movie full screen, from the checks that may refuse it to the clean-up afterwards. play
 * runs the script hook, blacks the screen and opens a Player; playback_loop then feeds it elapsed
 * time, draws and polls events until the Player reports the end or a skip key is released.
 * PlaybackState links these steps: init_state fills in the picture corners and subtitle style, and
 * the key listener clears its playing flag. The cursor status and frame cap changed for playback
 * are put back before play returns.
 */
#include "cutscene/movie.h"

#include <SDL.h>

#include "cmdline/cmdline.h"
#include "cutscene/cutscenes.h"
#include "cutscene/player.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/cursor.h"
#include "io/key.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "osapi/osapi.h"
#include "scripting/global_hooks.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"

bool Movie_active = false;

namespace {

constexpr int NETPLAYER_STATE_CUTSCENE = 31;

struct PlaybackState {
	bool playing = true;
	vec2d posTopLeft{};
	vec2d posBottomRight{};
	// At -1 display_video draws no subtitles.
	int subtitle_font = -1;
	color subtitle_color{};
};

// Finds the corners of a centred picture that fits the centre area and keeps the movie's shape. A
// 640x480 movie on a 1920x1080 area is limited by height, so scale is 1080 / 480 = 2.25 and the
// picture is 1440x1080.
void compute_positions(const cutscene::MovieProperties& props, PlaybackState* state)
{
	const float w = static_cast<float>(props.size.width);
	const float h = static_cast<float>(props.size.height);
	const float cw = static_cast<float>(gr_screen.center_w);
	const float ch = static_cast<float>(gr_screen.center_h);
	const float ox = static_cast<float>(gr_screen.center_offset_x);
	const float oy = static_cast<float>(gr_screen.center_offset_y);
	// An empty size would divide by zero below; the picture gets no area instead.
	if (w <= 0.0f || h <= 0.0f) {
		state->posTopLeft = {0.0f, 0.0f};
		state->posBottomRight = {0.0f, 0.0f};
		return;
	}
	const float scale = (cw / ch > w / h) ? ch / h : cw / w;
	// Unscaled case in whole pixels: 640x480 in 1920x1080 lies from (640, 300) to (1280, 780) with
	// no offset.
	if (Cmdline_noscalevid || scale == 1.0f) {
		const int iw = static_cast<int>(props.size.width);
		const int ih = static_cast<int>(props.size.height);
		const int left = (gr_screen.center_w - iw) / 2 + gr_screen.center_offset_x;
		const int top = (gr_screen.center_h - ih) / 2 + gr_screen.center_offset_y;
		state->posTopLeft = {static_cast<float>(left), static_cast<float>(top)};
		state->posBottomRight = {static_cast<float>(left + iw), static_cast<float>(top + ih)};
		return;
	}
	// These are in movie pixels, hence the division by scale, and are multiplied back below. The
	// added 0.5 shifts the picture by half a movie pixel: for 640x480 on 1920x1080 left is about
	// 107.17, or 241.125 on screen.
	const float left = (cw / 2.0f + ox) / scale - w / 2.0f + 0.5f;
	const float top = (ch / 2.0f + oy) / scale - h / 2.0f + 0.5f;
	state->posTopLeft = {left * scale, top * scale};
	state->posBottomRight = {(left + w) * scale, (top + h) * scale};
}

// Without a configured font, font 0 is used if there is one and the colour stays bright white, as
// the return comes before Movie_subtitle_rgba is read. An unknown font name leaves -1, which turns
// subtitles off.
void init_state(const cutscene::Player& player, PlaybackState* state)
{
	compute_positions(player.getMovieProperties(), state);
	state->subtitle_color = Color_bright_white;
	if (Movie_subtitle_font.empty()) {
		if (font::FontManager::numberOfFonts() > 0) {
			state->subtitle_font = 0;
		}
		return;
	}
	const int index = font::FontManager::getFontIndex(Movie_subtitle_font.c_str());
	if (index < 0) {
		Warning(LOCATION, "Failed to load subtitle font '%s'! Subtitles will be disabled.", Movie_subtitle_font.c_str());
	} else {
		state->subtitle_font = index;
	}
	// One component outside 0 to 255 rejects the whole colour.
	bool in_range = true;
	for (const int c : Movie_subtitle_rgba) {
		in_range = in_range && c >= 0 && c <= 255;
	}
	if (in_range) {
		gr_init_alphacolor(&state->subtitle_color, Movie_subtitle_rgba[0], Movie_subtitle_rgba[1],
		                   Movie_subtitle_rgba[2], Movie_subtitle_rgba[3], AC_TYPE_HUD);
	}
}

void draw_video_info(const cutscene::Player& player)
{
	const auto& props = player.getMovieProperties();
	const cutscene::PlayerState& st = player.getInternalState();
	gr_set_color_fast(&Color_white);
	font::set_font(0);
	int line_h = 10;
	if (font::get_current_font() != nullptr) {
		line_h = static_cast<int>(font::get_current_font()->getHeight());
	}
	char buf[128];
	int y = 200;
	snprintf(buf, sizeof(buf), "Movie FPS: %f", props.fps);
	gr_string(100, y, buf, GR_RESIZE_NONE);
	y += line_h;
	snprintf(buf, sizeof(buf), "Size: %dx%d", static_cast<int>(props.size.width), static_cast<int>(props.size.height));
	gr_string(100, y, buf, GR_RESIZE_NONE);

	y = gr_screen.max_h - 200;
	size_t audio = st.decoder != nullptr ? st.decoder->getAudioQueueSize() : 0;
	if (st.audioInited) {
		ALint queued = 0;
		alGetSourcei(st.audioSid, AL_BUFFERS_QUEUED, &queued);
		if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
			nprintf(("Sound", "OpenAL ERROR: \"%s\" in %s, line %i\n", alGetString(err), __FILE__, __LINE__));
		}
		// Chunks already handed to OpenAL are added to those still waiting in the decoder.
		audio += static_cast<size_t>(std::max(queued, 0));
	}
	snprintf(buf, sizeof(buf), "Audio Queue size: %zu", audio);
	gr_string(100, y, buf, GR_RESIZE_NONE);
	y += line_h;
	const size_t video = st.decoder != nullptr ? st.decoder->getVideoQueueSize() : 0;
	snprintf(buf, sizeof(buf), "Video Queue size: %zu", video);
	gr_string(100, y, buf, GR_RESIZE_NONE);
	y += 2 * line_h;
	// YUV420P takes 1.5 bytes per pixel, a full plane plus two quarter ones: 1920x1080 gives
	// 3110400 bytes a frame.
	const size_t frame_bytes = static_cast<size_t>(static_cast<double>(props.size.width * props.size.height) * 1.5);
	snprintf(buf, sizeof(buf), "Video buffer size: %zuB", frame_bytes * video);
	gr_string(100, y, buf, GR_RESIZE_NONE);
}

void display_video(cutscene::Player& player, const PlaybackState& state)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::CutsceneDrawVideoFrame);
	graphics::DebugScope scope("Display Video");
	gr_clear();
	player.draw(state.posTopLeft.x, state.posTopLeft.y, state.posBottomRight.x, state.posBottomRight.y, 1.0f);

	const TQX_string subtitle = player.getCurrentSubtitle();
	if (!subtitle.empty() && state.subtitle_font != -1) {
		gr_set_color_fast(&state.subtitle_color);
		font::set_font(state.subtitle_font);
		int tw = 0;
		int th = 0;
		gr_get_string_size(&tw, &th, subtitle.c_str());
		const int left = static_cast<int>(state.posTopLeft.x);
		const int right = static_cast<int>(state.posBottomRight.x);
		const int top = static_cast<int>(state.posTopLeft.y);
		const int bottom = static_cast<int>(state.posBottomRight.y);
		const int x = (left + right) / 2 - tw / 2;
		// The text's lower edge sits a tenth of the picture height above its bottom: for a picture
		// from 0 to 1080 and text 20 high, y is 952.
		const int y = bottom - static_cast<int>((bottom - top) * 0.1) - th;
		gr_string(x, y, subtitle.c_str(), GR_RESIZE_NONE);
	}
	if (Cmdline_show_video_info) {
		draw_video_info(player);
	}
	gr_flip(false);
}

bool is_skip_key(SDL_Keycode key)
{
	return key == SDLK_RETURN || key == SDLK_ESCAPE || key == SDLK_SPACE || key == SDLK_KP_ENTER;
}

bool local_net_player()
{
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr;
}

void process_events()
{
	if (auto* cursor = io::mouse::CursorManager::get()) {
		cursor->showCursor(false);
	}
	os_remove_deferred_cutscene_key_events();
	os_poll();
}

void playback_loop(cutscene::Player& player, PlaybackState& state)
{
	const float fps = player.getMovieProperties().fps > 0.0f ? player.getMovieProperties().fps : 30.0f;
	// Aims at four passes per movie frame, so 30 fps gives 8333 microseconds a pass.
	const uint64 sleep_target_us = static_cast<uint64>(1e6 / (fps * 4.0));

	// Captures state by reference, so the listener has to be removed before state goes away.
	const auto listener = os::events::addEventListener(os::events::EVENT_KEY_UP, -10, [&state](const SDL_Event& e) {
		if (!is_skip_key(e.key.keysym.sym)) {
			return false;
		}
		state.playing = false;
		return true;
	});
	const int saved_cap = Cmdline_NoFPSCap;
	Cmdline_NoFPSCap = 1;

	uint64 last = timer_get_microseconds();
	while (state.playing) {
		tracing::complete::ScopedCompleteEvent trace(tracing::CutsceneStep);
		const uint64 now = timer_get_microseconds();
		const uint64 passed = now - last;
		last = now;
		// Until enough is decoded nothing is drawn, but events and networking are still served.
		if (player.isPlaybackReady()) {
			// update stands first in the condition so that it runs on each ready pass; a cleared
			// playing flag is never set again.
			state.playing = player.update(passed) && state.playing;
			display_video(player, state);
		}
		process_events();
		game_set_frametime(-1);
		if (local_net_player() && (Net_player->flags & NETINFO_FLAG_DO_NETWORKING)) {
			multi_do_frame();
		}
		const uint64 spent = timer_get_microseconds() - now;
		if (spent < sleep_target_us) {
			// SDL_Delay takes whole milliseconds: 3000 of 8333 microseconds spent leaves a wait of
			// 5.
			SDL_Delay(static_cast<Uint32>((sleep_target_us - spent) / 1000));
		}
	}

	Cmdline_NoFPSCap = saved_cap;
	os::events::removeEventListener(listener);
	key_flush();
}

} // namespace

namespace movie {

// True means that playback was tried, false that it was refused: an empty name, a script override,
// movies switched off or a standalone server.
bool play(const char* name, bool via_tech_room)
{
	if (name == nullptr || name[0] == '\0') {
		return false;
	}
	using scripting::hooks::OnMovieAboutToPlay;
	if (OnMovieAboutToPlay->isActive()) {
		const auto params = scripting::hook_param_list(scripting::hook_param("Filename", 's', name),
		                                               scripting::hook_param("ViaTechRoom", 'b', via_tech_room));
		const bool overridden = OnMovieAboutToPlay->isOverride({}, params);
		OnMovieAboutToPlay->run(params);
		if (overridden) {
			return false;
		}
	}
	// Done before the checks below, so a campaign movie is marked viewable even when movies are
	// switched off.
	if (Game_mode & GM_CAMPAIGN_MODE) {
		cutscene_mark_viewable(name);
	}
	if (Cmdline_nomovies || (Game_mode & GM_STANDALONE_SERVER)) {
		return false;
	}
	if (local_net_player()) {
		Net_player->state = NETPLAYER_STATE_CUTSCENE;
	}

	auto* cursor = io::mouse::CursorManager::get();
	if (cursor != nullptr) {
		cursor->pushStatus();
		cursor->showCursor(false);
	}
	Movie_active = true;

	gr_reset_clip();
	gr_set_color(255, 255, 255);
	if (gr_screen.gf_set_clear_color) {
		gr_screen.gf_set_clear_color(0, 0, 0);
	}
	gr_init_color(&gr_screen.current_clear_color, 0, 0, 0);
	gr_zbuffer_set(GR_ZBUFF_NONE);
	// Alternating clears and flips blacks more than one buffer where the display swaps between
	// several.
	gr_clear();
	gr_flip(false);
	gr_clear();
	gr_flip(false);
	gr_clear();

	auto player = cutscene::Player::newPlayer(name);
	if (player) {
		PlaybackState state;
		init_state(*player, &state);
		playback_loop(*player, state);
		player->stopPlayback();
	} else {
		mprintf(("MOVIE ERROR: Found invalid movie! (%s)\n", name));
	}

	Movie_active = false;
	if (cursor != nullptr) {
		cursor->popStatus();
	}
	// The Player's destructor closes the decoder; its thread was already joined by stopPlayback.
	player.reset();
	// Playback was attempted: a sequence goes on to its next movie even when this one would not open.
	return true;
}

// Ends with the second play's result; false from the first is passed straight on.
bool play_two(const char* name1, const char* name2)
{
	const bool first = play(name1, false);
	if (!first) {
		return first;
	}
	return play(name2, false);
}

} // namespace movie
