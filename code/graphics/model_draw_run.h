#pragma once

// Runs of model draws that share their render state. A draw list drawing its sorted draws back to
// back marks the run, so the renderer may keep what the previous draw of the run set up (shader,
// render state, textures, vertex arrays) when the next draw asks for exactly the same.

class model_material;

// Set by a draw list around a draw whose material is alike the previous model draw's, with
// nothing else reaching the renderer between the two.
extern bool Gr_model_draw_run_continues;

// Whether the two materials set the same shader, render state, textures and uniform values.
bool gr_model_materials_alike(const model_material& a, const model_material& b);
