#pragma once

// The off-screen scene framebuffer each 3D frame is drawn into, and the screen-side targets: the
// back buffer of a window resolution, the gamma blit and read-back framebuffers, screen layers.

#include <epoxy/gl.h>

#include <cstddef>

extern GLuint Scene_framebuffer;
extern GLuint Scene_color_texture;
extern GLuint Scene_composite_texture;
extern GLuint Scene_depth_texture;
extern GLuint Scene_position_texture;
extern GLuint Scene_ldr_texture;
extern GLuint Scene_luminance_texture;
extern GLuint Cockpit_depth_texture;
extern GLuint Scene_normal_texture;
extern GLuint Scene_specular_texture;
extern GLuint Scene_emissive_texture;
extern GLuint Back_framebuffer;
extern GLuint Back_texture;
extern GLuint GammaBlit_framebuffer;
extern int Scene_texture_width, Scene_texture_height;
extern float Scene_texture_u_scale, Scene_texture_v_scale;

void opengl_setup_scene_textures();
size_t opengl_get_scene_render_target_bytes();
bool opengl_window_resolution_mode();

void gr_opengl_scene_texture_begin();
void gr_opengl_scene_texture_end();
void gr_opengl_copy_effect_texture();
bool gr_opengl_screen_layer_begin(int bitmap_handle);
void gr_opengl_screen_layer_end();
bool opengl_screen_layer_active();

GLuint opengl_get_screen_framebuffer();
GLuint opengl_screen_readback_framebuffer();
int opengl_screen_pixel_width();
int opengl_screen_pixel_height();
int opengl_screen_to_pixels(float value);
void opengl_maybe_set_full_screen_viewport();

// Deletes a texture (unbinding it first) or a framebuffer and zeroes its name; 0 is left alone.
void opengl_release_texture(GLuint& texture);
void opengl_release_framebuffer(GLuint& fbo);
