#pragma once

// Test helpers that put writer-made models into the model slots.

#include "model/model.h"
#include "qmf_writer.h"

namespace model_test {

// Puts a one-submodel model of the mesh into the slot with id == slot, its collision tree built
// from the mesh's new-form BSP block and marked to collide without textures; with shield_half > 0 it also gets a box shield. Free it
// with model_unload(slot, 1). A model already in the slot is unloaded first. Its geometry buffers
// are built, so it can be queued for drawing.
polymodel* install_mesh_model(int slot, const qmf::mesh& hull, float shield_half = 0.0f);

// Gives the model a box shield of half extent h (and room for it in its bounds); 0 removes it.
void set_box_shield(polymodel* pm, float h);

} // namespace model_test
