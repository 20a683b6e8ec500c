#pragma once

// A class's model with a report that names the class and the table line of its model file.

struct ship_info;

// Remembers the table file and line being read as where the class's model file was named.
void ship_class_note_model_origin(const ship_info* sip);
// When the class's model file cannot be found: an error naming the class and the table line that
// named the file, and true.
bool ship_class_model_missing(const ship_info* sip);
// Loads the class's model; a missing file is reported as ship_class_model_missing does.
int ship_class_load_model(ship_info* sip);
