#pragma once

// A class's model with a report that names the class and the table line of its model file.

struct ship_info;

// Remembers the table file and line being read as where the class's model file was named.
void ship_class_note_model_origin(const ship_info* sip);
// Loads the class's model; one whose file cannot be found is an error naming the class and the
// table line that named the file.
int ship_class_load_model(ship_info* sip);
