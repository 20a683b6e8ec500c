/*
 * Records path commands, turns them into vertices and passes these with paint and scissor to the
 * backend callbacks in NVGparams. Points are transformed when a command is appended; nvgFill() and
 * nvgStroke() then run flatten(), calculate_joins() and an expand step, and the result stays in
 * the context's buffers until the next draw overwrites it. Text takes another way: glyphs are laid
 * out and looked up in the fontstash atlas, the atlas is uploaded, and textured triangles are
 * sent. Both ways read the top entry of a state stack that nvgBeginFrame() restarts. Atlas
 * textures that have been replaced are kept until nvgEndFrame() or nvgCancelFrame(), after the
 * backend has flushed or dropped its queue.
 */
#include "graphics/paths/nanovg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/paths/fontstash.h"

namespace graphics {
namespace paths {

namespace {

constexpr int Max_states = 32;
constexpr float Kappa90 = 0.5522847493f; // control-point distance of a quarter circle as a cubic
constexpr float Pi = 3.14159265358979323846f;

// Stored as floats among the coordinates; such small integers survive the conversion exactly.
enum Command { CMD_MOVETO = 0, CMD_LINETO = 1, CMD_BEZIERTO = 2, CMD_CLOSE = 3, CMD_WINDING = 4 };

// PT_CORNER is set while flattening and marks points the caller gave or where a curve ends. The
// other bits are worked out anew by calculate_joins() for each fill or stroke.
enum PointFlags { PT_CORNER = 0x01, PT_LEFT = 0x02, PT_BEVEL = 0x04, PT_INNERBEVEL = 0x08 };

struct State {
	NVGpaint fill;
	NVGpaint stroke;
	float strokeWidth = 1.0f;
	float miterLimit = 10.0f;
	int lineJoin = NVG_MITER;
	int lineCap = NVG_BUTT;
	float alpha = 1.0f;
	// A point maps to x * [0] + y * [2] + [4] and x * [1] + y * [3] + [5].
	float xform[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	NVGscissor scissor;
	float fontSize = 16.0f;
	float letterSpacing = 0.0f;
	int textAlign = NVG_ALIGN_LEFT | NVG_ALIGN_BASELINE;
	int fontId = 0;
};

// A flattened point; dx, dy and len describe the segment to the next point, dmx, dmy the join's
// extrusion direction.
struct Point {
	float x, y;
	float dx = 0.0f, dy = 0.0f;
	float len = 0.0f;
	float dmx = 0.0f, dmy = 0.0f;
	unsigned char flags = 0;
};

// Where a path's vertices lie in the vertex store; pointers are set once the store stops growing.
struct PathVerts {
	size_t fill = 0, nfill = 0, stroke = 0, nstroke = 0;
};

void xform_identity(float* t)
{
	t[0] = 1.0f, t[1] = 0.0f, t[2] = 0.0f, t[3] = 1.0f, t[4] = 0.0f, t[5] = 0.0f;
}

// t = t then s: points go through t first.
void xform_multiply(float* t, const float* s)
{
	// The even entries wait in temporaries because the lines that write the odd entries still need
	// the old values.
	const float t0 = t[0] * s[0] + t[1] * s[2];
	const float t2 = t[2] * s[0] + t[3] * s[2];
	const float t4 = t[4] * s[0] + t[5] * s[2] + s[4];
	t[1] = t[0] * s[1] + t[1] * s[3];
	t[3] = t[2] * s[1] + t[3] * s[3];
	t[5] = t[4] * s[1] + t[5] * s[3] + s[5];
	t[0] = t0;
	t[2] = t2;
	t[4] = t4;
}

// t = s then t: the new transform acts on points before the ones given earlier.
void xform_premultiply(float* t, const float* s)
{
	// Worked on a copy, as the product is formed in place. After translating by 10, scaling by 2
	// sends x = 3 to 3 * 2 + 10 = 16, not 26.
	float s2[6];
	std::memcpy(s2, s, sizeof(s2));
	xform_multiply(s2, t);
	std::memcpy(t, s2, sizeof(s2));
}

// x and y are taken by value, so the outputs may be the very same variables, as they are in
// append().
void xform_point(const float* t, float x, float y, float& ox, float& oy)
{
	ox = x * t[0] + y * t[2] + t[4];
	oy = x * t[1] + y * t[3] + t[5];
}

// Mean of the two axis scales, for things that have only one size, such as stroke width and glyph
// size. Scaling by 2 and 4 gives 3; rotation and mirroring leave the result unchanged.
float average_scale(const float* t)
{
	const float sx = std::sqrt(t[0] * t[0] + t[2] * t[2]);
	const float sy = std::sqrt(t[1] * t[1] + t[3] * t[3]);
	return (sx + sy) * 0.5f;
}

// Returns the length from before the division. Vectors of 1e-6 or shorter are left as they are,
// which avoids dividing by zero for coinciding points.
float normalize(float& x, float& y)
{
	const float d = std::sqrt(x * x + y * y);
	if (d > 1e-6f) {
		const float id = 1.0f / d;
		x *= id;
		y *= id;
	}
	return d;
}

// Replaces the whole paint, so nothing of an earlier gradient or image is left; with both colours
// equal, the gradient yields one flat colour.
void paint_color(NVGpaint& p, NVGcolor c)
{
	p = NVGpaint{};
	p.feather = 1.0f;
	p.innerColor = c;
	p.outerColor = c;
}

NVGvertex vertex(float x, float y, float u, float v)
{
	return NVGvertex{x, y, u, v};
}

} // namespace

struct NVGcontext {
	NVGparams params;
	std::vector<float> commands;
	// True while points and paths match the commands, so filling and then stroking one path
	// flattens it only once.
	bool flattened = false;
	State states[Max_states];
	int nstates = 0;
	std::vector<Point> points;
	std::vector<NVGpath> paths;
	std::vector<PathVerts> path_verts;
	std::vector<NVGvertex> verts;
	// Smallest x and y, then largest x and y, of the flattened points, without stroke width or
	// fringe.
	float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float tessTol = 0.25f;
	float distTol = 0.01f;
	float fringeWidth = 1.0f;
	float devicePxRatio = 1.0f;
	// The glyph atlas as a backend image, and images of earlier atlases that queued draws may still
	// use until the frame's flush.
	int fontImage = 0;
	unsigned fontGeneration = 0;
	std::vector<int> retiredImages;
	std::vector<NVGvertex> textVerts;
	// Font bytes handed over with `freeData`.
	std::vector<unsigned char*> ownedFonts;

	// With an empty stack this is still slot 0, so there is a valid state to write to.
	State& state() { return states[nstates > 0 ? nstates - 1 : 0]; }

	// The ratio must not be zero. A ratio of 2 gives a fringe of 0.5, a merge distance of 0.005
	// and a curve tolerance of 0.125, so finer screens get finer curves.
	void set_device_pixel_ratio(float ratio)
	{
		tessTol = 0.25f / ratio;
		distTol = 0.01f / ratio;
		fringeWidth = 1.0f / ratio;
		devicePxRatio = ratio;
	}

	// Appends commands, taking their points through the current transform.
	void append(std::initializer_list<float> vals)
	{
		const size_t start = commands.size();
		commands.insert(commands.end(), vals.begin(), vals.end());
		flattened = false;
		const State& st = state();
		for (size_t i = start; i < commands.size();) {
			const int cmd = static_cast<int>(commands[i]);
			// The sizes must agree with the steps in flatten(): a cubic is 1 + 3 * 2 = 7 floats
			// and a winding is 2. The winding argument is not a coordinate and must not be
			// transformed.
			const int npoints = cmd == CMD_MOVETO || cmd == CMD_LINETO ? 1 : (cmd == CMD_BEZIERTO ? 3 : 0);
			const int args = cmd == CMD_WINDING ? 1 : 0;
			for (int k = 0; k < npoints; ++k) {
				float& x = commands[i + 1 + static_cast<size_t>(k) * 2];
				float& y = commands[i + 2 + static_cast<size_t>(k) * 2];
				xform_point(st.xform, x, y, x, y);
			}
			i += 1 + static_cast<size_t>(npoints) * 2 + static_cast<size_t>(args);
		}
	}

	void add_path()
	{
		NVGpath p;
		// An index rather than a pointer, since the point store may move as it grows.
		p.first = static_cast<int>(points.size());
		p.winding = NVG_CCW;
		paths.push_back(p);
	}

	void add_point(float x, float y, unsigned char flags)
	{
		// Lines drawn before the first move have no path to go to and are dropped.
		if (paths.empty()) {
			return;
		}
		NVGpath& path = paths.back();
		if (path.count > 0 && !points.empty()) {
			Point& last = points.back();
			const float dx = x - last.x, dy = y - last.y;
			// Points nearly on top of each other would give a segment without a usable direction,
			// so they are merged. The flags are combined so that a corner stays a corner. A path's
			// first point is exempt, so it never merges into the path before it.
			if (dx * dx + dy * dy < distTol * distTol) {
				last.flags |= flags;
				return;
			}
		}
		Point p{x, y};
		p.flags = flags;
		points.push_back(p);
		++path.count;
	}

	void tesselate_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int level,
	                      unsigned char type)
	{
		// Bounds the recursion for curves that never pass the flatness test, for instance those
		// whose two ends coincide exactly, where both sides of the test can be zero.
		if (level > 10) {
			return;
		}
		const float x12 = (x1 + x2) * 0.5f, y12 = (y1 + y2) * 0.5f;
		const float x23 = (x2 + x3) * 0.5f, y23 = (y2 + y3) * 0.5f;
		const float x34 = (x3 + x4) * 0.5f, y34 = (y3 + y4) * 0.5f;
		const float x123 = (x12 + x23) * 0.5f, y123 = (y12 + y23) * 0.5f;
		const float dx = x4 - x1, dy = y4 - y1;
		const float d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
		const float d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
		// d2 and d3 are the control points' distances from the chord times the chord length, so
		// the length cancels out: with a tolerance of 0.25 the curve counts as straight once the
		// two distances add up to less than 0.5.
		if ((d2 + d3) * (d2 + d3) < tessTol * (dx * dx + dy * dy)) {
			add_point(x4, y4, type);
			return;
		}
		const float x234 = (x23 + x34) * 0.5f, y234 = (y23 + y34) * 0.5f;
		const float x1234 = (x123 + x234) * 0.5f, y1234 = (y123 + y234) * 0.5f;
		// The halves are emitted in order along the curve. Only the very end carries the caller's
		// flag; the split points get 0, so joins inside a curve are not treated as corners.
		tesselate_bezier(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1, 0);
		tesselate_bezier(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1, type);
	}

	void flatten();
	void calculate_joins(float w, int lineJoin, float miterLimit);
	void expand_fill(float w, int lineJoin, float miterLimit);
	void expand_stroke(float w, float fringe, int lineCap, int lineJoin, float miterLimit);
	void bevel_join(const Point& p0, const Point& p1, float lw, float rw, float lu, float ru);
	void publish_vertices();
	void flush_text_texture();
};

namespace {

// Signed area from a fan of triangles around the first point. The point order of nvgRect() counts
// as positive: a rectangle 4 wide and 3 high gives 6 + 6 = 12, and the reverse order gives -12.
float poly_area(const Point* pts, int npts)
{
	float area = 0.0f;
	for (int i = 2; i < npts; ++i) {
		const Point& a = pts[0];
		const Point& b = pts[i - 1];
		const Point& c = pts[i];
		area += ((c.x - a.x) * (b.y - a.y) - (b.x - a.x) * (c.y - a.y)) * 0.5f;
	}
	return area;
}

} // namespace

void NVGcontext::flatten()
{
	if (flattened) {
		return;
	}
	flattened = true;
	points.clear();
	paths.clear();
	for (size_t i = 0; i < commands.size();) {
		const int cmd = static_cast<int>(commands[i]);
		switch (cmd) {
		case CMD_MOVETO:
			add_path();
			add_point(commands[i + 1], commands[i + 2], PT_CORNER);
			i += 3;
			break;
		case CMD_LINETO:
			add_point(commands[i + 1], commands[i + 2], PT_CORNER);
			i += 3;
			break;
		case CMD_BEZIERTO:
			if (!points.empty() && !paths.empty() && paths.back().count > 0) {
				// Copied, because tessellation appends to the same store and could move the point
				// away from under a reference.
				const Point last = points.back();
				tesselate_bezier(last.x, last.y, commands[i + 1], commands[i + 2], commands[i + 3], commands[i + 4],
				                 commands[i + 5], commands[i + 6], 0, PT_CORNER);
			}
			i += 7;
			break;
		case CMD_CLOSE:
			if (!paths.empty()) {
				paths.back().closed = 1;
			}
			i += 1;
			break;
		case CMD_WINDING:
			// Affects the path begun last, and a later winding command for the same path overrides
			// this one.
			if (!paths.empty()) {
				paths.back().winding = static_cast<int>(commands[i + 1]);
			}
			i += 2;
			break;
		default:
			i += 1;
			break;
		}
	}

	// Starts inside out so that the first point sets all four sides; without points it stays that
	// way.
	bounds[0] = bounds[1] = 1e6f;
	bounds[2] = bounds[3] = -1e6f;
	for (auto& path : paths) {
		Point* pts = points.data() + path.first;
		if (path.count > 1) {
			const Point& a = pts[path.count - 1];
			const Point& b = pts[0];
			const float dx = a.x - b.x, dy = a.y - b.y;
			// An end point that falls on the start is dropped and the path counts as closed, even
			// without a close command. Ellipses end this way.
			if (dx * dx + dy * dy < distTol * distTol) {
				--path.count;
				path.closed = 1;
			}
		}
		if (path.count > 2) {
			const float area = poly_area(pts, path.count);
			// Brings the point order in line with the winding: a rectangle of area 12 marked
			// NVG_CW is reversed to -12. This has to come before the segment directions below,
			// which depend on the order.
			if ((path.winding == NVG_CCW && area < 0.0f) || (path.winding == NVG_CW && area > 0.0f)) {
				std::reverse(pts, pts + path.count);
			}
		}
		for (int j = 0; j < path.count; ++j) {
			Point& p0 = pts[j];
			// The last point is linked to the first even in an open path; expand_stroke() leaves
			// out that closing segment.
			const Point& p1 = pts[(j + 1) % path.count];
			p0.dx = p1.x - p0.x;
			p0.dy = p1.y - p0.y;
			p0.len = normalize(p0.dx, p0.dy);
			bounds[0] = std::min(bounds[0], p0.x);
			bounds[1] = std::min(bounds[1], p0.y);
			bounds[2] = std::max(bounds[2], p0.x);
			bounds[3] = std::max(bounds[3], p0.y);
		}
	}
}

// Finds for each point the direction and length by which an edge at distance w has to be shifted,
// and marks the joins that need cutting. It must run again for each width, because the inner cut
// depends on w.
void NVGcontext::calculate_joins(float w, int lineJoin, float miterLimit)
{
	const float iw = w > 0.0f ? 1.0f / w : 0.0f;
	for (auto& path : paths) {
		Point* pts = points.data() + path.first;
		int nleft = 0;
		path.nbevel = 0;
		for (int j = 0; j < path.count; ++j) {
			const Point& p0 = pts[(j + path.count - 1) % path.count];
			Point& p1 = pts[j];
			const float dlx0 = p0.dy, dly0 = -p0.dx;
			const float dlx1 = p1.dy, dly1 = -p1.dx;
			p1.dmx = (dlx0 + dlx1) * 0.5f;
			p1.dmy = (dly0 + dly1) * 0.5f;
			const float dmr2 = p1.dmx * p1.dmx + p1.dmy * p1.dmy;
			if (dmr2 > 1e-6f) {
				// Dividing the averaged normal by its squared length puts the shifted point on
				// both offset edges. Normals (1, 0) and (0, 1) average to (0.5, 0.5) with square
				// 0.5, which gives (1, 1), the corner of a right angle. The cap at 600 stops
				// hairpin turns from shooting off towards infinity.
				const float scale = std::min(1.0f / dmr2, 600.0f);
				p1.dmx *= scale;
				p1.dmy *= scale;
			}
			// Clears what an earlier pass left behind, keeping only the mark from flattening.
			p1.flags = (p1.flags & PT_CORNER) ? PT_CORNER : 0;
			const float cross = p1.dx * p0.dy - p0.dx * p1.dy;
			if (cross > 0.0f) {
				++nleft;
				p1.flags |= PT_LEFT;
			}
			// A join whose miter would reach past the shorter segment is cut on the inside.
			const float limit = std::max(1.01f, std::min(p0.len, p1.len) * iw);
			// The miter reaches 1 / sqrt(dmr2) half-widths. With w = 2 and a shorter segment of 10
			// the limit is 5, so a longer miter sets the flag.
			if (dmr2 * limit * limit < 1.0f) {
				p1.flags |= PT_INNERBEVEL;
			}
			// A right angle has dmr2 = 0.5, so with a miter limit of 10 it stays pointed (50 >=
			// 1). Round joins are cut flat just like bevels, and points inside curves are left
			// alone.
			if ((p1.flags & PT_CORNER) &&
			    (dmr2 * miterLimit * miterLimit < 1.0f || lineJoin == NVG_BEVEL || lineJoin == NVG_ROUND)) {
				p1.flags |= PT_BEVEL;
			}
			if (p1.flags & (PT_BEVEL | PT_INNERBEVEL)) {
				++path.nbevel;
			}
		}
		// Convex here means that each join turns left. flatten() orients paths first, so a solid
		// rectangle qualifies, while one reversed as NVG_CW does not; a point on a straight edge
		// also rules it out.
		path.convex = nleft == path.count ? 1 : 0;
	}
}

// Adds one join to a triangle strip. lw and rw are the widths to the left and right of the path,
// lu and ru the matching edge coordinates. Vertices go out in pairs, eight for a cut corner and
// six otherwise; the even count keeps left and right in step for the next join, and the first pair
// is always left then right, which closing a strip relies on.
void NVGcontext::bevel_join(const Point& p0, const Point& p1, float lw, float rw, float lu, float ru)
{
	const float dlx0 = p0.dy, dly0 = -p0.dx;
	const float dlx1 = p1.dy, dly1 = -p1.dx;
	const bool inner = (p1.flags & PT_INNERBEVEL) != 0;
	if (p1.flags & PT_LEFT) {
		// The left side is the inside of the turn: its miter point, or both segment ends when cut.
		const float lx0 = inner ? p1.x + dlx0 * lw : p1.x + p1.dmx * lw;
		const float ly0 = inner ? p1.y + dly0 * lw : p1.y + p1.dmy * lw;
		const float lx1 = inner ? p1.x + dlx1 * lw : lx0;
		const float ly1 = inner ? p1.y + dly1 * lw : ly0;
		verts.push_back(vertex(lx0, ly0, lu, 1.0f));
		verts.push_back(vertex(p1.x - dlx0 * rw, p1.y - dly0 * rw, ru, 1.0f));
		if (p1.flags & PT_BEVEL) {
			verts.push_back(vertex(lx0, ly0, lu, 1.0f));
			verts.push_back(vertex(p1.x - dlx0 * rw, p1.y - dly0 * rw, ru, 1.0f));
			verts.push_back(vertex(lx1, ly1, lu, 1.0f));
			verts.push_back(vertex(p1.x - dlx1 * rw, p1.y - dly1 * rw, ru, 1.0f));
		} else {
			// The outer miter tip goes in twice to fill a whole pair.
			verts.push_back(vertex(p1.x - p1.dmx * rw, p1.y - p1.dmy * rw, ru, 1.0f));
			verts.push_back(vertex(p1.x - p1.dmx * rw, p1.y - p1.dmy * rw, ru, 1.0f));
		}
		verts.push_back(vertex(lx1, ly1, lu, 1.0f));
		verts.push_back(vertex(p1.x - dlx1 * rw, p1.y - dly1 * rw, ru, 1.0f));
	} else {
		// Mirror image of the branch above: in a right turn the inside is on the right, so the
		// right edge gets the single miter point and the left edge is cut.
		const float rx0 = inner ? p1.x - dlx0 * rw : p1.x - p1.dmx * rw;
		const float ry0 = inner ? p1.y - dly0 * rw : p1.y - p1.dmy * rw;
		const float rx1 = inner ? p1.x - dlx1 * rw : rx0;
		const float ry1 = inner ? p1.y - dly1 * rw : ry0;
		verts.push_back(vertex(p1.x + dlx0 * lw, p1.y + dly0 * lw, lu, 1.0f));
		verts.push_back(vertex(rx0, ry0, ru, 1.0f));
		if (p1.flags & PT_BEVEL) {
			verts.push_back(vertex(p1.x + dlx0 * lw, p1.y + dly0 * lw, lu, 1.0f));
			verts.push_back(vertex(rx0, ry0, ru, 1.0f));
			verts.push_back(vertex(p1.x + dlx1 * lw, p1.y + dly1 * lw, lu, 1.0f));
			verts.push_back(vertex(rx1, ry1, ru, 1.0f));
		} else {
			verts.push_back(vertex(p1.x + p1.dmx * lw, p1.y + p1.dmy * lw, lu, 1.0f));
			verts.push_back(vertex(p1.x + p1.dmx * lw, p1.y + p1.dmy * lw, lu, 1.0f));
		}
		verts.push_back(vertex(p1.x + dlx1 * lw, p1.y + dly1 * lw, lu, 1.0f));
		verts.push_back(vertex(rx1, ry1, ru, 1.0f));
	}
}

// Fill vertices inset by half the fringe, and the anti-aliasing fringe around them as a strip; a
// single convex path gets only the outer half of the fringe so it can be drawn without stencil.
void NVGcontext::expand_fill(float w, int lineJoin, float miterLimit)
{
	const bool fringe = w > 0.0f;
	calculate_joins(w, lineJoin, miterLimit);
	verts.clear();
	path_verts.assign(paths.size(), PathVerts{});
	// Several paths may overlap or cut holes, so the simple route is open to a single path only.
	const bool convex = paths.size() == 1 && paths[0].convex;
	const float woff = 0.5f * fringeWidth;
	for (size_t i = 0; i < paths.size(); ++i) {
		const NVGpath& path = paths[i];
		const Point* pts = points.data() + path.first;
		PathVerts& pv = path_verts[i];
		pv.fill = verts.size();
		for (int j = 0; j < path.count; ++j) {
			const Point& p0 = pts[(j + path.count - 1) % path.count];
			const Point& p1 = pts[j];
			if (!fringe) {
				verts.push_back(vertex(p1.x, p1.y, 0.5f, 1.0f));
			} else if ((p1.flags & PT_BEVEL) && !(p1.flags & PT_LEFT)) {
				verts.push_back(vertex(p1.x + p0.dy * woff, p1.y - p0.dx * woff, 0.5f, 1.0f));
				verts.push_back(vertex(p1.x + p1.dy * woff, p1.y - p1.dx * woff, 0.5f, 1.0f));
			} else {
				verts.push_back(vertex(p1.x + p1.dmx * woff, p1.y + p1.dmy * woff, 0.5f, 1.0f));
			}
		}
		pv.nfill = verts.size() - pv.fill;
		if (!fringe || path.count == 0) {
			continue;
		}
		// With a fringe of 1 the strip runs from 1.5 inside the outline to 0.5 outside, u going
		// from 0 to 1. For a convex path it begins 0.5 inside, exactly on the inset fill edge,
		// with u = 0.5 as the fill has.
		float lw = w + woff;
		const float rw = w - woff;
		float lu = 0.0f;
		const float ru = 1.0f;
		if (convex) {
			lw = woff;
			lu = 0.5f;
		}
		pv.stroke = verts.size();
		for (int j = 0; j < path.count; ++j) {
			const Point& p0 = pts[(j + path.count - 1) % path.count];
			const Point& p1 = pts[j];
			if (p1.flags & (PT_BEVEL | PT_INNERBEVEL)) {
				bevel_join(p0, p1, lw, rw, lu, ru);
			} else {
				verts.push_back(vertex(p1.x + p1.dmx * lw, p1.y + p1.dmy * lw, lu, 1.0f));
				verts.push_back(vertex(p1.x - p1.dmx * rw, p1.y - p1.dmy * rw, ru, 1.0f));
			}
		}
		// Close the strip on its first pair.
		const NVGvertex first = verts[pv.stroke];
		const NVGvertex second = verts[pv.stroke + 1];
		verts.push_back(vertex(first.x, first.y, lu, 1.0f));
		verts.push_back(vertex(second.x, second.y, ru, 1.0f));
		pv.nstroke = verts.size() - pv.stroke;
	}
	publish_vertices();
}

// A strip along each path of half-width w (plus the fringe), mitred or bevelled at corners and
// cut square at the ends of open paths (butt caps; a square cap reaches w past the end).
void NVGcontext::expand_stroke(float w, float fringe, int lineCap, int lineJoin, float miterLimit)
{
	const float aa = fringe;
	float u0 = 0.0f, u1 = 1.0f;
	// Widens the half-width by half the fringe so that the soft edge is centred on the true edge:
	// a stroke of 4 with a fringe of 1 arrives as 2 and becomes 2.5. Without anti-aliasing both
	// edges get u = 0.5, the middle of the profile, so nothing fades across the strip.
	w += aa * 0.5f;
	if (aa == 0.0f) {
		u0 = 0.5f;
		u1 = 0.5f;
	}
	calculate_joins(w, lineJoin, miterLimit);
	verts.clear();
	path_verts.assign(paths.size(), PathVerts{});
	for (size_t i = 0; i < paths.size(); ++i) {
		NVGpath& path = paths[i];
		const Point* pts = points.data() + path.first;
		PathVerts& pv = path_verts[i];
		pv.stroke = verts.size();
		// A lone point has no direction and yields no strip.
		if (path.count < 2) {
			continue;
		}
		const bool loop = path.closed != 0;
		// The ends of an open path get caps instead of joins: of five points, only 1 to 3 are
		// joined.
		const int start = loop ? 0 : 1;
		const int end = loop ? path.count : path.count - 1;
		const float cap_extra = lineCap == NVG_SQUARE ? w : 0.0f;
		if (!loop) {
			const Point& p0 = pts[0];
			float dx = pts[1].x - p0.x, dy = pts[1].y - p0.y;
			normalize(dx, dy);
			// For a flat cap with a fringe of 1, d is -0.5: the solid edge lies 0.5 inside the end
			// point and the outer edge 0.5 beyond it, with v falling from 1 to 0 between them.
			// Caps other than NVG_SQUARE are cut flat.
			const float d = cap_extra - aa * 0.5f;
			const float px = p0.x - dx * d, py = p0.y - dy * d;
			const float dlx = dy, dly = -dx;
			verts.push_back(vertex(px + dlx * w - dx * aa, py + dly * w - dy * aa, u0, 0.0f));
			verts.push_back(vertex(px - dlx * w - dx * aa, py - dly * w - dy * aa, u1, 0.0f));
			verts.push_back(vertex(px + dlx * w, py + dly * w, u0, 1.0f));
			verts.push_back(vertex(px - dlx * w, py - dly * w, u1, 1.0f));
		}
		for (int j = start; j < end; ++j) {
			const Point& p0 = pts[(j + path.count - 1) % path.count];
			const Point& p1 = pts[j];
			if (p1.flags & (PT_BEVEL | PT_INNERBEVEL)) {
				bevel_join(p0, p1, w, w, u0, u1);
			} else {
				verts.push_back(vertex(p1.x + p1.dmx * w, p1.y + p1.dmy * w, u0, 1.0f));
				verts.push_back(vertex(p1.x - p1.dmx * w, p1.y - p1.dmy * w, u1, 1.0f));
			}
		}
		if (loop) {
			const NVGvertex first = verts[pv.stroke];
			const NVGvertex second = verts[pv.stroke + 1];
			verts.push_back(vertex(first.x, first.y, u0, 1.0f));
			verts.push_back(vertex(second.x, second.y, u1, 1.0f));
		} else {
			// The same cap mirrored: the solid pair comes first and the faded pair last, to carry
			// the strip's order on to its end.
			const Point& p0 = pts[path.count - 2];
			const Point& p1 = pts[path.count - 1];
			float dx = p1.x - p0.x, dy = p1.y - p0.y;
			normalize(dx, dy);
			const float d = cap_extra - aa * 0.5f;
			const float px = p1.x + dx * d, py = p1.y + dy * d;
			const float dlx = dy, dly = -dx;
			verts.push_back(vertex(px + dlx * w, py + dly * w, u0, 1.0f));
			verts.push_back(vertex(px - dlx * w, py - dly * w, u1, 1.0f));
			verts.push_back(vertex(px + dlx * w + dx * aa, py + dly * w + dy * aa, u0, 0.0f));
			verts.push_back(vertex(px - dlx * w + dx * aa, py - dly * w + dy * aa, u1, 0.0f));
		}
		pv.nstroke = verts.size() - pv.stroke;
	}
	publish_vertices();
}

// Runs once the vertices are complete, because adding to the store could move it. The pointers
// hold until the next fill or stroke rebuilds the store; paths without vertices get null and a
// count of 0.
void NVGcontext::publish_vertices()
{
	for (size_t i = 0; i < paths.size(); ++i) {
		NVGpath& path = paths[i];
		const PathVerts& pv = path_verts[i];
		path.fill = pv.nfill > 0 ? verts.data() + pv.fill : nullptr;
		path.nfill = static_cast<int>(pv.nfill);
		path.stroke = pv.nstroke > 0 ? verts.data() + pv.stroke : nullptr;
		path.nstroke = static_cast<int>(pv.nstroke);
	}
}

// Hands the glyph atlas to the backend: a new image whenever the atlas was reallocated (the old
// one stays until the frame's flush, as queued text may use it), else an update when it changed.
void NVGcontext::flush_text_texture()
{
	const fontstash::AtlasImage atlas = fontstash::atlas_image();
	if (atlas.pixels == nullptr) {
		return;
	}
	if (fontImage == 0 || atlas.generation != fontGeneration) {
		if (fontImage != 0) {
			retiredImages.push_back(fontImage);
		}
		fontImage = params.renderCreateTexture(params.userPtr, NVG_TEXTURE_ALPHA, atlas.width, atlas.height, 0,
		                                       atlas.pixels);
		fontGeneration = atlas.generation;
	} else if (atlas.dirty) {
		// Sends the whole atlas rather than the changed part. The branch above needs no update, as
		// a new image is created with the current pixels.
		params.renderUpdateTexture(params.userPtr, fontImage, 0, 0, atlas.width, atlas.height, atlas.pixels);
	}
	fontstash::atlas_mark_clean();
}

NVGcolor nvgRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
	return NVGcolor{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Copies the parameters, so the caller's struct need not live on. The save creates the first state
// and the reset fills it. If the backend cannot start, the context is deleted again, which also
// calls renderDelete, so that callback has to cope with a failed renderCreate.
NVGcontext* nvgCreateInternal(const NVGparams* params)
{
	auto* ctx = new NVGcontext();
	ctx->params = *params;
	nvgSave(ctx);
	nvgReset(ctx);
	ctx->set_device_pixel_ratio(1.0f);
	if (ctx->params.renderCreate == nullptr || ctx->params.renderCreate(ctx->params.userPtr) == 0) {
		nvgDeleteInternal(ctx);
		return nullptr;
	}
	return ctx;
}

void nvgDeleteInternal(NVGcontext* ctx)
{
	if (ctx == nullptr) {
		return;
	}
	// Textures are released while the backend still exists, then the backend itself.
	if (ctx->params.renderDeleteTexture != nullptr) {
		for (const int image : ctx->retiredImages) {
			ctx->params.renderDeleteTexture(ctx->params.userPtr, image);
		}
		if (ctx->fontImage != 0) {
			ctx->params.renderDeleteTexture(ctx->params.userPtr, ctx->fontImage);
		}
	}
	if (ctx->params.renderDelete != nullptr) {
		ctx->params.renderDelete(ctx->params.userPtr);
	}
	for (unsigned char* data : ctx->ownedFonts) {
		std::free(data);
	}
	delete ctx;
}

NVGparams* nvgInternalParams(NVGcontext* ctx)
{
	return &ctx->params;
}

void nvgBeginFrame(NVGcontext* ctx, float windowWidth, float windowHeight, float devicePixelRatio)
{
	// Forgets saves left open by the last frame; on an empty stack nvgSave() only counts up, so
	// the reset is needed to fill in defaults. The current path is not cleared here.
	ctx->nstates = 0;
	nvgSave(ctx);
	nvgReset(ctx);
	ctx->set_device_pixel_ratio(devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f);
	ctx->params.renderViewport(ctx->params.userPtr, windowWidth, windowHeight, devicePixelRatio);
}

namespace {

// Call only after a flush or cancel, since queued draws may still name these images.
void delete_retired(NVGcontext* ctx)
{
	for (const int image : ctx->retiredImages) {
		ctx->params.renderDeleteTexture(ctx->params.userPtr, image);
	}
	ctx->retiredImages.clear();
}

} // namespace

void nvgCancelFrame(NVGcontext* ctx)
{
	ctx->params.renderCancel(ctx->params.userPtr);
	delete_retired(ctx);
}

void nvgEndFrame(NVGcontext* ctx)
{
	ctx->params.renderFlush(ctx->params.userPtr);
	delete_retired(ctx);
}

void nvgSave(NVGcontext* ctx)
{
	// A save on a full stack is ignored, yet its matching restore still pops, so saves and
	// restores pair up only within 32 states.
	if (ctx->nstates >= Max_states) {
		return;
	}
	if (ctx->nstates > 0) {
		ctx->states[ctx->nstates] = ctx->states[ctx->nstates - 1];
	}
	++ctx->nstates;
}

void nvgRestore(NVGcontext* ctx)
{
	// The last state cannot be popped, so surplus restores do no harm to the stack.
	if (ctx->nstates <= 1) {
		return;
	}
	--ctx->nstates;
}

// Resets the top state only: white fill, black stroke, identity transform, default font settings.
// Saved states below it keep their values.
void nvgReset(NVGcontext* ctx)
{
	State& st = ctx->state();
	st = State{};
	paint_color(st.fill, nvgRGBA(255, 255, 255, 255));
	paint_color(st.stroke, nvgRGBA(0, 0, 0, 255));
}

void nvgStrokeColor(NVGcontext* ctx, NVGcolor color)
{
	paint_color(ctx->state().stroke, color);
}

void nvgStrokePaint(NVGcontext* ctx, NVGpaint paint)
{
	State& st = ctx->state();
	st.stroke = paint;
	// Bound to the current transform here and now, so later transform calls leave the paint where
	// it is. Fill paints work the same way.
	xform_multiply(st.stroke.xform, st.xform);
}

void nvgFillColor(NVGcontext* ctx, NVGcolor color)
{
	paint_color(ctx->state().fill, color);
}

void nvgFillPaint(NVGcontext* ctx, NVGpaint paint)
{
	State& st = ctx->state();
	st.fill = paint;
	xform_multiply(st.fill.xform, st.xform);
}

void nvgMiterLimit(NVGcontext* ctx, float limit)
{
	ctx->state().miterLimit = limit;
}

void nvgStrokeWidth(NVGcontext* ctx, float size)
{
	ctx->state().strokeWidth = size;
}

void nvgLineCap(NVGcontext* ctx, int cap)
{
	ctx->state().lineCap = cap;
}

void nvgLineJoin(NVGcontext* ctx, int join)
{
	ctx->state().lineJoin = join;
}

void nvgGlobalAlpha(NVGcontext* ctx, float alpha)
{
	ctx->state().alpha = alpha;
}

void nvgResetTransform(NVGcontext* ctx)
{
	xform_identity(ctx->state().xform);
}

void nvgTranslate(NVGcontext* ctx, float x, float y)
{
	const float t[6] = {1.0f, 0.0f, 0.0f, 1.0f, x, y};
	xform_premultiply(ctx->state().xform, t);
}

void nvgRotate(NVGcontext* ctx, float angle)
{
	const float cs = std::cos(angle), sn = std::sin(angle);
	// Angles are in radians and turn +x towards +y: a quarter turn sends (1, 0) to (0, 1).
	const float t[6] = {cs, sn, -sn, cs, 0.0f, 0.0f};
	xform_premultiply(ctx->state().xform, t);
}

void nvgSkewX(NVGcontext* ctx, float angle)
{
	// Shifts x by y times the tangent: at 45 degrees (0, 10) goes to (10, 10).
	const float t[6] = {1.0f, 0.0f, std::tan(angle), 1.0f, 0.0f, 0.0f};
	xform_premultiply(ctx->state().xform, t);
}

void nvgSkewY(NVGcontext* ctx, float angle)
{
	const float t[6] = {1.0f, std::tan(angle), 0.0f, 1.0f, 0.0f, 0.0f};
	xform_premultiply(ctx->state().xform, t);
}

void nvgScale(NVGcontext* ctx, float x, float y)
{
	const float t[6] = {x, 0.0f, 0.0f, y, 0.0f, 0.0f};
	xform_premultiply(ctx->state().xform, t);
}

void nvgCurrentTransform(NVGcontext* ctx, float* xform)
{
	std::memcpy(xform, ctx->state().xform, sizeof(float) * 6);
}

NVGpaint nvgLinearGradient(NVGcontext*, float sx, float sy, float ex, float ey, NVGcolor icol, NVGcolor ocol)
{
	// A box gradient far wider than any screen whose edge runs across the axis.
	constexpr float large = 1e5f;
	float dx = ex - sx, dy = ey - sy;
	const float d = std::sqrt(dx * dx + dy * dy);
	if (d > 0.0001f) {
		dx /= d;
		dy /= d;
	} else {
		dx = 0.0f;
		dy = 1.0f;
	}
	NVGpaint p;
	p.xform[0] = dy;
	p.xform[1] = -dx;
	p.xform[2] = dx;
	p.xform[3] = dy;
	// The box centre lies far behind the start, so that the one edge in view falls halfway between
	// the points. From (0, 0) to (0, 100) the centre is at y = -100000 with half-height 100050,
	// which puts the edge at y = 50; the feather of 100 spreads the blend from 0 to 100.
	// Coinciding points use the +y direction and a feather of 1.
	p.xform[4] = sx - dx * large;
	p.xform[5] = sy - dy * large;
	p.extent[0] = large;
	p.extent[1] = large + d * 0.5f;
	p.radius = 0.0f;
	p.feather = std::max(1.0f, d);
	p.innerColor = icol;
	p.outerColor = ocol;
	return p;
}

void nvgScissor(NVGcontext* ctx, float x, float y, float w, float h)
{
	State& st = ctx->state();
	w = std::max(0.0f, w);
	h = std::max(0.0f, h);
	xform_identity(st.scissor.xform);
	// Kept as centre and half-sizes, so that rotation works too: x 10, y 20, w 100, h 50 become
	// centre (60, 45) and extent (50, 25). The new rectangle replaces the old one instead of being
	// intersected with it.
	st.scissor.xform[4] = x + w * 0.5f;
	st.scissor.xform[5] = y + h * 0.5f;
	xform_multiply(st.scissor.xform, st.xform);
	st.scissor.extent[0] = w * 0.5f;
	st.scissor.extent[1] = h * 0.5f;
}

void nvgResetScissor(NVGcontext* ctx)
{
	ctx->state().scissor = NVGscissor{};
	std::memset(ctx->state().scissor.xform, 0, sizeof(float) * 6);
}

void nvgBeginPath(NVGcontext* ctx)
{
	// Without this call new shapes would be added to the previous path, and the next fill would
	// draw both.
	ctx->commands.clear();
	ctx->flattened = false;
}

void nvgMoveTo(NVGcontext* ctx, float x, float y)
{
	ctx->append({static_cast<float>(CMD_MOVETO), x, y});
}

void nvgLineTo(NVGcontext* ctx, float x, float y)
{
	ctx->append({static_cast<float>(CMD_LINETO), x, y});
}

void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y)
{
	ctx->append({static_cast<float>(CMD_BEZIERTO), c1x, c1y, c2x, c2y, x, y});
}

void nvgClosePath(NVGcontext* ctx)
{
	ctx->append({static_cast<float>(CMD_CLOSE)});
}

void nvgPathWinding(NVGcontext* ctx, int dir)
{
	ctx->append({static_cast<float>(CMD_WINDING), static_cast<float>(dir)});
}

void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir)
{
	// An arc connects by a straight line to whatever was drawn before it in the same path; call
	// nvgMoveTo() to its start for a separate piece.
	const bool join = !ctx->commands.empty();
	float da = a1 - a0;
	// Makes the sweep's sign agree with the direction, positive for NVG_CW and negative otherwise,
	// and limits it to one turn. From 0 to -90 degrees with NVG_CW it becomes 270 degrees.
	if (dir == NVG_CW) {
		if (std::fabs(da) >= Pi * 2.0f) {
			da = Pi * 2.0f;
		} else {
			while (da < 0.0f) {
				da += Pi * 2.0f;
			}
		}
	} else {
		if (std::fabs(da) >= Pi * 2.0f) {
			da = -Pi * 2.0f;
		} else {
			while (da > 0.0f) {
				da -= Pi * 2.0f;
			}
		}
	}
	// At most a quarter turn a cubic.
	const int ndivs = std::max(1, std::min(static_cast<int>(std::fabs(da) / (Pi * 0.5f) + 0.5f), 5));
	// The count is rounded to the nearest: 270 degrees take three cubics and a full turn four,
	// while 1.4 quarter turns stay one cubic. For a quarter turn, hda is 45 degrees and kappa
	// comes to about 0.5523, the value of Kappa90.
	const float hda = (da / static_cast<float>(ndivs)) / 2.0f;
	float kappa = std::fabs(4.0f / 3.0f * (1.0f - std::cos(hda)) / std::sin(hda));
	if (dir == NVG_CCW) {
		// Turns the tangents round so that the control points lie along the direction of travel.
		kappa = -kappa;
	}
	float px = 0.0f, py = 0.0f, ptanx = 0.0f, ptany = 0.0f;
	for (int i = 0; i <= ndivs; ++i) {
		const float a = a0 + da * (static_cast<float>(i) / static_cast<float>(ndivs));
		const float dx = std::cos(a), dy = std::sin(a);
		const float x = cx + dx * r, y = cy + dy * r;
		const float tanx = -dy * r * kappa, tany = dx * r * kappa;
		if (i == 0) {
			if (join) {
				nvgLineTo(ctx, x, y);
			} else {
				nvgMoveTo(ctx, x, y);
			}
		} else {
			nvgBezierTo(ctx, px + ptanx, py + ptany, x - tanx, y - tany, x, y);
		}
		px = x, py = y, ptanx = tanx, ptany = tany;
	}
}

void nvgRect(NVGcontext* ctx, float x, float y, float w, float h)
{
	// This order gives a positive area for positive sizes; flatten() reverses it where a size is
	// negative or the path is a hole.
	nvgMoveTo(ctx, x, y);
	nvgLineTo(ctx, x, y + h);
	nvgLineTo(ctx, x + w, y + h);
	nvgLineTo(ctx, x + w, y);
	nvgClosePath(ctx);
}

void nvgRoundedRect(NVGcontext* ctx, float x, float y, float w, float h, float r)
{
	if (r < 0.1f) {
		nvgRect(ctx, x, y, w, h);
		return;
	}
	// Each radius is held to half its side and takes that side's sign: for w = 10, h = 4, r = 3
	// they are 3 and 2, which gives elliptical corners. k is the control points' distance from the
	// corner, as a fraction of the radius.
	const float rx = std::min(r, std::fabs(w) * 0.5f) * (w < 0.0f ? -1.0f : 1.0f);
	const float ry = std::min(r, std::fabs(h) * 0.5f) * (h < 0.0f ? -1.0f : 1.0f);
	const float k = 1.0f - Kappa90;
	nvgMoveTo(ctx, x, y + ry);
	nvgLineTo(ctx, x, y + h - ry);
	nvgBezierTo(ctx, x, y + h - ry * k, x + rx * k, y + h, x + rx, y + h);
	nvgLineTo(ctx, x + w - rx, y + h);
	nvgBezierTo(ctx, x + w - rx * k, y + h, x + w, y + h - ry * k, x + w, y + h - ry);
	nvgLineTo(ctx, x + w, y + ry);
	nvgBezierTo(ctx, x + w, y + ry * k, x + w - rx * k, y, x + w - rx, y);
	nvgLineTo(ctx, x + rx, y);
	nvgBezierTo(ctx, x + rx * k, y, x, y + ry * k, x, y + ry);
	nvgClosePath(ctx);
}

void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry)
{
	const float k = Kappa90;
	// Runs in the same turning sense as nvgRect(), from the left through the larger y. Ending on
	// the start is fine, as flatten() drops the repeated point.
	nvgMoveTo(ctx, cx - rx, cy);
	nvgBezierTo(ctx, cx - rx, cy + ry * k, cx - rx * k, cy + ry, cx, cy + ry);
	nvgBezierTo(ctx, cx + rx * k, cy + ry, cx + rx, cy + ry * k, cx + rx, cy);
	nvgBezierTo(ctx, cx + rx, cy - ry * k, cx + rx * k, cy - ry, cx, cy - ry);
	nvgBezierTo(ctx, cx - rx * k, cy - ry, cx - rx, cy - ry * k, cx - rx, cy);
	nvgClosePath(ctx);
}

void nvgCircle(NVGcontext* ctx, float cx, float cy, float r)
{
	nvgEllipse(ctx, cx, cy, r, r);
}

void nvgFill(NVGcontext* ctx)
{
	const State& st = ctx->state();
	// A copy, so that the global alpha affects this draw only and does not build up in the state.
	// The path's points already carry their transforms; the current one plays no part here.
	NVGpaint paint = st.fill;
	ctx->flatten();
	ctx->expand_fill(ctx->params.edgeAntiAlias ? ctx->fringeWidth : 0.0f, NVG_MITER, 2.4f);
	paint.innerColor.a *= st.alpha;
	paint.outerColor.a *= st.alpha;
	NVGscissor scissor = st.scissor;
	ctx->params.renderFill(ctx->params.userPtr, &paint, &scissor, ctx->fringeWidth, ctx->bounds, ctx->paths.data(),
	                       static_cast<int>(ctx->paths.size()));
}

void nvgStroke(NVGcontext* ctx)
{
	const State& st = ctx->state();
	const float scale = average_scale(st.xform);
	// Width follows the transform at the time of the stroke, unlike the points: 2 under a scale of
	// 3 gives 6. The cap of 200 applies after scaling.
	float width = std::clamp(st.strokeWidth * scale, 0.0f, 200.0f);
	NVGpaint paint = st.stroke;
	if (width < ctx->fringeWidth) {
		// Thinner than a pixel: fade instead, so hairlines keep their apparent weight.
		const float alpha = std::clamp(width / ctx->fringeWidth, 0.0f, 1.0f);
		// Squared fade: a width of 0.5 with a fringe of 1 is drawn 1 wide at a quarter of its
		// alpha.
		paint.innerColor.a *= alpha * alpha;
		paint.outerColor.a *= alpha * alpha;
		width = ctx->fringeWidth;
	}
	paint.innerColor.a *= st.alpha;
	paint.outerColor.a *= st.alpha;
	ctx->flatten();
	ctx->expand_stroke(width * 0.5f, ctx->params.edgeAntiAlias ? ctx->fringeWidth : 0.0f, st.lineCap, st.lineJoin,
	                   st.miterLimit);
	NVGscissor scissor = st.scissor;
	ctx->params.renderStroke(ctx->params.userPtr, &paint, &scissor, ctx->fringeWidth, width, ctx->paths.data(),
	                         static_cast<int>(ctx->paths.size()));
}

int nvgCreateFontMem(NVGcontext* ctx, const char* name, unsigned char* data, int ndata, int freeData)
{
	const int face = data != nullptr && ndata > 0 ? fontstash::add_font_mem(name, data, static_cast<size_t>(ndata)) : -1;
	// Handing over the bytes counts even when the face fails: they are then freed at once,
	// otherwise kept, because FreeType reads from them for as long as the face lives.
	if (freeData != 0 && data != nullptr) {
		if (face >= 0) {
			ctx->ownedFonts.push_back(data);
		} else {
			std::free(data);
		}
	}
	return face;
}

void nvgFontFaceId(NVGcontext* ctx, int font)
{
	// Not checked here; with an unknown id nvgText() draws nothing and measuring gives 0.
	ctx->state().fontId = font;
}

void nvgFontSize(NVGcontext* ctx, float size)
{
	ctx->state().fontSize = size;
}

void nvgTextLetterSpacing(NVGcontext* ctx, float spacing)
{
	ctx->state().letterSpacing = spacing;
}

void nvgTextAlign(NVGcontext* ctx, int align)
{
	ctx->state().textAlign = align;
}

namespace {

struct TextLayout {
	float x = 0.0f;        // left end after horizontal alignment
	float baseline = 0.0f; // after vertical alignment
	float width = 0.0f;
	float ascender = 0.0f;
	float descender = 0.0f;
};

// Works in local units with y growing downwards, before the transform. For an ascender of 19, a
// descender of -5 and y = 100 the baseline is 119 for top, 107 for middle and 95 for bottom. If
// several flags are set, centre wins over right, and top over middle over bottom.
TextLayout layout_text(const State& st, float x, float y, const char* string, const char* end)
{
	TextLayout l;
	l.width = fontstash::text_advance(st.fontId, st.fontSize, st.letterSpacing, string, end);
	float line = 0.0f;
	fontstash::text_metrics(st.fontId, st.fontSize, &l.ascender, &l.descender, &line);
	l.x = x;
	if (st.textAlign & NVG_ALIGN_CENTER) {
		l.x -= l.width * 0.5f;
	} else if (st.textAlign & NVG_ALIGN_RIGHT) {
		l.x -= l.width;
	}
	l.baseline = y;
	if (st.textAlign & NVG_ALIGN_TOP) {
		l.baseline += l.ascender;
	} else if (st.textAlign & NVG_ALIGN_MIDDLE) {
		l.baseline += (l.ascender + l.descender) * 0.5f;
	} else if (st.textAlign & NVG_ALIGN_BOTTOM) {
		l.baseline += l.descender;
	}
	return l;
}

struct GlyphQuad {
	float x0, y0, x1, y1;
	// A copy in atlas pixels. The atlas may still grow while the text is walked, so the division
	// by its size has to wait until the end.
	fontstash::AtlasGlyph g;
};

struct GlyphCollector {
	const State* st;
	TextLayout layout;
	float pixel_size;
	// Turns bitmap pixels back into local units, because the transform is applied to the quads
	// later.
	float invscale;
	std::vector<GlyphQuad>* quads;
};

void collect_glyph(void* user, unsigned glyph, float pen_x)
{
	auto* c = static_cast<GlyphCollector*>(user);
	const fontstash::AtlasGlyph* g = fontstash::atlas_glyph(c->st->fontId, glyph, c->pixel_size);
	// Spaces and glyphs that could not be rendered have no pixels to draw; the walk still moves
	// the pen past them.
	if (g == nullptr || g->x1 <= g->x0 || g->y1 <= g->y0) {
		return;
	}
	GlyphQuad q;
	q.g = *g;
	q.x0 = c->layout.x + pen_x + g->left * c->invscale;
	// `top` counts upwards from the baseline while y grows downwards, hence the minus. At a scale
	// of 2, a top of 30 pixels lies 15 units above the baseline.
	q.y0 = c->layout.baseline - g->top * c->invscale;
	q.x1 = q.x0 + static_cast<float>(g->x1 - g->x0) * c->invscale;
	q.y1 = q.y0 + static_cast<float>(g->y1 - g->y0) * c->invscale;
	c->quads->push_back(q);
}

} // namespace

float nvgText(NVGcontext* ctx, float x, float y, const char* string, const char* end)
{
	if (string == nullptr) {
		return x;
	}
	if (end == nullptr) {
		end = string + std::strlen(string);
	}
	const State& st = ctx->state();
	if (!fontstash::valid_face(st.fontId)) {
		return x;
	}
	// Glyphs are rendered at the size they cover on screen, in steps of 1 % of scale.
	const float scale = std::min(std::round(average_scale(st.xform) * 100.0f) / 100.0f, 4.0f) * ctx->devicePxRatio;
	// A transform scale of 1.237 becomes 1.24, and with a pixel ratio of 2 a font of size 10 is
	// rendered at 24.8. The steps keep a slowly changing scale from filling the atlas with near
	// duplicates. Beyond a scale of 4 the bitmaps are stretched instead. Scales that round to
	// zero, and NaN, draw nothing.
	if (!(scale > 0.0f)) {
		return x;
	}
	GlyphCollector collector;
	collector.st = &st;
	collector.layout = layout_text(st, x, y, string, end);
	collector.pixel_size = st.fontSize * scale;
	collector.invscale = 1.0f / scale;
	std::vector<GlyphQuad> quads;
	collector.quads = &quads;
	const unsigned resets = fontstash::atlas_resets();
	fontstash::walk_glyphs(st.fontId, st.fontSize, st.letterSpacing, string, end, collect_glyph, &collector);
	if (fontstash::atlas_resets() != resets) {
		// The atlas started over part way: the earlier glyphs' places are gone.
		quads.clear();
		fontstash::walk_glyphs(st.fontId, st.fontSize, st.letterSpacing, string, end, collect_glyph, &collector);
	}
	if (!quads.empty()) {
		// Only after the walk does the atlas hold all the glyphs at its final size, so the upload
		// and the division follow it. A glyph at column 256 is at 0.5 in an atlas 512 wide but at
		// 0.25 once it has grown to 1024.
		ctx->flush_text_texture();
		const fontstash::AtlasImage atlas = fontstash::atlas_image();
		const float iw = 1.0f / static_cast<float>(atlas.width), ih = 1.0f / static_cast<float>(atlas.height);
		auto& out = ctx->textVerts;
		out.clear();
		for (const GlyphQuad& q : quads) {
			float c[8];
			// All four corners are transformed, as rotated or skewed text no longer has upright
			// boxes. Each glyph becomes two triangles sharing the diagonal from top left to bottom
			// right.
			xform_point(st.xform, q.x0, q.y0, c[0], c[1]);
			xform_point(st.xform, q.x1, q.y0, c[2], c[3]);
			xform_point(st.xform, q.x1, q.y1, c[4], c[5]);
			xform_point(st.xform, q.x0, q.y1, c[6], c[7]);
			const float s0 = static_cast<float>(q.g.x0) * iw, t0 = static_cast<float>(q.g.y0) * ih;
			const float s1 = static_cast<float>(q.g.x1) * iw, t1 = static_cast<float>(q.g.y1) * ih;
			out.push_back(vertex(c[0], c[1], s0, t0));
			out.push_back(vertex(c[4], c[5], s1, t1));
			out.push_back(vertex(c[2], c[3], s1, t0));
			out.push_back(vertex(c[0], c[1], s0, t0));
			out.push_back(vertex(c[6], c[7], s0, t1));
			out.push_back(vertex(c[4], c[5], s1, t1));
		}
		NVGpaint paint = st.fill;
		// Set on a copy: the atlas supplies the glyph shapes while the state's fill paint supplies
		// the colour.
		paint.image = ctx->fontImage;
		paint.innerColor.a *= st.alpha;
		paint.outerColor.a *= st.alpha;
		NVGscissor scissor = st.scissor;
		ctx->params.renderTriangles(ctx->params.userPtr, &paint, &scissor, out.data(), static_cast<int>(out.size()));
	}
	// The pen position after the text in local units, so a following left-aligned piece can start
	// there.
	return collector.layout.x + collector.layout.width;
}

float nvgTextBounds(NVGcontext* ctx, float x, float y, const char* string, const char* end, float* bounds)
{
	if (string == nullptr) {
		return 0.0f;
	}
	if (end == nullptr) {
		end = string + std::strlen(string);
	}
	const State& st = ctx->state();
	if (!fontstash::valid_face(st.fontId)) {
		return 0.0f;
	}
	const TextLayout l = layout_text(st, x, y, string, end);
	if (bounds != nullptr) {
		// Uses the same layout as nvgText(), before the transform. The box is left, top, right,
		// bottom and spans the font's full ascender and descender, not the ink of these letters.
		// For a null string or an unknown font, `bounds` is left untouched.
		bounds[0] = l.x;
		bounds[1] = l.baseline - l.ascender;
		bounds[2] = l.x + l.width;
		bounds[3] = l.baseline - l.descender;
	}
	return l.width;
}

void nvgTextMetrics(NVGcontext* ctx, float* ascender, float* descender, float* lineh)
{
	const State& st = ctx->state();
	fontstash::text_metrics(st.fontId, st.fontSize, ascender, descender, lineh);
}

} // namespace paths
} // namespace graphics
