/*
 * Redirects drawing into bitmaps by pairing a bitmap's texture with a framebuffer and an optional
 * depth-stencil renderbuffer. Creation builds the texture, stores an id in the bitmap's texture
 * slot and keeps the matching record in a shared list; later calls go from bitmap handle to slot
 * to id to record. Selecting a target binds its framebuffer, and selecting handle -1 finishes the
 * active target (mipmaps, optional save) before binding the screen's framebuffer again. The active
 * index and the rendering flag change together. Finished targets can also be read back into memory
 * for a DDS file.
 */
#include "graphics/opengl/gropenglrendertarget.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "cmdline/cmdline.h"
#include "ddsutils/ddsutils.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"

bool GL_rendering_to_texture = false;
// Upper limit for each side of a render target and of the scene textures. It starts at 0, and
// sizes are clamped with min, so it has to be filled in before anything is created or every size
// would become 0.
GLint GL_max_renderbuffer_size = 0;
// Running total of renderbuffer bytes: creation adds a record's renderbuffer_bytes and release
// subtracts the same figure, so it must be back at 0 once all targets are gone.
size_t GL_renderbuffer_in = 0;

namespace {

// One reusable record per target. A default-constructed record is a free one, because fbo_id -1
// marks it as available.
struct fbo_t {
	GLuint renderbuffer_id = 0;
	GLuint framebuffer_id = 0;
	// Remembered at creation so that release subtracts exactly what was added.
	size_t renderbuffer_bytes = 0;
	int width = 0, height = 0;
	// Bitmap handle the target was last selected with, or -1 while it has never been selected. The
	// finishing work on return to the screen uses it to find the texture.
	int working_handle = -1;
	// Refreshed on every selection; it decides whether the return to the screen may also save the
	// image.
	int is_static = 0;
	int fbo_id = -1;
};

std::vector<fbo_t> RenderTarget;
// An index, not a pointer: taking a record may grow the list.
int render_target = -1;
// Ids only count up and are not reset when the list is cleared, so an old id left in a texture
// slot finds no record instead of hitting one that was reused for another bitmap.
int next_fbo_id = 0;

// Linear search by id. The pointer is valid only until the list grows or is cleared, and negative
// ids are refused first because they would otherwise match a free record.
fbo_t* opengl_get_fbo(int id)
{
	if (id < 0) {
		return nullptr;
	}
	for (auto& fbo : RenderTarget) {
		if (fbo.fbo_id == id) {
			return &fbo;
		}
	}
	return nullptr;
}

// Hands out a free record or appends one, and gives it a fresh id at once so it no longer counts
// as free. The scan does not stop early, so with ids 3, -1, 5, -1 the record at index 3 is taken.
// Growing the list invalidates earlier pointers and references to records.
fbo_t& opengl_get_free_fbo()
{
	int free_index = -1;
	for (size_t i = 0; i < RenderTarget.size(); ++i) {
		if (RenderTarget[i].fbo_id < 0) {
			free_index = static_cast<int>(i);
		}
	}
	if (free_index < 0) {
		RenderTarget.emplace_back();
		free_index = static_cast<int>(RenderTarget.size() - 1);
	}
	fbo_t& fbo = RenderTarget[static_cast<size_t>(free_index)];
	fbo.fbo_id = next_fbo_id++;
	return fbo;
}

// Resets the record in place rather than erasing it, which keeps the index in render_target valid
// for the others. GL objects must be released beforehand, since the reset forgets their names.
void opengl_free_fbo_slot(int id)
{
	fbo_t* fbo = opengl_get_fbo(id);
	Assertion(fbo != nullptr, "Invalid id passed to opengl_free_fbo_slot!");
	if (fbo != nullptr) {
		*fbo = fbo_t{};
	}
}

// Zeroes each name after deleting it, so a second call does nothing and the byte total is not
// reduced twice.
void release_fbo_objects(fbo_t& fbo)
{
	if (fbo.renderbuffer_id != 0) {
		glDeleteRenderbuffers(1, &fbo.renderbuffer_id);
		fbo.renderbuffer_id = 0;
		GL_renderbuffer_in -= fbo.renderbuffer_bytes;
		fbo.renderbuffer_bytes = 0;
	}
	if (fbo.framebuffer_id != 0) {
		glDeleteFramebuffers(1, &fbo.framebuffer_id);
		fbo.framebuffer_id = 0;
	}
}

// Yields null both when the handle has no slot and when the slot carries no graphics data, so
// callers need one check only.
tcache_slot_opengl* tslot_of(int handle)
{
	bitmap_slot* slot = bm_get_slot(handle, true);
	return slot != nullptr ? static_cast<tcache_slot_opengl*>(slot->gr_info) : nullptr;
}

// Builds texture, optional depth-stencil buffer and framebuffer for the bitmap, returning 1 on
// success and 0 on failure. The width and height passed in are clamped in place, so the caller
// sees the real size. It must not run while a render target is active.
int opengl_make_render_target(int handle, int* w, int* h, int* bpp, int* mm_lvl, int flags)
{
	Assertion(!GL_rendering_to_texture, "!GL_rendering_to_texture");
	if (w == nullptr || h == nullptr) {
		Int3();
		return 0;
	}
	tcache_slot_opengl* ts = tslot_of(handle);
	if (ts == nullptr) {
		return 0;
	}
	*w = std::min(*w, GL_max_renderbuffer_size);
	*h = std::min(*h, GL_max_renderbuffer_size);
	fbo_t& fbo = opengl_get_free_fbo();
	const int fbo_id = fbo.fbo_id;
	ts->fbo_id = fbo_id;

	const bool cube = (flags & BMP_RT_CUBEMAP) != 0;
	const bool mipmapped = (flags & BMP_RT_MIPMAP) != 0;
	const bool hdr = (flags & BMP_RT_HDR) != 0;
	// A plain target is an array texture with a single layer, which is why it is attached by layer
	// further down and exported from layer 0.
	const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D_ARRAY;
	opengl_set_texture_target(target);
	GLuint texture = 0;
	glGenTextures(1, &texture);
	GL_state.Texture.SetActiveUnit(0);
	GL_state.Texture.SetTarget(target);
	GL_state.Texture.Enable(texture);
	glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
	glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	const int levels = mipmapped ? get_num_mipmap_levels(*w, *h) : 1;
	opengl_tex_array_storage(target, levels, hdr ? GL_RGBA16F : GL_RGBA8, *w, *h, 1);
	if (mipmapped) {
		glGenerateMipmap(target);
	}
	// Levels count from 0, so a chain of 9 levels ends at 8 and a texture without mipmaps is
	// limited to level 0.
	glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);

	size_t bytes = 0;
	// A cube map made without mipmaps is still counted with a full chain of levels.
	const int stored_levels = cube && levels == 1 ? get_num_mipmap_levels(*w, *h) : levels;
	for (int i = 0; i < stored_levels; ++i) {
		// HDR texels take 8 bytes (four half floats), others 4, so one 512x256 HDR level is 512 *
		// 256 * 8 = 1048576 bytes. The max keeps the short side at 1 once shifting would make it
		// 0.
		bytes += static_cast<size_t>(std::max(1, *w >> i)) * static_cast<size_t>(std::max(1, *h >> i)) * (hdr ? 8 : 4);
	}
	if (cube) {
		bytes *= 6;
	}
	opengl_texture_release_bytes(ts);
	// The slot's size is an int, hence the cap. The global total then grows by the capped value,
	// so it agrees with what the slot records.
	ts->size = static_cast<int>(std::min<size_t>(bytes, INT_MAX));
	GL_texture_bytes_used += static_cast<size_t>(ts->size);
	GL_state.Texture.Enable(0);

	// Found again by id instead of through the earlier reference, which would dangle if the list
	// had moved.
	fbo_t* record = opengl_get_fbo(fbo_id);
	if (flags & BMP_RT_DEPTH) {
		glGenRenderbuffers(1, &record->renderbuffer_id);
		glBindRenderbuffer(GL_RENDERBUFFER, record->renderbuffer_id);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, *w, *h);
		record->renderbuffer_bytes = static_cast<size_t>(*w) * static_cast<size_t>(*h) * 4;
		GL_renderbuffer_in += record->renderbuffer_bytes;
		glBindRenderbuffer(GL_RENDERBUFFER, 0);
	}
	glGenFramebuffers(1, &record->framebuffer_id);
	GL_state.PushFramebufferState();
	GL_state.BindFrameBuffer(record->framebuffer_id);
	// Only the first face is attached here; selecting the target attaches the wanted face.
	if (cube) {
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X, texture, 0);
	} else {
		glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, texture, 0, 0);
	}
	if (record->renderbuffer_id != 0) {
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, record->renderbuffer_id);
	}
	// On failure the previous framebuffer comes back first, then texture, slot and record are
	// undone. The record's GL objects go before the record itself is freed, as freeing it drops
	// their names.
	if (opengl_check_framebuffer() != 0) {
		mprintf(("OpenGL: Unable to create FBO!\n"));
		GL_state.PopFramebufferState();
		GL_state.Texture.Delete(texture);
		glDeleteTextures(1, &texture);
		opengl_texture_release_bytes(ts);
		ts->reset();
		release_fbo_objects(*record);
		opengl_set_texture_target(GL_TEXTURE_2D);
		opengl_free_fbo_slot(fbo_id);
		return 0;
	}
	ts->texture_id = texture;
	ts->texture_target = target;
	ts->w = static_cast<std::uint16_t>(*w);
	ts->h = static_cast<std::uint16_t>(*h);
	ts->bpp = 24;
	ts->bitmap_handle = -1;
	ts->u_scale = ts->v_scale = 1.0f;
	ts->used = true;
	ts->array_index = 0;
	ts->mipmap_levels = levels;
	record->width = *w;
	record->height = *h;
	if (bpp != nullptr) {
		*bpp = 24;
	}
	if (mm_lvl != nullptr) {
		*mm_lvl = levels;
	}
	// New storage has undefined contents, so the attached image starts as opaque black. The colour
	// mask is opened first because glClear obeys it.
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	GL_state.ColorMask(true, true, true, true);
	glClear(GL_COLOR_BUFFER_BIT);
	GL_state.PopFramebufferState();
	opengl_set_texture_target(GL_TEXTURE_2D);
	nprintf(("OpenGL Debug", "OpenGL: Created %ix%i FBO!\n", *w, *h));
	return 1;
}

// A negative handle returns to the screen; any other makes that bitmap the drawing destination.
// Failed selections return 0 before anything is bound, leaving the current target as it was.
int opengl_set_render_target(int handle, int face, int is_static)
{
	if (handle < 0) {
		if (render_target >= 0) {
			fbo_t& active = RenderTarget[static_cast<size_t>(render_target)];
			if (active.working_handle >= 0) {
				const tcache_slot_opengl* ts = tslot_of(active.working_handle);
				// Drawing only touched level 0, so the smaller levels are rebuilt from it now,
				// before a static target is saved with all its levels.
				if (ts != nullptr && ts->mipmap_levels > 1) {
					gr_opengl_bm_generate_mip_maps(active.working_handle);
				}
				if (active.is_static && Cmdline_save_render_targets) {
					gr_opengl_bm_save_render_target(active.working_handle);
				}
			}
		}
		// The screen may be an open screen layer, the scaled back buffer or the default
		// framebuffer, so the binding is asked for instead of assumed to be 0.
		const GLuint screen = opengl_get_screen_framebuffer();
		GL_state.BindFrameBuffer(screen);
		if (screen == 0) {
			glBindRenderbuffer(GL_RENDERBUFFER, 0);
		}
		GL_state.SetCoverageAlpha(opengl_screen_layer_active());
		render_target = -1;
		GL_rendering_to_texture = false;
		opengl_check_for_errors("end of set_render_target(0)");
		return 1;
	}
	opengl_check_for_errors("start of set_render_target()");
	const tcache_slot_opengl* ts = tslot_of(handle);
	if (ts == nullptr || ts->texture_id == 0) {
		Int3();
		return 0;
	}
	fbo_t* fbo = opengl_get_fbo(ts->fbo_id);
	if (fbo == nullptr) {
		mprintf(("Tried to get an OpenGL FBO that didn't exist!\n"));
		return 0;
	}
	if (fbo->framebuffer_id == 0) {
		Int3();
		return 0;
	}
	GL_state.BindFrameBuffer(fbo->framebuffer_id);
	GL_state.SetCoverageAlpha(false);
	// The framebuffer keeps whichever face was attached last, so each selection attaches its own.
	// The clamp keeps the attachment within the six face enums even for a bad face number.
	if (ts->texture_target == GL_TEXTURE_CUBE_MAP) {
		Assertion(face >= 0 && face < 6, "(face >= 0) && (face < 6)");
		glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
		                       GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5)),
		                       ts->texture_id, 0);
	} else {
		Assertion(face <= 0, "face <= 0");
	}
	fbo->working_handle = handle;
	fbo->is_static = is_static;
	// Pointer distance from the start of the list gives the index, which survives a later growth
	// of the list.
	render_target = static_cast<int>(fbo - RenderTarget.data());
	GL_rendering_to_texture = true;
	opengl_check_for_errors("end of set_render_target()");
	return 1;
}

} // namespace

GLenum opengl_check_framebuffer()
{
	const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
	if (status == GL_FRAMEBUFFER_COMPLETE) {
		return 0;
	}
	const char* text = "Unknown error!\n";
	switch (status) {
	case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: text = "Incomplete attachments!"; break;
	case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: text = "Missing one or more image attachments!"; break;
	case GL_FRAMEBUFFER_UNSUPPORTED: text = "Attached images violate current FBO restrictions!"; break;
	case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: text = "Inconsistent multisample state (samples/resolve mismatch)!"; break;
	default: break;
	}
	mprintf(("Framebuffer ERROR: %s\n", text));
	return status;
}

int gr_opengl_bm_make_render_target(int n, int* width, int* height, int* bpp, int* mm_lvl, int flags)
{
	if (Cmdline_no_fbo) {
		return 0;
	}
	// Cube map faces have to be square, so the larger side wins: 256x128 becomes 256x256. The
	// caller's variables are changed.
	if ((flags & BMP_RT_CUBEMAP) && width != nullptr && height != nullptr) {
		*width = *height = std::max(*width, *height);
	}
	return opengl_make_render_target(n, width, height, bpp, mm_lvl, flags);
}

int gr_opengl_bm_set_render_target(int n, int face)
{
	if (Cmdline_no_fbo) {
		return 0;
	}
	if (n == -1) {
		return opengl_set_render_target(-1, -1, 0);
	}
	return opengl_set_render_target(n, face, bm_get_type(n) == BM_TYPE_RENDER_TARGET_STATIC);
}

void gr_opengl_bm_generate_mip_maps(int n)
{
	const tcache_slot_opengl* ts = tslot_of(n);
	if (ts == nullptr || ts->texture_id == 0) {
		return;
	}
	GL_state.Texture.Enable(0, ts->texture_target, ts->texture_id);
	glGenerateMipmap(ts->texture_target);
}

// Framebuffer of the active target, or 0 when drawing goes to the screen.
GLuint opengl_get_rtt_framebuffer()
{
	if (render_target < 0) {
		return 0;
	}
	const fbo_t& fbo = RenderTarget[static_cast<size_t>(render_target)];
	return fbo.working_handle >= 0 ? fbo.framebuffer_id : 0;
}

// Works for any render target bitmap, active or not; 0 covers negative handles and bitmaps without
// a record.
GLuint opengl_get_render_target_framebuffer(int bitmap)
{
	const tcache_slot_opengl* ts = bitmap >= 0 ? tslot_of(bitmap) : nullptr;
	const fbo_t* fbo = ts != nullptr ? opengl_get_fbo(ts->fbo_id) : nullptr;
	return fbo != nullptr ? fbo->framebuffer_id : 0;
}

void opengl_kill_render_target(bitmap_slot* slot)
{
	if (RenderTarget.empty() || slot == nullptr || slot->gr_info == nullptr) {
		return;
	}
	auto* ts = static_cast<tcache_slot_opengl*>(slot->gr_info);
	fbo_t* fbo = opengl_get_fbo(ts->fbo_id);
	if (fbo == nullptr) {
		return;
	}
	// The screen is selected before anything is deleted, because that step may still build mipmaps
	// from the target or save it, and GL must not lose a framebuffer that is bound.
	if (render_target >= 0 && &RenderTarget[static_cast<size_t>(render_target)] == fbo) {
		opengl_set_render_target(-1, -1, 0);
	}
	release_fbo_objects(*fbo);
	opengl_free_fbo_slot(fbo->fbo_id);
}

void opengl_kill_all_render_targets()
{
	// Releases every record's GL objects before the list is cleared, as clearing alone would leave
	// them allocated. The active target gets no mipmap or save step here.
	for (auto& fbo : RenderTarget) {
		release_fbo_objects(fbo);
	}
	RenderTarget.clear();
	render_target = -1;
	GL_rendering_to_texture = false;
	Assertion(GL_renderbuffer_in == 0,
	          "OpenGL renderbuffer memory tracking lost %zu bytes. A renderbuffer delete site is missing.",
	          GL_renderbuffer_in);
}

// Attaches each face and level in turn to a temporary read framebuffer and packs them tightly into
// data: all levels of face 0, then face 1 and so on. The caller's buffer must hold the whole
// chain; a 4x4 image with 3 levels and no alpha writes 48 + 12 + 3 = 63 bytes.
size_t opengl_export_render_target(int n, int width, int height, int alpha, int mipmap_levels, ubyte* data)
{
	const tcache_slot_opengl* ts = tslot_of(n);
	if (data == nullptr) {
		mprintf(("OpenGL ERROR: Tried to export a texture without a valid export location!\n"));
		return 0;
	}
	if (ts == nullptr || ts->texture_target == 0) {
		mprintf(("OpenGL ERROR: Tried to export a texture for which I don't know the texture target!\n"));
		return 0;
	}
	if (mipmap_levels != ts->mipmap_levels) {
		mprintf(("OpenGL ERROR: Number of mipmap levels requested is different from number available!\n"));
		return 0;
	}
	// Plain targets are array textures here: layer 0 is the image.
	if (ts->texture_target != GL_TEXTURE_2D_ARRAY && ts->texture_target != GL_TEXTURE_CUBE_MAP) {
		mprintf(("OpenGL ERROR: Only 2D textures and cube maps can be exported!\n"));
		return 0;
	}
	if (width != ts->w || height != ts->h) {
		mprintf(("OpenGL ERROR: Passed width and height do not match values for texture!\n"));
		return 0;
	}
	opengl_check_for_errors("start of export_image()");
	const int faces = ts->texture_target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
	const size_t bytes = alpha ? 4 : 3;
	GLuint fbo = 0;
	glGenFramebuffers(1, &fbo);
	// Bound directly through GL below, so the previous read framebuffer is kept here and put back
	// by hand at the end.
	const auto saved = GL_state.CurrentFramebuffer();
	glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	size_t written = 0;
	std::vector<ubyte> rgba;
	for (int face = 0; face < faces; ++face) {
		int w = width, h = height;
		for (int level = 0; level < mipmap_levels; ++level) {
			if (faces == 6) {
				glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
				                       GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), ts->texture_id, level);
			} else {
				glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, ts->texture_id, level, 0);
			}
			// Pixels are always read as RGBA, whatever the output format, then reordered; the
			// buffer is resized for each level.
			rgba.assign(static_cast<size_t>(w) * h * 4, 0);
			glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
			// The DDS writer takes BGR(A) rows.
			for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
				data[written + i * bytes] = rgba[i * 4 + 2];
				data[written + i * bytes + 1] = rgba[i * 4 + 1];
				data[written + i * bytes + 2] = rgba[i * 4];
				if (alpha) {
					data[written + i * bytes + 3] = rgba[i * 4 + 3];
				}
			}
			written += static_cast<size_t>(w) * h * bytes;
			w = std::max(1, w / 2);
			h = std::max(1, h / 2);
		}
	}
	glBindFramebuffer(GL_READ_FRAMEBUFFER, saved.first);
	glDeleteFramebuffers(1, &fbo);
	opengl_check_for_errors("end of export_image()");
	return written;
}

void gr_opengl_bm_save_render_target(int n)
{
	if (Cmdline_no_fbo) {
		return;
	}
	bitmap_entry* entry = bm_get_entry(n);
	if (entry == nullptr) {
		return;
	}
	const bitmap& bmp = entry->bm;
	auto* data = reinterpret_cast<ubyte*>(bmp.data);
	const size_t written = opengl_export_render_target(n, bmp.w, bmp.h, bmp.true_bpp == 32, entry->num_mipmaps, data);
	// The export has to fill exactly the memory the bitmap entry owns; any other byte count means
	// layout and entry disagree, and nothing is written to disk.
	if (written == 0 || written != entry->mem_taken) {
		Int3();
		return;
	}
	dds_save_image(bmp.w, bmp.h, bmp.true_bpp, entry->num_mipmaps, data, bm_is_cubemap(n), nullptr);
}
