/*
 * Turns 2D paths into coloured triangles on the CPU and hands them to the immediate 2D draw.
 * Points are transformed as they are added and kept as flat x, y pairs in subpaths_, so a later
 * change of transform does not move them. The fill and stroke calls build triangles from those
 * points and the current paint, then pass them to emit. Neither clears the path, so beginPath must
 * come before an unrelated shape. Transform, paints, stroke width and font settings live in
 * state_, which is saved and restored as a whole. Text is positioned here but handed to text_sink.
 */
#include "graphics/paths/PathRenderer.h"

#include "graphics/paths/fontstash.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/render.h"

namespace graphics {
namespace paths {

namespace {

std::unique_ptr<PathRenderer> Instance;

// The alpha byte counts only when is_alphacolor is set; other colours come out fully opaque.
void unit_rgba(const color* clr, float out[4])
{
	out[0] = static_cast<float>(clr->red) / 255.0f;
	out[1] = static_cast<float>(clr->green) / 255.0f;
	out[2] = static_cast<float>(clr->blue) / 255.0f;
	out[3] = clr->is_alphacolor ? static_cast<float>(clr->alpha) / 255.0f : 1.0f;
}

Paint plain(const color* clr)
{
	Paint p;
	unit_rgba(clr, p.start_rgba);
	unit_rgba(clr, p.end_rgba);
	return p;
}

// The paint's colour at a transformed point: gradients run along their axis, clamped at both ends.
void paint_at(const Paint& p, const PathRenderer::Transform& xf, float x, float y, float out[4])
{
	if (!p.gradient) {
		std::memcpy(out, p.start_rgba, sizeof(float) * 4);
		return;
	}
	float sx, sy, ex, ey;
	// The axis is moved through xf first, because the point is already transformed. The parameter
	// t is then the point's projection on the axis: with an axis from (0, 0) to (10, 0), a point
	// at x = 2.5 gives 25 / 100 = 0.25.
	xf.apply(p.start_x, p.start_y, sx, sy);
	xf.apply(p.end_x, p.end_y, ex, ey);
	const float dx = ex - sx, dy = ey - sy;
	const float len2 = dx * dx + dy * dy;
	// An axis of zero length would divide by zero, so it yields the start colour.
	float t = len2 > 0.0f ? ((x - sx) * dx + (y - sy) * dy) / len2 : 0.0f;
	t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
	for (int i = 0; i < 4; ++i) {
		out[i] = p.start_rgba[i] + (p.end_rgba[i] - p.start_rgba[i]) * t;
	}
}

// Half a segment per unit of radius, held between 8 and 128: radius 10 gives 5 and is raised to 8,
// radius 100 gives 50, radius 300 gives 150 and is cut to 128.
int segments_for(float r)
{
	const int n = static_cast<int>(std::ceil(std::fabs(r) * 0.5f));
	return n < 8 ? 8 : (n > 128 ? 128 : n);
}

} // namespace

// After shutdown the next call builds a fresh renderer with default state, so a pointer must not
// be kept across a shutdown.
PathRenderer* PathRenderer::instance()
{
	if (Instance == nullptr) {
		init();
	}
	return Instance.get();
}

void PathRenderer::init()
{
	Instance = std::make_unique<PathRenderer>();
}

void PathRenderer::shutdown()
{
	Instance.reset();
}

void PathRenderer::beginFrame()
{
	Assertion(!in_frame_, "Nested path renderer frames are not allowed!");
	in_frame_ = true;
}

void PathRenderer::endFrame()
{
	in_frame_ = false;
}

void PathRenderer::saveState()
{
	// Only the drawing state is stacked; the points of the current path are not saved.
	saved_.push_back(state_);
}

void PathRenderer::resetState()
{
	state_ = State{};
}

void PathRenderer::restoreState()
{
	// A restore without a matching save leaves the current state as it is.
	if (!saved_.empty()) {
		state_ = saved_.back();
		saved_.pop_back();
	}
}

// Each call acts on points before the transforms given earlier.
void PathRenderer::translate(float x, float y)
{
	Transform& t = state_.xform;
	// The offset passes through the linear part, so after scale(2, 2) a translate(3, 0) moves
	// later points by 6.
	t.e += t.a * x + t.c * y;
	t.f += t.b * x + t.d * y;
}

void PathRenderer::scale(float x, float y)
{
	Transform& t = state_.xform;
	t.a *= x;
	t.b *= x;
	t.c *= y;
	t.d *= y;
}

void PathRenderer::rotate(float angle)
{
	Transform& t = state_.xform;
	const float cs = std::cos(angle), sn = std::sin(angle);
	const Transform old = t;
	// The new axes mix the old ones, so all four values are read from the copy; reading t directly
	// would use entries already overwritten. From the identity, a quarter turn sends (1, 0) to (0,
	// 1).
	t.a = old.a * cs + old.c * sn;
	t.b = old.b * cs + old.d * sn;
	t.c = -old.a * sn + old.c * cs;
	t.d = -old.b * sn + old.d * cs;
}

// The clip rectangle of the screen record already bounds what the backend draws.
void PathRenderer::scissor(float, float, float, float) {}
void PathRenderer::resetScissor() {}

void PathRenderer::beginPath()
{
	// Both lists are emptied together because stroke looks up closed_ by subpath number.
	subpaths_.clear();
	closed_.clear();
}

void PathRenderer::append_point(float x, float y)
{
	float tx, ty;
	state_.xform.apply(x, y, tx, ty);
	// A line or arc without a preceding moveTo starts its own subpath.
	if (subpaths_.empty()) {
		subpaths_.emplace_back();
		closed_.push_back(false);
	}
	subpaths_.back().push_back(tx);
	subpaths_.back().push_back(ty);
}

void PathRenderer::moveTo(float x, float y)
{
	// The empty subpath must be added first, otherwise append_point would extend the previous one.
	subpaths_.emplace_back();
	closed_.push_back(false);
	append_point(x, y);
}

void PathRenderer::lineTo(float x, float y)
{
	append_point(x, y);
}

void PathRenderer::closePath()
{
	// Only the flag is set; stroke supplies the closing edge. Points added afterwards still join
	// this subpath, so a new shape needs moveTo.
	if (!closed_.empty()) {
		closed_.back() = true;
	}
}

void PathRenderer::circle(float x, float y, float r)
{
	const int n = segments_for(r);
	moveTo(x + r, y);
	// The loop stops short of n because point n would repeat the first one; closing the path gives
	// the last edge.
	for (int i = 1; i < n; ++i) {
		const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
		lineTo(x + r * std::cos(a), y + r * std::sin(a));
	}
	closePath();
}

void PathRenderer::arc(float cx, float cy, float r, float a0, float a1, Direction dir)
{
	// The sweep is brought to the sign of the direction by whole turns: clockwise from 270 to 90
	// degrees starts at -180 and becomes +180.
	float sweep = a1 - a0;
	if (dir == DIR_CW) {
		while (sweep < 0.0f) {
			sweep += 2.0f * PI;
		}
	} else {
		while (sweep > 0.0f) {
			sweep -= 2.0f * PI;
		}
	}
	// The radius is reduced by the fraction of a full turn before choosing the count. A quarter
	// arc of radius 100 counts as 25, which gives 13 segments, plus one.
	const int n = segments_for(r * std::fabs(sweep) / (2.0f * PI)) + 1;
	for (int i = 0; i <= n; ++i) {
		const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(n);
		const float px = cx + r * std::cos(a), py = cy + r * std::sin(a);
		// With a subpath already open, the first arc point is joined to its last point by a line.
		// Filled arcs use this to connect the centre.
		if (i == 0 && subpaths_.empty()) {
			moveTo(px, py);
		} else {
			lineTo(px, py);
		}
	}
}

void PathRenderer::rectangle(float x, float y, float w, float h)
{
	moveTo(x, y);
	lineTo(x + w, y);
	lineTo(x + w, y + h);
	lineTo(x, y + h);
	closePath();
}

void PathRenderer::setStrokeWidth(float width)
{
	state_.stroke_width = width;
}

void PathRenderer::setFillColor(const color* clr)
{
	state_.fill = plain(clr);
}

void PathRenderer::setStrokeColor(const color* clr)
{
	state_.stroke = plain(clr);
}

void PathRenderer::setFillPaint(const Paint& paint)
{
	state_.fill = paint;
}

void PathRenderer::setStrokePaint(const Paint& paint)
{
	state_.stroke = paint;
}

Paint PathRenderer::createLinearGradient(float sx, float sy, float ex, float ey, const color* start, const color* end)
{
	Paint p;
	p.gradient = true;
	p.start_x = sx;
	p.start_y = sy;
	p.end_x = ex;
	p.end_y = ey;
	unit_rgba(start, p.start_rgba);
	unit_rgba(end, p.end_rgba);
	return p;
}

void PathRenderer::emit(const TQX_vector<float>& xy, const TQX_vector<float>& rgba, int primitive)
{
	if (xy.empty()) {
		return;
	}
	TQX_vector<float> data;
	// Each point has two floats coming in and six going out, hence three times the size. The rgba
	// list must hold four floats for each point of xy.
	data.reserve(xy.size() * 3);
	for (size_t i = 0; i < xy.size() / 2; ++i) {
		data.push_back(xy[i * 2]);
		data.push_back(xy[i * 2 + 1]);
		for (int k = 0; k < 4; ++k) {
			data.push_back(rgba[i * 4 + k]);
		}
	}
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(float) * 6, 0);
	layout.add_vertex_component(vertex_format_data::COLOR4F, sizeof(float) * 6, sizeof(float) * 2);
	nanovg_material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	gr_render_primitives_2d_immediate(&mat, static_cast<primitive_type>(primitive), &layout,
	                                  static_cast<int>(xy.size() / 2), data.data(), data.size() * sizeof(float));
}

// Every fill the 2D layer makes is convex (or a pie fanned from its centre), so a fan per subpath
// covers it.
void PathRenderer::fill()
{
	TQX_vector<float> xy, rgba;
	for (const auto& sub : subpaths_) {
		const size_t n = sub.size() / 2;
		// Four points give the triangles 0, 1, 2 and 0, 2, 3. A subpath with fewer than three
		// points adds nothing.
		for (size_t i = 1; i + 1 < n; ++i) {
			for (const size_t k : {size_t(0), i, i + 1}) {
				xy.push_back(sub[k * 2]);
				xy.push_back(sub[k * 2 + 1]);
				float c[4];
				paint_at(state_.fill, Transform{}, sub[k * 2], sub[k * 2 + 1], c);
				rgba.insert(rgba.end(), c, c + 4);
			}
		}
	}
	emit(xy, rgba, PRIM_TYPE_TRIS);
}

// Segments become quads of the stroke width, in screen pixels.
void PathRenderer::stroke()
{
	// The points are already on screen, so the width has to be scaled separately, by the length of
	// the transformed x axis. Width 2 under a scale of 1.5 gives a half width of 1.5.
	const float scale_x = std::sqrt(state_.xform.a * state_.xform.a + state_.xform.b * state_.xform.b);
	const float half = state_.stroke_width * (scale_x > 0.0f ? scale_x : 1.0f) * 0.5f;
	TQX_vector<float> xy, rgba;
	for (size_t s = 0; s < subpaths_.size(); ++s) {
		const auto& sub = subpaths_[s];
		const size_t n = sub.size() / 2;
		// Four points have four edges when closed, the last wrapping round to point 0, and three
		// when open.
		const size_t segments = closed_[s] ? n : (n > 0 ? n - 1 : 0);
		for (size_t i = 0; i < segments; ++i) {
			const size_t j = (i + 1) % n;
			const float x0 = sub[i * 2], y0 = sub[i * 2 + 1], x1 = sub[j * 2], y1 = sub[j * 2 + 1];
			float dx = x1 - x0, dy = y1 - y0;
			const float len = std::sqrt(dx * dx + dy * dy);
			// Repeated points have no direction and would divide by zero; a lone point therefore
			// strokes to nothing.
			if (len <= 0.0f) {
				continue;
			}
			dx /= len;
			dy /= len;
			const float nx = -dy * half, ny = dx * half;
			const float quad[12] = {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny,
			                        x0 + nx, y0 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
			for (int k = 0; k < 6; ++k) {
				xy.push_back(quad[k * 2]);
				xy.push_back(quad[k * 2 + 1]);
				float c[4];
				// Vertices 0, 3 and 5 lie at the segment's start. Colour is sampled on the centre
				// line, so both sides of an end match.
				const bool at_start = k == 0 || k == 3 || k == 5;
				paint_at(state_.stroke, Transform{}, at_start ? x0 : x1, at_start ? y0 : y1, c);
				rgba.insert(rgba.end(), c, c + 4);
			}
		}
	}
	emit(xy, rgba, PRIM_TYPE_TRIS);
}

int PathRenderer::createFontMem(const char* name, unsigned char* data, int ndata, int)
{
	// Callers get -1 for absent or empty font data, before the font store is touched.
	if (data == nullptr || ndata <= 0) {
		return -1;
	}
	// The caller keeps the bytes: the faces read glyphs from them for the life of the program.
	return fontstash::add_font_mem(name, data, static_cast<size_t>(ndata));
}

void PathRenderer::fontFaceId(int id)
{
	state_.font_face = id;
}

void PathRenderer::fontSize(float size)
{
	state_.font_size = size;
}

void PathRenderer::textLetterSpacing(float spacing)
{
	state_.letter_spacing = spacing;
}

void PathRenderer::textAlign(int align)
{
	state_.align = align;
}

void PathRenderer::text(float x, float y, const char* begin, const char* end)
{
	if (begin == nullptr) {
		return;
	}
	float tx, ty;
	state_.xform.apply(x, y, tx, ty);
	// Without a sink the text is dropped. A null end means that the text runs to its terminating
	// zero.
	if (text_sink) {
		text_sink(tx, ty, end != nullptr ? TQX_string(begin, end) : TQX_string(begin));
	}
}

// Without a face every byte is half the font size wide.
float PathRenderer::textBounds(float x, float y, const char* begin, const char* end, float* bounds)
{
	const size_t n = begin == nullptr ? 0 : (end != nullptr ? static_cast<size_t>(end - begin) : strlen(begin));
	const float w = fontstash::valid_face(state_.font_face)
	                    ? fontstash::text_advance(state_.font_face, state_.font_size, state_.letter_spacing, begin,
	                                              begin + n)
	                    : static_cast<float>(n) * state_.font_size * 0.5f;
	if (bounds != nullptr) {
		bounds[0] = x;
		bounds[1] = y;
		bounds[2] = x + w;
		bounds[3] = y + state_.font_size;
	}
	return w;
}

void PathRenderer::textMetrics(float* ascender, float* descender, float* lineHeight)
{
	fontstash::text_metrics(state_.font_face, state_.font_size, ascender, descender, lineHeight);
}

} // namespace paths
} // namespace graphics
