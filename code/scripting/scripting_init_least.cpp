#include "scripting/scripting.h"

bool Output_scripting_meta = false;
bool Output_scripting_json = false;
bool Output_scripting_luastub = false;

// No script loader exists yet: there is nothing to load or run.
void script_init() {}

void script_state::RunInitFunctions() {}


// Scripts load no images yet.
void script_state::UnloadImages() {}
