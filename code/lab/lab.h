#pragma once

// The lab (model viewer) state, as the game shell sees it.

void lab_init();
void lab_do_frame(float frametime);
// reset: also drop the lab's world (not when the options menu opens over it).
void lab_close(bool reset);
// Asks the lab to close at the end of its next frame.
void lab_exit();

// The model renderer reports the detail level it chose for an object; the lab keeps the one of
// its displayed object.
void lab_note_detail_level(int objnum, int detail_level);
extern int Lab_object_detail_level;
