#include "graphics/2d.h"

// No renderer can read a frame back yet: the request is dropped.
void gr_request_screenshot(const char*) {}
