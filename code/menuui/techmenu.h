#pragma once

// Tech room: the least the start-up sequence calls.

void techroom_intel_init();

// The tech room screen.
void techroom_init();
void techroom_do_frame(float frametime);
void techroom_close();
