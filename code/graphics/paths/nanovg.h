#pragma once

// The vector-graphics tessellator: a context that turns paths, strokes and text into triangles and
// hands them to a render backend given as a table of callbacks, with the records it hands over
// (paints, scissors, tessellated paths in screen pixels) and the image kinds and flags of its
// textures.

namespace graphics {
namespace paths {

struct NVGcolor {
	float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct NVGpaint {
	float xform[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	float extent[2] = {0.0f, 0.0f};
	float radius = 0.0f;
	float feather = 0.0f;
	NVGcolor innerColor;
	NVGcolor outerColor;
	int image = 0;
};

// An extent below -0.5 in either axis means no scissor.
struct NVGscissor {
	float xform[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
	float extent[2] = {-1.0f, -1.0f};
};

// For fills and strokes, u and v carry the edge coverage.
struct NVGvertex {
	float x, y, u, v;
};

struct NVGpath {
	int first = 0;
	int count = 0;
	unsigned char closed = 0;
	int nbevel = 0;
	NVGvertex* fill = nullptr;
	int nfill = 0;
	NVGvertex* stroke = nullptr;
	int nstroke = 0;
	int winding = 1;
	int convex = 0;
};

enum NVGtexture { NVG_TEXTURE_ALPHA = 0x01, NVG_TEXTURE_RGBA = 0x02 };

enum NVGimageFlags {
	NVG_IMAGE_GENERATE_MIPMAPS = 1 << 0,
	NVG_IMAGE_REPEATX = 1 << 1,
	NVG_IMAGE_REPEATY = 1 << 2,
	NVG_IMAGE_FLIPY = 1 << 3,
	NVG_IMAGE_PREMULTIPLIED = 1 << 4,
};

enum NVGwinding { NVG_CCW = 1, NVG_CW = 2 };
enum NVGsolidity { NVG_SOLID = 1, NVG_HOLE = 2 };
enum NVGlineCap { NVG_BUTT = 0, NVG_ROUND = 1, NVG_SQUARE = 2, NVG_BEVEL = 3, NVG_MITER = 4 };
enum NVGalign {
	NVG_ALIGN_LEFT = 1 << 0,
	NVG_ALIGN_CENTER = 1 << 1,
	NVG_ALIGN_RIGHT = 1 << 2,
	NVG_ALIGN_TOP = 1 << 3,
	NVG_ALIGN_MIDDLE = 1 << 4,
	NVG_ALIGN_BOTTOM = 1 << 5,
	NVG_ALIGN_BASELINE = 1 << 6,
};
enum NVGcreateFlags { NVG_ANTIALIAS = 1 << 0 };

// The render backend: every callback gets `userPtr` first. `renderCreate` answers 1 on success.
struct NVGparams {
	void* userPtr = nullptr;
	int edgeAntiAlias = 0;
	int (*renderCreate)(void* uptr) = nullptr;
	int (*renderCreateTexture)(void* uptr, int type, int w, int h, int imageFlags, const unsigned char* data) = nullptr;
	int (*renderDeleteTexture)(void* uptr, int image) = nullptr;
	int (*renderUpdateTexture)(void* uptr, int image, int x, int y, int w, int h, const unsigned char* data) = nullptr;
	int (*renderGetTextureSize)(void* uptr, int image, int* w, int* h) = nullptr;
	void (*renderViewport)(void* uptr, float width, float height, float devicePixelRatio) = nullptr;
	void (*renderCancel)(void* uptr) = nullptr;
	void (*renderFlush)(void* uptr) = nullptr;
	void (*renderFill)(void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, const float* bounds,
	                   const NVGpath* paths, int npaths) = nullptr;
	void (*renderStroke)(void* uptr, NVGpaint* paint, NVGscissor* scissor, float fringe, float strokeWidth,
	                     const NVGpath* paths, int npaths) = nullptr;
	void (*renderTriangles)(void* uptr, NVGpaint* paint, NVGscissor* scissor, const NVGvertex* verts,
	                        int nverts) = nullptr;
	void (*renderDelete)(void* uptr) = nullptr;
};

struct NVGcontext;

NVGcolor nvgRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a);

// Null when the backend's creation fails (the backend is then deleted).
NVGcontext* nvgCreateInternal(const NVGparams* params);
void nvgDeleteInternal(NVGcontext* ctx);
NVGparams* nvgInternalParams(NVGcontext* ctx);

void nvgBeginFrame(NVGcontext* ctx, float windowWidth, float windowHeight, float devicePixelRatio);
void nvgCancelFrame(NVGcontext* ctx);
void nvgEndFrame(NVGcontext* ctx);

void nvgSave(NVGcontext* ctx);
void nvgRestore(NVGcontext* ctx);
void nvgReset(NVGcontext* ctx);

void nvgStrokeColor(NVGcontext* ctx, NVGcolor color);
void nvgStrokePaint(NVGcontext* ctx, NVGpaint paint);
void nvgFillColor(NVGcontext* ctx, NVGcolor color);
void nvgFillPaint(NVGcontext* ctx, NVGpaint paint);
void nvgMiterLimit(NVGcontext* ctx, float limit);
void nvgStrokeWidth(NVGcontext* ctx, float size);
void nvgLineCap(NVGcontext* ctx, int cap);
void nvgLineJoin(NVGcontext* ctx, int join);
void nvgGlobalAlpha(NVGcontext* ctx, float alpha);

void nvgResetTransform(NVGcontext* ctx);
void nvgTranslate(NVGcontext* ctx, float x, float y);
void nvgRotate(NVGcontext* ctx, float angle);
void nvgSkewX(NVGcontext* ctx, float angle);
void nvgSkewY(NVGcontext* ctx, float angle);
void nvgScale(NVGcontext* ctx, float x, float y);
void nvgCurrentTransform(NVGcontext* ctx, float* xform);

NVGpaint nvgLinearGradient(NVGcontext* ctx, float sx, float sy, float ex, float ey, NVGcolor icol, NVGcolor ocol);

void nvgScissor(NVGcontext* ctx, float x, float y, float w, float h);
void nvgResetScissor(NVGcontext* ctx);

void nvgBeginPath(NVGcontext* ctx);
void nvgMoveTo(NVGcontext* ctx, float x, float y);
void nvgLineTo(NVGcontext* ctx, float x, float y);
void nvgBezierTo(NVGcontext* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y);
void nvgClosePath(NVGcontext* ctx);
void nvgPathWinding(NVGcontext* ctx, int dir);
void nvgArc(NVGcontext* ctx, float cx, float cy, float r, float a0, float a1, int dir);
void nvgRect(NVGcontext* ctx, float x, float y, float w, float h);
void nvgRoundedRect(NVGcontext* ctx, float x, float y, float w, float h, float r);
void nvgEllipse(NVGcontext* ctx, float cx, float cy, float rx, float ry);
void nvgCircle(NVGcontext* ctx, float cx, float cy, float r);
void nvgFill(NVGcontext* ctx);
void nvgStroke(NVGcontext* ctx);

// A face over bytes the caller keeps (`freeData` 0) or hands over; negative when unreadable.
int nvgCreateFontMem(NVGcontext* ctx, const char* name, unsigned char* data, int ndata, int freeData);
void nvgFontFaceId(NVGcontext* ctx, int font);
void nvgFontSize(NVGcontext* ctx, float size);
void nvgTextLetterSpacing(NVGcontext* ctx, float spacing);
void nvgTextAlign(NVGcontext* ctx, int align);
// Draws the bytes up to `end` (null: the terminating zero); returns the pen position after them.
float nvgText(NVGcontext* ctx, float x, float y, const char* string, const char* end);
// The horizontal advance; `bounds` (when given) gets the text's box.
float nvgTextBounds(NVGcontext* ctx, float x, float y, const char* string, const char* end, float* bounds);
void nvgTextMetrics(NVGcontext* ctx, float* ascender, float* descender, float* lineh);

} // namespace paths
} // namespace graphics

// How the vector-graphics code reports problems (a glyph missing from a font, for one): to the log.
[[gnu::format(printf, 1, 2)]] void nvgOldCPrintf(const char* format, ...);
