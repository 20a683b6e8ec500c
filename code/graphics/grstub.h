#pragma once

// The stub backend of the headless server: every slot draws nothing and answers zero, false or -1.

void gr_stub_init_function_pointers();
bool gr_stub_init();
