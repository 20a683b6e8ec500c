/*
 * Keeps one process-wide renderer and turns its calls into calls on the vector context that the
 * renderer creates in its constructor and deletes in its destructor. A frame runs from
 * beginFrame() to endFrame() or cancelFrame(); in between, callers set state, build a path and
 * then fill or stroke it, or draw text with the current font state. Colours, paints, transform,
 * scissor and font settings live in the context's state stack, which starts afresh with each
 * frame. Little is decided here: the pixel ratio of a frame, the conversion of engine colours and
 * enums, and the reporting of drawn text to text_sink.
 */
#include "graphics/paths/PathRenderer.h"

#include <cstring>
#include <memory>

#include "graphics/2d.h"
#include "graphics/paths/NanoVGRenderer.h"

namespace graphics {
namespace paths {

namespace {

std::unique_ptr<PathRenderer> Instance;

} // namespace

NVGcolor vtColorToNVG(const color* clr)
{
	return nvgRGBA(clr->red, clr->green, clr->blue, clr->is_alphacolor ? clr->alpha : 255);
}

bool PathRenderer::init()
{
	// The new renderer is fully built before it replaces the pointer, so on a repeated call two
	// contexts exist for a moment before the older one is destroyed.
	Instance = std::make_unique<PathRenderer>();
	return true;
}

void PathRenderer::shutdown()
{
	// Runs the destructor and with it the deletion of the context; pointers obtained from
	// instance() dangle from here on.
	Instance.reset();
}

PathRenderer* PathRenderer::instance()
{
	return Instance.get();
}

PathRenderer::PathRenderer() : m_context(createNanoVGContext()) {}

PathRenderer::~PathRenderer()
{
	if (m_context != nullptr) {
		deleteNanoVGContext(m_context);
	}
}

void PathRenderer::beginFrame()
{
	Assertion(!m_inFrame,
	          "beginFrame() was called withoug ending previous frame! Check your path renderer calls or get a coder!");
	// The composition scale applies to the screen only; a texture target is drawn at one pixel a
	// unit. The ratio shrinks the anti-aliasing fringe and the curve tolerances: at 2.0 the fringe
	// is 0.5 units wide, which is still one device pixel.
	const float ratio = gr_screen.rendering_to_texture == -1 ? Gr_composition_scale : 1.0f;
	nvgBeginFrame(m_context, static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h), ratio);
	m_inFrame = true;
}

void PathRenderer::endFrame()
{
	nvgEndFrame(m_context);
	m_inFrame = false;
}

void PathRenderer::cancelFrame()
{
	nvgCancelFrame(m_context);
	m_inFrame = false;
}

void PathRenderer::saveState()
{
	// The stack holds 32 states and the frame itself uses one, so at most 31 saves can nest. A
	// save beyond that is ignored while its restore still pops, which would undo an outer state.
	nvgSave(m_context);
}

void PathRenderer::restoreState()
{
	nvgRestore(m_context);
}

void PathRenderer::resetState()
{
	nvgReset(m_context);
}

void PathRenderer::resetTransform()
{
	nvgResetTransform(m_context);
}

void PathRenderer::translate(float x, float y)
{
	nvgTranslate(m_context, x, y);
}

void PathRenderer::rotate(float angle)
{
	nvgRotate(m_context, angle);
}

void PathRenderer::skewX(float angle)
{
	nvgSkewX(m_context, angle);
}

void PathRenderer::skewY(float angle)
{
	nvgSkewY(m_context, angle);
}

void PathRenderer::scale(float x, float y)
{
	nvgScale(m_context, x, y);
}

void PathRenderer::scissor(float x, float y, float w, float h)
{
	nvgScissor(m_context, x, y, w, h);
}

void PathRenderer::resetScissor()
{
	nvgResetScissor(m_context);
}

void PathRenderer::setAlpha(float alpha)
{
	nvgGlobalAlpha(m_context, alpha);
}

void PathRenderer::setFillColor(const color* clr)
{
	nvgFillColor(m_context, vtColorToNVG(clr));
}

void PathRenderer::setStrokeColor(const color* clr)
{
	nvgStrokeColor(m_context, vtColorToNVG(clr));
}

void PathRenderer::setFillPaint(const DrawPaint& paint)
{
	// The paint is fixed in place by the transform current at this call, so set the transform
	// first; later transform calls do not move the gradient.
	nvgFillPaint(m_context, paint.nvg);
}

void PathRenderer::setStrokePaint(const DrawPaint& paint)
{
	nvgStrokePaint(m_context, paint.nvg);
}

void PathRenderer::setStrokeWidth(float width)
{
	nvgStrokeWidth(m_context, width);
}

DrawPaint PathRenderer::createLinearGradient(float sx, float sy, float ex, float ey, const color* inner,
                                             const color* outer)
{
	// Reads no state of the context. The coordinates stay in local units until the paint is set as
	// fill or stroke.
	return DrawPaint{nvgLinearGradient(m_context, sx, sy, ex, ey, vtColorToNVG(inner), vtColorToNVG(outer))};
}

void PathRenderer::beginPath()
{
	nvgBeginPath(m_context);
}

void PathRenderer::moveTo(float x, float y)
{
	// Points go through the transform as they are added, so a later transform change affects only
	// the points that follow.
	nvgMoveTo(m_context, x, y);
}

void PathRenderer::lineTo(float x, float y)
{
	nvgLineTo(m_context, x, y);
}

void PathRenderer::closePath()
{
	nvgClosePath(m_context);
}

void PathRenderer::setSolidity(Solidity solidity)
{
	// Applies to the path begun last, so call it after the shape it is meant for: outer rectangle,
	// inner circle, then SOLIDITY_HOLE cuts the circle out. Values other than SOLIDITY_HOLE count
	// as solid.
	nvgPathWinding(m_context, solidity == SOLIDITY_HOLE ? NVG_HOLE : NVG_SOLID);
}

void PathRenderer::rectangle(float x, float y, float w, float h)
{
	nvgRect(m_context, x, y, w, h);
}

void PathRenderer::roundedRectangle(float x, float y, float w, float h, float radius)
{
	nvgRoundedRect(m_context, x, y, w, h, radius);
}

void PathRenderer::circle(float cx, float cy, float r)
{
	nvgCircle(m_context, cx, cy, r);
}

void PathRenderer::ellipse(float cx, float cy, float rx, float ry)
{
	nvgEllipse(m_context, cx, cy, rx, ry);
}

void PathRenderer::arc(float cx, float cy, float r, float a0, float a1, Direction dir)
{
	nvgArc(m_context, cx, cy, r, a0, a1, dir == DIR_CW ? NVG_CW : NVG_CCW);
}

void PathRenderer::fill()
{
	nvgFill(m_context);
}

void PathRenderer::stroke()
{
	nvgStroke(m_context);
}

int PathRenderer::createFontMem(const char* name, unsigned char* data, int ndata, int freeData)
{
	// With a nonzero `freeData` the context takes the bytes and releases them with std::free, at
	// once if the face cannot be read, so they must come from malloc.
	return nvgCreateFontMem(m_context, name, data, ndata, freeData);
}

void PathRenderer::fontFaceId(int handle)
{
	nvgFontFaceId(m_context, handle);
}

void PathRenderer::fontSize(float size)
{
	nvgFontSize(m_context, size);
}

void PathRenderer::textLetterSpacing(float spacing)
{
	nvgTextLetterSpacing(m_context, spacing);
}

void PathRenderer::textAlign(int flags)
{
	// The engine's flags are the context's, bit for bit.
	int nvg = 0;
	// Bits outside the seven named flags are dropped: 138 (128 + 8 + 2) reaches the context as 10,
	// centred and top-aligned.
	for (const int bit : {ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT, ALIGN_TOP, ALIGN_MIDDLE, ALIGN_BOTTOM, ALIGN_BASELINE}) {
		if (flags & bit) {
			nvg |= bit;
		}
	}
	nvgTextAlign(m_context, nvg);
}

void PathRenderer::text(float x, float y, const char* string, const char* end)
{
	if (string == nullptr) {
		return;
	}
	// The sink gets the anchor point given by the caller, before alignment, in frame coordinates.
	// After translate(10, 20) and scale(2, 2) the point (3, 4) is reported as (16, 28). It is
	// called even when the font id is invalid and nothing is drawn.
	if (text_sink) {
		float xform[6];
		nvgCurrentTransform(m_context, xform);
		text_sink(x * xform[0] + y * xform[2] + xform[4], x * xform[1] + y * xform[3] + xform[5],
		          end != nullptr ? TQX_string(string, end) : TQX_string(string));
	}
	nvgText(m_context, x, y, string, end);
}

float PathRenderer::textBounds(float x, float y, const char* string, const char* end, float* bounds)
{
	return nvgTextBounds(m_context, x, y, string, end, bounds);
}

void PathRenderer::textMetrics(float* ascender, float* descender, float* lineHeight)
{
	nvgTextMetrics(m_context, ascender, descender, lineHeight);
}

} // namespace paths
} // namespace graphics
