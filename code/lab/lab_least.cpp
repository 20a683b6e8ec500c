#include "lab/lab.h"
#include "utils/call_trace.h"

void lab_init() { call_trace::note("lab_init"); }
void lab_do_frame(float) { call_trace::note("lab_do_frame"); }
void lab_close(bool clear_lab_mode) { call_trace::note(clear_lab_mode ? "lab_close leave" : "lab_close"); }
