// The "movie_player" script type.

#include "scripting/api/objs/movie_player.h"

#include "cutscene/player.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Lets a script query, step, draw and stop a cutscene player that the script value owns alone: the
// handle can be moved but not copied, so the player is destroyed with the handle that holds it.
// Each entry first fetches the handle and checks that it holds a player; without one it gives a
// fixed failure value or does nothing. A typical script waits for isPlaybackReady, then alternates
// update and drawMovie until update returns false, and finally calls stop.
movie_player_h::movie_player_h() = default;
movie_player_h::movie_player_h(std::unique_ptr<cutscene::Player>&& player) : _player(std::move(player)) {}
movie_player_h::movie_player_h(movie_player_h&& other) noexcept = default;
movie_player_h& movie_player_h::operator=(movie_player_h&& other) noexcept = default;
// The special members are defined here and not in the header because unique_ptr needs the complete
// Player type to delete it, and the header only declares that class.
movie_player_h::~movie_player_h() = default;

namespace {

// Reads the second upvalue of the running closure, which is true when a property is being
// assigned. It has a meaning only inside an entry that Lua itself has called.
bool setting(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

cutscene::Player* player_of(lua_State* L)
{
	movie_player_h* ph = nullptr;
	if (!ade_get_args(L, "o", get_l_MoviePlayer()->GetPtr(&ph)) || !ph->isValid()) {
		return nullptr;
	}
	return ph->player();
}

enum class movie_value { width, height, fps, duration };

// One body serves four properties. Which is fixed at compile time, so each instantiation is a
// separate function to register, and duration is the default case.
template <movie_value Which>
int movie_property(lua_State* L)
{
	cutscene::Player* p = player_of(L);
	if (p == nullptr) {
		// The failure value keeps the property's number type. It is returned before the assignment
		// check, so assigning through an empty handle gives -1 without the read-only message.
		return Which == movie_value::width || Which == movie_value::height ? ade_set_args(L, "i", -1)
		                                                                   : ade_set_args(L, "f", -1.0f);
	}
	if (setting(L)) {
		os::dialogs::LuaError(L, "Tried to modify read-only member!");
	}
	const cutscene::MovieProperties& props = p->getMovieProperties();
	switch (Which) {
	case movie_value::width:
		return ade_set_args(L, "i", static_cast<int>(props.size.width));
	case movie_value::height:
		return ade_set_args(L, "i", static_cast<int>(props.size.height));
	case movie_value::fps:
		return ade_set_args(L, "f", props.fps);
	default:
		return ade_set_args(L, "f", props.duration);
	}
}
const ade_virtvar l_MoviePlayer_Width("Width", movie_property<movie_value::width>, l_MoviePlayer, "number",
                                      "Determines the width in pixels of this movie <b>Read-only</b>", "number",
                                      "The width of the movie or -1 if handle is invalid");
const ade_virtvar l_MoviePlayer_Height("Height", movie_property<movie_value::height>, l_MoviePlayer, "number",
                                       "Determines the height in pixels of this movie <b>Read-only</b>", "number",
                                       "The height of the movie or -1 if handle is invalid");
const ade_virtvar l_MoviePlayer_FPS("FPS", movie_property<movie_value::fps>, l_MoviePlayer, "number",
                                    "Determines the frames per second of this movie <b>Read-only</b>", "number",
                                    "The FPS of the movie or -1 if handle is invalid");
const ade_virtvar l_MoviePlayer_Duration("Duration", movie_property<movie_value::duration>, l_MoviePlayer, "number",
                                         "Determines the duration in seconds of this movie <b>Read-only</b>",
                                         "number", "The duration of the movie or -1 if handle is invalid");

int movie_update(lua_State* L)
{
	movie_player_h* ph = nullptr;
	long step_ns = 0;
	if (!ade_get_args(L, "oo", get_l_MoviePlayer()->GetPtr(&ph), get_l_TimeSpan()->Get(&step_ns)) ||
	    !ph->isValid()) {
		// False also means that nothing is left to show, so a script loop driven by update ends on
		// an empty handle.
		return ade_set_args(L, "b", false);
	}
	// A negative span would wrap to an enormous step and end the movie at once.
	const uint64_t micros = step_ns > 0 ? static_cast<uint64_t>(step_ns / 1000) : 0;
	// The span is in nanoseconds and the player takes microseconds. The division drops the rest:
	// 16,666,667 ns becomes 16,666, and 999 ns becomes 0.
	return ade_set_args(L, "b", ph->player()->update(micros));
}
const ade_func l_MoviePlayer_update("update", movie_update, l_MoviePlayer, "timespan step_time",
                                    "Updates the current state of the movie and moves the internal timer forward by "
                                    "the specified time span.",
                                    "boolean", "true if there is more to display, false otherwise");

int movie_isPlaybackReady(lua_State* L)
{
	cutscene::Player* p = player_of(L);
	return ade_set_args(L, "b", p != nullptr && p->isPlaybackReady());
}
const ade_func l_MoviePlayer_isPlaybackReady(
	"isPlaybackReady", movie_isPlaybackReady, l_MoviePlayer, nullptr,
	"Determines if the player is ready to display the movie. Since the movie frames are loaded asynchronously there is "
	"a short delay between the creation of a player and when it is possible to start displaying the movie. This "
	"function can be used to determine if playback is possible at the moment.",
	"boolean", "true if playback is ready, false otherwise");

int movie_drawMovie(lua_State* L)
{
	movie_player_h* ph = nullptr;
	float x1 = 0.0f, y1 = 0.0f, x2 = -1.0f, y2 = -1.0f, alpha = 1.0f;
	if (!ade_get_args(L, "off|fff", get_l_MoviePlayer()->GetPtr(&ph), &x1, &y1, &x2, &y2, &alpha) ||
	    !ph->isValid()) {
		return 0;
	}
	const cutscene::MovieProperties& props = ph->player()->getMovieProperties();
	// -1 marks a corner that was left out, for each axis on its own. With x1 = 100 and a width of
	// 640, x2 becomes 740; an explicit -1 is treated the same way.
	if (x2 == -1.0f) {
		x2 = x1 + static_cast<float>(props.size.width);
	}
	if (y2 == -1.0f) {
		y2 = y1 + static_cast<float>(props.size.height);
	}
	ph->player()->draw(x1, y1, x2, y2, alpha);
	return 0;
}
const ade_func l_MoviePlayer_drawMovie("drawMovie", movie_drawMovie, l_MoviePlayer,
                                       "number x1, number y1, [number x2, number y2]",
                                       "Draws the current frame of the movie at the specified coordinates.", nullptr,
                                       "Returns nothing");

int movie_stop(lua_State* L)
{
	// Stopping does not release the player: the handle still holds it and stays valid.
	if (cutscene::Player* p = player_of(L)) {
		p->stopPlayback();
	}
	return 0;
}
const ade_func l_MoviePlayer_stop("stop", movie_stop, l_MoviePlayer, nullptr,
                                  "Explicitly stops playback. This function should be called when the player isn't "
                                  "needed anymore to free up some resources.",
                                  nullptr, "Returns nothing");

} // namespace
} // namespace api
} // namespace scripting
