/*
 * Turns NanoVG's callbacks into queued draw calls and replays them with engine materials. The
 * render_ functions cast the user pointer back to the renderer; renderFill, renderStroke and
 * renderTriangles then append vertices, path ranges and uniform records to shared vectors and keep
 * offsets into them in a DrawCall. renderFlush uploads the data, draws the calls in queue order
 * and empties the queues, while renderCancel drops them undrawn. initialize has to run first, and
 * setViewport before anything is queued. Textures live in a map by id and outlast the frame.
 */
#include "graphics/paths/NanoVGRenderer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

#include "bmpman/bmpman.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

namespace graphics {
namespace paths {

namespace {

// Ties a debug group to a C++ scope, so the pop also happens on an early return. Copying is
// disabled because a copy would pop the same group twice.
class DebugScope {
  public:
	explicit DebugScope(const char* name) { gr_push_debug_group(name); }
	~DebugScope() { gr_pop_debug_group(); }
	DebugScope(const DebugScope&) = delete;
	DebugScope& operator=(const DebugScope&) = delete;
};

// Inverts the affine transform (a, b, c, d, e, f). For (2, 0, 0, 2, 10, 20) the determinant is 4
// and the result is (0.5, 0, 0, 0.5, -5, -10), which takes the point (10, 20) back to the origin.
// inv and t must not overlap, because t is still read after the first results are written.
void xform_inverse(float* inv, const float* t)
{
	const double det = static_cast<double>(t[0]) * t[3] - static_cast<double>(t[2]) * t[1];
	// A transform that flattens the plane, such as a zero scale, has no inverse. The identity
	// stands in for it, so no division by a value near zero reaches the uniforms.
	if (det > -1e-6 && det < 1e-6) {
		inv[0] = 1.0f, inv[1] = 0.0f, inv[2] = 0.0f, inv[3] = 1.0f, inv[4] = 0.0f, inv[5] = 0.0f;
		return;
	}
	const double invdet = 1.0 / det;
	inv[0] = static_cast<float>(t[3] * invdet);
	inv[2] = static_cast<float>(-t[2] * invdet);
	inv[4] = static_cast<float>((static_cast<double>(t[2]) * t[5] - static_cast<double>(t[3]) * t[4]) * invdet);
	inv[1] = static_cast<float>(-t[1] * invdet);
	inv[3] = static_cast<float>(t[0] * invdet);
	inv[5] = static_cast<float>((static_cast<double>(t[1]) * t[4] - static_cast<double>(t[0]) * t[5]) * invdet);
}

// (a, b, c, d, e, f) as three columns of four.
void xform_to_mat3x4(float* m, const float* t)
{
	const float out[12] = {t[0], t[1], 0.0f, 0.0f, t[2], t[3], 0.0f, 0.0f, t[4], t[5], 1.0f, 0.0f};
	std::memcpy(m, out, sizeof(out));
}

// Scales the colour channels by alpha: (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0, 0.5).
void premultiplied(float* out, const NVGcolor& c)
{
	out[0] = c.r * c.a;
	out[1] = c.g * c.a;
	out[2] = c.b * c.a;
	out[3] = c.a;
}

// Builds a stencil material whose reference value is always 0, so Equal means an untouched pixel
// and NotEqual a marked one. others applies when the stencil or depth test fails; the two pass
// operations apply when both succeed, separately for front and back faces.
void stencil_material(nanovg_material& mat, ComparisionFunction func, StencilOperation front_pass,
                      StencilOperation back_pass, StencilOperation others, bool color_writes)
{
	material_set_nanovg(&mat, -1);
	mat.set_stencil_test(true);
	mat.set_stencil_mask(0xFF);
	mat.set_stencil_func(func, 0, 0xFF);
	mat.set_front_stencil_op(others, others, front_pass);
	mat.set_back_stencil_op(others, others, back_pass);
	mat.set_color_mask(color_writes, color_writes, color_writes, color_writes);
}

} // namespace

// Prepares what lasts for the renderer's lifetime: the vertex buffer, the layout and one template
// material per pass. The draw methods copy a template before setting a texture, so these stay as
// they are set here.
bool NanoVGRenderer::initialize()
{
	_vertexBuffer = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Streaming);
	_vertexLayout = vertex_layout();
	// Both components use the whole NVGvertex as stride, so position and texture coordinate are
	// read interleaved from the same array.
	_vertexLayout.add_vertex_component(vertex_format_data::POSITION2, sizeof(NVGvertex), offsetof(NVGvertex, x));
	_vertexLayout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(NVGvertex), offsetof(NVGvertex, u));

	for (nanovg_material* mat : {&_trianglesMaterial, &_triangleFillMaterial, &_triangleStrokeMaterial}) {
		material_set_nanovg(mat, -1);
	}
	using CF = ComparisionFunction;
	using SO = StencilOperation;
	// Front faces count up and back faces count down. The wrapping variants matter when a back
	// face comes first: 0 goes to 255 and a later front face brings it back to 0, where a clamped
	// decrement would stay at 0 and end at 1.
	stencil_material(_fillShapeMaterial, CF::Always, SO::IncrementWrap, SO::DecrementWrap, SO::Keep, false);
	// The painting passes of a fill write colour: the fringe where the stencil is clear, the cover
	// quad where the winding count left it set.
	stencil_material(_fillAntiAliasMaterial, CF::Equal, SO::Keep, SO::Keep, SO::Keep, true);
	// Zero is used for the failing outcomes too, so the cover quad clears the stencil wherever it
	// is drawn, ready for the next call.
	stencil_material(_fillFillMaterial, CF::NotEqual, SO::Zero, SO::Zero, SO::Zero, true);
	// The first fragment on a pixel finds 0, paints and raises it to 1; later fragments of the
	// same stroke then fail the test. Overlapping parts of a translucent stroke are therefore not
	// blended twice.
	stencil_material(_strokeFillMaterial, CF::Equal, SO::Increment, SO::Increment, SO::Keep, true);
	stencil_material(_strokeAntiaiasMaterial, CF::Equal, SO::Keep, SO::Keep, SO::Keep, true);
	// Writes no colour and only returns the pixels under the stroke to 0, which the next stencil
	// call relies on.
	stencil_material(_strokeClearStencilMaterial, CF::Always, SO::Zero, SO::Zero, SO::Zero, false);
	return true;
}

void NanoVGRenderer::setViewport(int width, int height)
{
	_viewport[0] = width;
	_viewport[1] = height;
}

// Appends a zeroed record carrying the current viewport size and returns a reference to it. The
// reference is valid only until the next call, since growing the vector may move its elements. A
// later setViewport does not change records already queued.
nanovg_draw_data& NanoVGRenderer::addUniformData()
{
	nanovg_draw_data data;
	std::memset(&data, 0, sizeof(data));
	data.viewSize[0] = static_cast<float>(_viewport[0]);
	data.viewSize[1] = static_cast<float>(_viewport[1]);
	_uniformData.push_back(data);
	return _uniformData.back();
}

// Fills one uniform record from a paint and a scissor. Returns false, with the record only partly
// filled, when the paint names an image that is not in the texture map; image 0 means a gradient.
bool NanoVGRenderer::convertPaint(nanovg_draw_data* frag, const NVGpaint* paint, const NVGscissor* scissor,
                                  float width, float fringe, float strokeThr)
{
	premultiplied(frag->innerCol, paint->innerColor);
	premultiplied(frag->outerCol, paint->outerColor);

	// A negative scissor extent means no scissor. The zero matrix sends every position to the
	// origin, which lies inside the extent of 1, so nothing is clipped.
	if (scissor->extent[0] < -0.5f || scissor->extent[1] < -0.5f) {
		std::memset(frag->scissorMat, 0, sizeof(frag->scissorMat));
		frag->scissorExt[0] = frag->scissorExt[1] = 1.0f;
		frag->scissorScale[0] = frag->scissorScale[1] = 1.0f;
	} else {
		float inv[6];
		// The inverse takes a position into the scissor's own space, where the box is centred on
		// the origin and can be compared with its half extents.
		xform_inverse(inv, scissor->xform);
		xform_to_mat3x4(frag->scissorMat, inv);
		frag->scissorExt[0] = scissor->extent[0];
		frag->scissorExt[1] = scissor->extent[1];
		const float* x = scissor->xform;
		// The length of the transform's x parts gives its horizontal scale, and dividing by the
		// fringe expresses it in fringe widths: a scale of 2 with a fringe of 0.5 gives 4.
		frag->scissorScale[0] = std::sqrt(x[0] * x[0] + x[2] * x[2]) / fringe;
		frag->scissorScale[1] = std::sqrt(x[1] * x[1] + x[3] * x[3]) / fringe;
	}
	frag->extent[0] = paint->extent[0];
	frag->extent[1] = paint->extent[1];
	// Half the stroke plus half the fringe, measured in fringes: width 3 with fringe 1 gives 2.
	// Fills pass the fringe as the width and so get 1.
	frag->strokeMult = (width * 0.5f + fringe * 0.5f) / fringe;
	frag->strokeThr = strokeThr;

	float inv[6];
	const Image* image = nullptr;
	if (paint->image != 0) {
		const auto it = _textureMap.find(paint->image);
		if (it == _textureMap.end()) {
			return false;
		}
		image = &it->second;
		if (image->flags & NVG_IMAGE_FLIPY) {
			// Flip vertically first: the image's rows run bottom to top.
			const float flip[6] = {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
			const float* p = paint->xform;
			// Multiplying out, this is (p0, p1, -p2, -p3, p4, p5): only the y axis of the paint
			// changes direction, and its origin stays in place.
			const float m[6] = {flip[0] * p[0] + flip[1] * p[2],
			                    flip[0] * p[1] + flip[1] * p[3],
			                    flip[2] * p[0] + flip[3] * p[2],
			                    flip[2] * p[1] + flip[3] * p[3],
			                    flip[4] * p[0] + flip[5] * p[2] + p[4],
			                    flip[4] * p[1] + flip[5] * p[3] + p[5]};
			xform_inverse(inv, m);
		} else {
			xform_inverse(inv, paint->xform);
		}
		frag->type = NanoVGShaderType::FillImage;
		if (image->type == NVG_TEXTURE_ALPHA) {
			// Tells the shader how to read the texels: 2 for a single alpha channel, 0 for colour
			// already multiplied by alpha, 1 for colour that is not.
			frag->texType = 2;
		} else {
			frag->texType = (image->flags & NVG_IMAGE_PREMULTIPLIED) ? 0 : 1;
		}
	} else {
		frag->type = NanoVGShaderType::FillGradient;
		frag->radius = paint->radius;
		frag->feather = paint->feather;
		xform_inverse(inv, paint->xform);
	}
	xform_to_mat3x4(frag->paintMat, inv);
	if (image != nullptr) {
		frag->texArrayIndex = bm_get_array_index(image->bitmap);
	}
	return true;
}

// Queues a filled shape. Each path's fan and fringe strip go into the shared vertex vector one
// after the other, followed by a quad over the bounds. If the vector is empty and one path has 4
// fill and 10 stroke vertices, its offsets are 0 and 4 and the quad starts at 14.
void NanoVGRenderer::renderFill(const NVGpaint* paint, const NVGscissor* scissor, float fringe, const float* bounds,
                                const NVGpath* paths, int npaths)
{
	if (npaths <= 0) {
		mprintf(("NanoVG asked us to render filled triangles but no paths were supplied!\n"));
		return;
	}
	DrawCall call;
	// Only a single convex path can be drawn directly. Several paths may overlap or cut holes in
	// each other even when each is convex, so they need the stencil count.
	call.type = (npaths == 1 && paths[0].convex) ? CallType::ConvexFill : CallType::Fill;
	call.pathOffset = static_cast<std::uint32_t>(_paths.size());
	call.pathCount = static_cast<std::uint32_t>(npaths);
	call.image = paint->image;
	for (int i = 0; i < npaths; ++i) {
		const NVGpath& p = paths[i];
		Path record;
		if (p.nfill > 0) {
			record.fillOffset = static_cast<std::uint32_t>(_vertices.size());
			record.fillCount = static_cast<std::uint32_t>(p.nfill);
			_vertices.insert(_vertices.end(), p.fill, p.fill + p.nfill);
		}
		if (p.nstroke > 0) {
			record.strokeOffset = static_cast<std::uint32_t>(_vertices.size());
			record.strokeCount = static_cast<std::uint32_t>(p.nstroke);
			_vertices.insert(_vertices.end(), p.stroke, p.stroke + p.nstroke);
		}
		// A record is pushed even for a path without vertices, its counts left at 0, so that
		// pathOffset and pathCount cover exactly this call's paths.
		_paths.push_back(record);
	}
	call.triangleOffset = static_cast<std::uint32_t>(_vertices.size());
	call.triangleCount = 6;
	const float x0 = bounds[0], y0 = bounds[1], x1 = bounds[2], y1 = bounds[3];
	// Two triangles cover the bounds. All corners share the same texture coordinate, so it stays
	// constant across the quad.
	const NVGvertex quad[6] = {{x0, y1, 0.5f, 1.0f}, {x1, y1, 0.5f, 1.0f}, {x1, y0, 0.5f, 1.0f},
	                           {x0, y1, 0.5f, 1.0f}, {x1, y0, 0.5f, 1.0f}, {x0, y0, 0.5f, 1.0f}};
	_vertices.insert(_vertices.end(), quad, quad + 6);

	// An index is kept instead of a pointer because the vector may still grow. A stencilled fill
	// owns two records, the plain one for counting and then the paint; a convex fill has the paint
	// only, at this same index.
	call.uniformIndex = _uniformData.size();
	if (call.type == CallType::Fill) {
		nanovg_draw_data& stencil = addUniformData();
		stencil.strokeThr = -1.0f;
		stencil.type = NanoVGShaderType::Simple;
	}
	convertPaint(&addUniformData(), paint, scissor, fringe, fringe, -1.0f);
	_drawCalls.push_back(call);
}

// Queues a stroke with two records that differ only in strokeThr. drawStroke picks between them by
// position, so their order here must match the numbers in its pass table.
void NanoVGRenderer::renderStroke(const NVGpaint* paint, const NVGscissor* scissor, float fringe, float strokeWidth,
                                  const NVGpath* paths, int npaths)
{
	if (npaths <= 0) {
		mprintf(("NanoVG asked us to render stroke triangles but no paths were supplied!\n"));
		return;
	}
	DrawCall call;
	call.type = CallType::Stroke;
	call.pathOffset = static_cast<std::uint32_t>(_paths.size());
	call.pathCount = static_cast<std::uint32_t>(npaths);
	call.image = paint->image;
	for (int i = 0; i < npaths; ++i) {
		const NVGpath& p = paths[i];
		Path record;
		if (p.nstroke > 0) {
			record.strokeOffset = static_cast<std::uint32_t>(_vertices.size());
			record.strokeCount = static_cast<std::uint32_t>(p.nstroke);
			_vertices.insert(_vertices.end(), p.stroke, p.stroke + p.nstroke);
		}
		_paths.push_back(record);
	}
	call.uniformIndex = _uniformData.size();
	convertPaint(&addUniformData(), paint, scissor, strokeWidth, fringe, -1.0f);
	// The threshold lies half an 8-bit step below 1, about 0.998, which singles out the fully
	// covered core of the stroke for the first pass.
	convertPaint(&addUniformData(), paint, scissor, strokeWidth, fringe, 1.0f - 0.5f / 255.0f);
	_drawCalls.push_back(call);
}

// Queues a plain triangle list with one record and no paths.
void NanoVGRenderer::renderTriangles(const NVGpaint* paint, const NVGscissor* scissor, const NVGvertex* verts,
                                     int nverts)
{
	if (nverts <= 0) {
		mprintf(("NanoVG asked us to render triangles but no vertices were supplied!\n"));
		return;
	}
	DrawCall call;
	call.type = CallType::Triangles;
	call.image = paint->image;
	call.triangleOffset = static_cast<std::uint32_t>(_vertices.size());
	call.triangleCount = static_cast<std::uint32_t>(nverts);
	_vertices.insert(_vertices.end(), verts, verts + nverts);
	call.uniformIndex = _uniformData.size();
	nanovg_draw_data& frag = addUniformData();
	const bool converted = convertPaint(&frag, paint, scissor, 1.0f, 1.0f, -1.0f);
	Assertion(converted, "Failed to convert paint, probably caused by an invalid texture handle.");
	// This has to follow convertPaint, which sets the type to one of the two fill types and would
	// overwrite it.
	frag.type = NanoVGShaderType::Image;
	_drawCalls.push_back(call);
}

// Puts the image's bitmap on the material, or -1 for no texture when the id is 0 or unknown. Alpha
// images also change the texture type, so this is meant for a copy and not for a template shared
// between draws.
void NanoVGRenderer::materialSetTexture(material& mat, int image) const
{
	const auto it = image != 0 ? _textureMap.find(image) : _textureMap.end();
	if (it == _textureMap.end()) {
		mat.set_texture_map(TM_BASE_TYPE, -1);
		return;
	}
	mat.set_texture_map(TM_BASE_TYPE, it->second.bitmap);
	if (it->second.type == NVG_TEXTURE_ALPHA) {
		mat.set_texture_type(material::TEX_TYPE_AABITMAP);
	}
}

// Binds one record as the shader's uniform block. The aligner supplies the offset, since elements
// may be spaced wider than the struct. It needs the buffer that renderFlush creates, filled in the
// same order as _uniformData.
void NanoVGRenderer::bindUniform(size_t index)
{
	gr_bind_uniform_buffer(uniform_block_type::NanoVGData, _uniformBuffer->getAlignerElementOffset(index),
	                       sizeof(nanovg_draw_data), _uniformBuffer->bufferHandle());
}

void NanoVGRenderer::drawTriangles(const DrawCall& call)
{
	DebugScope scope("Draw triangles");
	tracing::complete::ScopedCompleteEvent trace(tracing::NanoVGDrawTriangles);
	nanovg_material mat = _trianglesMaterial;
	materialSetTexture(mat, call.image);
	bindUniform(call.uniformIndex);
	gr_render_nanovg(&mat, PRIM_TYPE_TRIS, &_vertexLayout, static_cast<int>(call.triangleOffset),
	                 static_cast<int>(call.triangleCount), _vertexBuffer);
}

// Draws each path's fan directly, without counting in the stencil, and then the fringe strips that
// soften its edge.
void NanoVGRenderer::drawConvexFill(const DrawCall& call)
{
	DebugScope scope("Draw convex fill");
	tracing::complete::ScopedCompleteEvent trace(tracing::NanoVGDrawConvexFill);
	bindUniform(call.uniformIndex);
	nanovg_material fill = _triangleFillMaterial;
	materialSetTexture(fill, call.image);
	for (std::uint32_t i = 0; i < call.pathCount; ++i) {
		const Path& p = _paths[call.pathOffset + i];
		gr_render_nanovg(&fill, PRIM_TYPE_TRIFAN, &_vertexLayout, static_cast<int>(p.fillOffset),
		                 static_cast<int>(p.fillCount), _vertexBuffer);
	}
	nanovg_material fringe = _triangleStrokeMaterial;
	materialSetTexture(fringe, call.image);
	for (std::uint32_t i = 0; i < call.pathCount; ++i) {
		const Path& p = _paths[call.pathOffset + i];
		if (p.strokeCount > 0) {
			gr_render_nanovg(&fringe, PRIM_TYPE_TRISTRIP, &_vertexLayout, static_cast<int>(p.strokeOffset),
			                 static_cast<int>(p.strokeCount), _vertexBuffer);
		}
	}
}

// Draws a shape with holes or overlaps in three steps: count, fringe, cover. It expects a stencil
// of 0 under the shape. Two fans wound in opposite directions over a pixel give 1 - 1 = 0, so that
// pixel stays a hole.
void NanoVGRenderer::drawFill(const DrawCall& call)
{
	DebugScope scope("Draw fill");
	tracing::complete::ScopedCompleteEvent trace(tracing::NanoVGDrawFill);
	// The winding count of every path goes into the stencil; fans of non-convex paths overlap, and
	// the increments and decrements add up to the non-zero rule.
	bindUniform(call.uniformIndex);
	nanovg_material shape = _fillShapeMaterial;
	for (std::uint32_t i = 0; i < call.pathCount; ++i) {
		const Path& p = _paths[call.pathOffset + i];
		gr_render_nanovg(&shape, PRIM_TYPE_TRIFAN, &_vertexLayout, static_cast<int>(p.fillOffset),
		                 static_cast<int>(p.fillCount), _vertexBuffer);
	}
	// The second record holds the real paint and serves both the fringe and the cover quad.
	bindUniform(call.uniformIndex + 1);
	// The fringe has to come before the cover quad. It paints only where the count is 0, and once
	// the quad has cleared the stencil it would also paint over the inside.
	nanovg_material aa = _fillAntiAliasMaterial;
	materialSetTexture(aa, call.image);
	for (std::uint32_t i = 0; i < call.pathCount; ++i) {
		const Path& p = _paths[call.pathOffset + i];
		if (p.strokeCount > 0) {
			gr_render_nanovg(&aa, PRIM_TYPE_TRISTRIP, &_vertexLayout, static_cast<int>(p.strokeOffset),
			                 static_cast<int>(p.strokeCount), _vertexBuffer);
		}
	}
	nanovg_material cover = _fillFillMaterial;
	materialSetTexture(cover, call.image);
	gr_render_nanovg(&cover, PRIM_TYPE_TRIS, &_vertexLayout, static_cast<int>(call.triangleOffset),
	                 static_cast<int>(call.triangleCount), _vertexBuffer);
}

// Draws the same strips three times: the core, which marks its pixels, then the soft edge where
// nothing is marked, then a pass that clears the marks. Changing the order would blend the edge
// over the core or leave marks behind for later calls.
void NanoVGRenderer::drawStroke(const DrawCall& call)
{
	DebugScope scope("Draw stroke");
	tracing::complete::ScopedCompleteEvent trace(tracing::NanoVGDrawStroke);
	const struct {
		const nanovg_material* mat;
		// Offset from the call's uniformIndex: 1 is the record with the high threshold, 0 the one
		// with -1.
		size_t record;
	} passes[] = {{&_strokeFillMaterial, 1}, {&_strokeAntiaiasMaterial, 0}, {&_strokeClearStencilMaterial, 0}};
	for (const auto& pass : passes) {
		bindUniform(call.uniformIndex + pass.record);
		nanovg_material mat = *pass.mat;
		materialSetTexture(mat, call.image);
		for (std::uint32_t i = 0; i < call.pathCount; ++i) {
			const Path& p = _paths[call.pathOffset + i];
			if (p.strokeCount > 0) {
				gr_render_nanovg(&mat, PRIM_TYPE_TRISTRIP, &_vertexLayout, static_cast<int>(p.strokeOffset),
				                 static_cast<int>(p.strokeCount), _vertexBuffer);
			}
		}
	}
}

// Sends the queued frame to the graphics layer. With nothing queued it returns before touching any
// graphics state.
void NanoVGRenderer::renderFlush()
{
	if (_drawCalls.empty()) {
		return;
	}
	if (!gr_uniform_buffer_manager_exists()) {
		// Graphics has not started its uniform buffers: nothing can be drawn, so nothing is kept.
		renderCancel();
		return;
	}
	tracing::complete::ScopedCompleteEvent trace(tracing::NanoVGFlushFrame);
	DebugScope scope("NanoVG flush");

	gr_set_viewport(0, 0, gr_screen.max_w, gr_screen.max_h);

	// Sized for this frame's records and held in a member, because bindUniform reads it during the
	// draws below.
	_uniformBuffer = std::make_unique<util::UniformBuffer>(
		gr_get_uniform_buffer(uniform_block_type::NanoVGData, _uniformData.size()));
	auto& aligner = _uniformBuffer->aligner();
	// Copied in queue order, so a uniformIndex stored in a draw call is also the element index in
	// the buffer. For a stencilled fill, a stroke and a triangle list the indices are 0, 2 and 4,
	// with 5 records in all.
	for (const auto& data : _uniformData) {
		*aligner.addTypedElement<nanovg_draw_data>() = data;
	}
	_uniformBuffer->submitData();

	// All vertices go up in one update, which keeps the offsets recorded while queuing valid as
	// positions in the buffer.
	if (_vertexBuffer.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(_vertexBuffer, sizeof(NVGvertex) * _vertices.size(), _vertices.data());
	}

	// Queue order is painting order: later calls blend over earlier ones.
	for (const auto& call : _drawCalls) {
		switch (call.type) {
		case CallType::Triangles:
			drawTriangles(call);
			break;
		case CallType::ConvexFill:
			drawConvexFill(call);
			break;
		case CallType::Fill:
			drawFill(call);
			break;
		case CallType::Stroke:
			drawStroke(call);
			break;
		}
	}
	renderCancel();
}

// Empties the four queues together, since draw calls hold indices into the other three. Textures
// and the viewport are kept.
void NanoVGRenderer::renderCancel()
{
	_vertices.clear();
	_drawCalls.clear();
	_uniformData.clear();
	_paths.clear();
}

// Registers an image and returns its id, or 0 for an empty size. Without data the pixels start as
// zeros, because make_unique clears the array.
int NanoVGRenderer::createTexture(int type, int w, int h, int imageFlags, const unsigned char* data)
{
	Assertion(!(imageFlags & NVG_IMAGE_REPEATX), "Repeat X is not supported yet!");
	Assertion(!(imageFlags & NVG_IMAGE_REPEATY), "Repeat Y is not supported yet!");
	Assertion(!(imageFlags & NVG_IMAGE_GENERATE_MIPMAPS), "Generate Mipmaps is not supported yet!");
	if (w <= 0 || h <= 0) {
		return 0;
	}
	const int bpp = type == NVG_TEXTURE_RGBA ? 32 : 8;
	// Widening before multiplying matters: 30000 by 30000 RGBA pixels take 3.6 billion bytes, more
	// than an int holds.
	const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bpp / 8);
	Image image;
	image.data = std::make_unique<ubyte[]>(size);
	if (data != nullptr) {
		std::memcpy(image.data.get(), data, size);
	}
	image.type = type;
	image.flags = imageFlags;
	image.width = w;
	image.height = h;
	// The bitmap is created over this pixel array, so the Image keeps owning it. Moving the Image
	// into the map moves only the pointer, and the array stays at its address.
	image.bitmap = bm_create(bpp, w, h, image.data.get(), bpp == 8 ? BMP_AABITMAP : 0);
	// Ids start at 1, leaving 0 to mean no image, and a deleted id is not handed out again.
	const int id = ++_lastImageId;
	_textureMap.emplace(id, std::move(image));
	return id;
}

// Replaces the pixels of an existing image, keeping its size and format. Returns 0 for an unknown
// id.
int NanoVGRenderer::updateTexture(int image, int, int, int, int, const unsigned char* data)
{
	const auto it = _textureMap.find(image);
	if (it == _textureMap.end()) {
		return 0;
	}
	Image& img = it->second;
	// The region is ignored: data holds the whole image.
	const int bpp = img.type == NVG_TEXTURE_RGBA ? 32 : 8;
	const size_t size = static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * static_cast<size_t>(bpp / 8);
	// The own copy is refreshed before the upload, which reads from it, so both hold the same
	// pixels.
	std::memcpy(img.data.get(), data, size);
	if (gr_screen.gf_update_texture) {
		gr_screen.gf_update_texture(img.bitmap, bpp, img.data.get(), img.width, img.height);
	}
	return 1;
}

int NanoVGRenderer::deleteTexture(int image)
{
	const auto it = _textureMap.find(image);
	if (it == _textureMap.end()) {
		return 0;
	}
	// Release the bitmap before erasing the entry, because erasing frees the pixel array the
	// bitmap was created with.
	if (it->second.bitmap >= 0) {
		bm_release(it->second.bitmap);
	}
	_textureMap.erase(it);
	return 1;
}

// For an unknown id this returns 0 and leaves w and h untouched.
int NanoVGRenderer::getTextureSize(int image, int* w, int* h)
{
	const auto it = _textureMap.find(image);
	if (it == _textureMap.end()) {
		return 0;
	}
	*w = it->second.width;
	*h = it->second.height;
	return 1;
}

namespace {

// The pointer is the one createNanoVGContext stored in userPtr, with exactly this type, so the
// cast back from void is valid.
NanoVGRenderer* backend(void* uptr)
{
	return static_cast<NanoVGRenderer*>(uptr);
}

int render_create(void* uptr)
{
	// An exception is logged and turned into 0 here, so it does not travel through NanoVG, which
	// understands only the return value.
	try {
		return backend(uptr)->initialize() ? 1 : 0;
	} catch (const std::exception& e) {
		mprintf(("Vector backend failed to start: %s\n", e.what()));
		return 0;
	}
}

int render_create_texture(void* uptr, int type, int w, int h, int imageFlags, const unsigned char* data)
{
	return backend(uptr)->createTexture(type, w, h, imageFlags, data);
}

int render_delete_texture(void* uptr, int image)
{
	return backend(uptr)->deleteTexture(image);
}

int render_update_texture(void* uptr, int image, int x, int y, int w, int h, const unsigned char* data)
{
	return backend(uptr)->updateTexture(image, x, y, w, h, data);
}

int render_get_texture_size(void* uptr, int image, int* w, int* h)
{
	return backend(uptr)->getTextureSize(image, w, h);
}

// Fractions are cut off: a width of 1279.9 becomes 1279. The last argument, the pixel ratio, is
// not used.
void render_viewport(void* uptr, float width, float height, float)
{
	backend(uptr)->setViewport(static_cast<int>(width), static_cast<int>(height));
}

void render_cancel(void* uptr)
{
	backend(uptr)->renderCancel();
}

void render_flush(void* uptr)
{
	backend(uptr)->renderFlush();
}

void render_fill(void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, const float* bounds,
                 const NVGpath* paths, int npaths)
{
	backend(uptr)->renderFill(paint, scissor, fringe, bounds, paths, npaths);
}

void render_stroke(void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, float strokeWidth,
                   const NVGpath* paths, int npaths)
{
	backend(uptr)->renderStroke(paint, scissor, fringe, strokeWidth, paths, npaths);
}

void render_triangles(void* uptr, NVGpaint* paint, NVGscissor* scissor, const NVGvertex* verts, int nverts)
{
	backend(uptr)->renderTriangles(paint, scissor, verts, nverts);
}

// Ends the renderer's life; the tessellator calls it when its context is deleted.
void render_delete(void* uptr)
{
	delete backend(uptr);
}

} // namespace

// The context takes over the new renderer through userPtr, and render_delete later frees it.
// NanoVG copies the parameter struct, so a local one is enough.
NVGcontext* createNanoVGContext()
{
	NVGparams params;
	params.userPtr = new NanoVGRenderer();
	// Asks the tessellator for fringe geometry, which arrives as the stroke vertices of a fill.
	params.edgeAntiAlias = 1;
	params.renderCreate = render_create;
	params.renderCreateTexture = render_create_texture;
	params.renderDeleteTexture = render_delete_texture;
	params.renderUpdateTexture = render_update_texture;
	params.renderGetTextureSize = render_get_texture_size;
	params.renderViewport = render_viewport;
	params.renderCancel = render_cancel;
	params.renderFlush = render_flush;
	params.renderFill = render_fill;
	params.renderStroke = render_stroke;
	params.renderTriangles = render_triangles;
	params.renderDelete = render_delete;
	return nvgCreateInternal(&params);
}

// Also destroys the renderer through the delete callback, so neither may be used afterwards.
void deleteNanoVGContext(NVGcontext* context)
{
	Assertion(context != nullptr, "Invalid context passed!");
	nvgDeleteInternal(context);
}

} // namespace paths
} // namespace graphics

// Formats into a fixed buffer; text beyond 1023 characters is cut off, and the terminator still
// fits.
void nvgOldCPrintf(const char* format, ...)
{
	char buffer[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	// The finished text is passed as an argument, so a percent sign in it is not read as a format
	// again.
	mprintf(("%s", buffer));
}
