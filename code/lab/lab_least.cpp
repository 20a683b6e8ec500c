/*
 * The lab's init, frame and close calls only note their names here; no lab runs.
 */
#include "lab/lab.h"
#include "globalincs/least_calls.h"

void lab_init() { least_calls::note("lab_init"); }
void lab_do_frame(float) { least_calls::note("lab_do_frame"); }
void lab_close(bool clear_lab_mode) { least_calls::note(clear_lab_mode ? "lab_close leave" : "lab_close"); }
