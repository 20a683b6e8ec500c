#pragma once

// Full-screen movies: play takes over the loop until the movie ends or the player skips it with
// Return, Escape, Space or keypad Enter (on release).

namespace movie {

// False when a script took the movie over, movies are switched off, or no decoder opens the file.
bool play(const char* name, bool via_tech_room = false);
// The second movie plays only when the first did.
bool play_two(const char* name1, const char* name2);

} // namespace movie

// True while a movie plays.
extern bool Movie_active;
