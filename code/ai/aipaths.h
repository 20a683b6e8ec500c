#pragma once

// The per-path data a carrier's class gives its model paths.

class object;
struct path_metadata;

// The class data of model path path_num of a ship's model, or null when its class has none.
const path_metadata* ai_path_metadata(const object* path_objp, int path_num);
