#pragma once

// Where the toolkit meets the machine: interface sounds and the clipboard, each replaceable so
// that headless runs can record the sounds and feed a paste.

#include <functional>

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"

// Plays an interface sound, or hands it to the recorder while one is set.
void ui_play_iface(interface_snd_id snd);
void ui_set_sound_recorder(std::function<void(interface_snd_id)> recorder);

// The clipboard text; false when there is none. A null source restores the windowing library's.
bool ui_get_clipboard_text(TQX_string& out);
void ui_set_clipboard_source(std::function<bool(TQX_string&)> source);
