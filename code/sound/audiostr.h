#pragma once

// Streamed audio: the least the game shell calls until streamed music and voices land.

// via_sexp_or_script: the pause belongs to the mission (scripts, mission operators), not to the shell.
void audiostream_pause_all(bool via_sexp_or_script = false);
void audiostream_unpause_all(bool via_sexp_or_script = false);

// Streamed audio: the least the shutdown sequence calls.

void audiostream_close();
