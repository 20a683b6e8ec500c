#pragma once

// The sound script types: an entry of the game sound table, one playing instance of a sound (2D or
// 3D), a sound file loaded outside the table, and a slot of the streaming table (a plain int).

#include "gamesnd/gamesnd.h"
#include "sound/sound.h"

namespace scripting {
namespace api {

struct sound_entry_h {
	gamesnd_id idx;

	sound_entry_h() = default;
	explicit sound_entry_h(gamesnd_id index) : idx(index) {}
	bool isValid() const;
	// The table record, or null when the handle is not valid.
	game_snd* get() const;
};

// Valid while a channel still holds the instance, playing or paused; once the sound ends or its
// channel is taken the handle stays invalid for good.
struct sound_h {
	sound_entry_h entryh;
	sound_handle sig;

	sound_h() = default;
	sound_h(sound_entry_h entry, sound_handle instance) : entryh(entry), sig(instance) {}
	bool isValid() const;
	bool isValidWithEntry() const;
	sound_handle getSignature() const;
};

struct soundfile_h {
	sound_load_id idx;

	soundfile_h() = default;
	explicit soundfile_h(sound_load_id id) : idx(id) {}
	bool isValid() const { return idx.value() >= 0; }
};

} // namespace api
} // namespace scripting
