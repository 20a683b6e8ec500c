#pragma once

// The layered shadow depth map the casters are drawn into and the light pass samples.

#include <epoxy/gl.h>

#include <cstddef>

#include "math/vecmat.h"

extern GLuint Shadow_map_depth_texture;
extern GLuint Shadow_map_raw_sampler;
extern int Shadow_texture_size;
extern int Shadow_texture_layers;

// Makes the depth array and its framebuffer; false (and nothing made) when it is incomplete.
bool opengl_shadow_framebuffer_init(int size, int layers);
void opengl_shadow_framebuffer_shutdown();
size_t opengl_get_shadow_map_bytes();

