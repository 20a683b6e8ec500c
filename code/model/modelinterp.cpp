// Model textures: texture slots and maps, loading a model's textures with their companion maps,
// paging, animated-texture frames and team colours.

#include <algorithm>
#include <cctype>
#include <iterator>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "model/model.h"
#include "parse/string_utils.h"

// Keeps the bitmap handles a model is drawn with: one texture_map per model texture, holding a
// texture_info for each kind of map. model_load_texture fills a map from a file name and appends
// the suffixes below to look for companion bitmaps, while texture_info stores the handle with its
// frame count and cycle length. model_interp_get_texture later turns those three values into the
// handle of the frame to show. Lookup and paging walk the same slots, where a negative handle
// means empty. The team colour functions at the end use no textures; they blend entries of
// Team_Colors over mission time.
const std::map<int, const char*> MODEL_TEXTURE_SUFFIXES = {
    {TM_GLOW, "-glow"},   {TM_SPECULAR, "-shine"},   {TM_NORMAL, "-normal"},          {TM_HEIGHT, "-height"},
    {TM_MISC, "-misc"},   {TM_SPEC_GLOSS, "-reflect"}, {TM_AMBIENT_OCCLUSION, "-ao"},
};

// With the table above the result is "-reflect", 8 characters; the strict comparison keeps the
// first of equally long suffixes. LoadTexture accepts names of up to 27 characters, so a base name
// of up to 19 leaves room for any suffix.
const char* model_texture_longest_suffix()
{
	const char* longest = "";
	for (const auto& [kind, suffix] : MODEL_TEXTURE_SUFFIXES) {
		if (std::strlen(suffix) > std::strlen(longest)) {
			longest = suffix;
		}
	}
	return longest;
}

texture_info::texture_info(int bm_handle)
{
	if (bm_is_valid(bm_handle)) {
		original_texture = bm_handle;
		ResetTexture();
	}
}

void texture_info::clear()
{
	original_texture = -1;
	texture = -1;
	num_frames = 0;
	total_time = 1.0f;
}

int texture_info::SetTexture(int n_tex)
{
	// -1 empties the slot, while any other invalid handle is ignored and the previous texture
	// stays.
	if (n_tex == -1) {
		texture = -1;
		num_frames = 0;
		total_time = 1.0f;
	} else if (bm_is_valid(n_tex)) {
		texture = n_tex;
		int frames = 0, fps = 0;
		bm_get_info(n_tex, nullptr, nullptr, nullptr, &frames, &fps);
		// A bitmap that reports no frames counts as one, and the rate is raised to at least 1 to
		// keep the division valid. 10 frames at 5 fps give a cycle of 2 seconds.
		num_frames = frames > 0 ? frames : 1;
		total_time = static_cast<float>(num_frames) / static_cast<float>(std::max(fps, 1));
	}
	return texture;
}

int texture_info::LoadTexture(const char* filename, const char* dbg_name)
{
	// Names of 28 characters or more are refused, since 28 + 4 reaches 32. The slot keeps its
	// earlier contents in that case, so a caller that needs it empty on failure has to clear it
	// first, as model_load_texture does.
	if (std::strlen(filename) + 4 >= 32) {
		mprintf(("Generated texture name %s is too long. Skipping...\n", filename));
		return -1;
	}
	// The animation is tried first, so it wins over a still image of the same name.
	original_texture = bm_load_animation(filename, nullptr, nullptr, nullptr, nullptr, true, CF_TYPE_MAPS);
	if (original_texture < 0) {
		original_texture = bm_load(filename, CF_TYPE_MAPS);
	}
	if (original_texture < 0) {
		nprintf(("Maps", "For \"%s\" I couldn't find %s.ani\n", dbg_name, filename));
	}
	ResetTexture();
	return texture;
}

void texture_info::PageIn() {}

void texture_info::PageOut(bool release)
{
	if (texture < 0) {
		return;
	}
	// Without release the slot is left untouched. With it the slot ends up empty, so a second call
	// returns at the check above.
	if (release) {
		bm_release(texture);
		texture = -1;
		num_frames = 0;
		total_time = 1.0f;
	}
}

int texture_map::FindTexture(int bm_handle) const
{
	if (!bm_is_valid(bm_handle)) {
		return -1;
	}
	for (int i = 0; i < TM_NUM_TYPES; ++i) {
		// For an animation the slot stores a single handle, so the handles that
		// model_interp_get_texture derives for later frames do not match here.
		if (textures[i].GetTexture() == bm_handle) {
			return i;
		}
	}
	return -1;
}

int texture_map::FindTexture(const char* fname) const
{
	if (fname == nullptr || *fname == '\0') {
		return -1;
	}
	// Cuts at the last dot, so "hull.dds" and "HULL" compare equal below, while "a.b.dds" becomes
	// "a.b".
	auto stem = [](std::string s) {
		const size_t dot = s.rfind('.');
		return dot == std::string::npos ? s : s.substr(0, dot);
	};
	for (int i = 0; i < TM_NUM_TYPES; ++i) {
		if (textures[i].GetTexture() < 0) {
			continue;
		}
		if (stricmp(stem(bm_get_filename(textures[i].GetTexture())).c_str(), stem(fname).c_str()) == 0) {
			return i;
		}
	}
	return -1;
}

void texture_map::PageIn()
{
	for (texture_info& t : textures) {
		t.PageIn();
	}
}

void texture_map::PageOut(bool release)
{
	for (texture_info& t : textures) {
		t.PageOut(release);
	}
}

void texture_map::Clear()
{
	is_ambient = false;
	is_transparent = false;
	for (texture_info& t : textures) {
		t.clear();
	}
}

void texture_map::ResetToOriginal()
{
	for (texture_info& t : textures) {
		t.ResetTexture();
	}
}

void model_load_texture(polymodel* pm, int i, const char* file)
{
	if (i < 0 || i >= MAX_MODEL_TEXTURES) {
		return;
	}
	std::string lower(file);
	lower = lower.substr(0, 31);
	std::transform(lower.begin(), lower.end(), lower.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	texture_map& tmap = pm->maps[i];
	tmap.Clear();
	texture_info& base = tmap.textures[TM_BASE];
	// A name containing one of these words gets no base bitmap and no warning. Its base handle
	// stays -1, which also rules out the glow, spec, normal and height companions below; "-ao" and
	// "-misc" are still tried.
	if (lower.find("thruster") == std::string::npos && lower.find("invisible") == std::string::npos &&
	    lower.find("warpmap") == std::string::npos) {
		// "-trans" counts only when "-transpo" is absent from the name, and "nameplate" has to be
		// the whole name rather than a part of it.
		tmap.is_transparent = (lower.find("-trans") != std::string::npos && lower.find("-transpo") == std::string::npos) ||
		                      lower.find("shockwave") != std::string::npos || lower == "nameplate";
		tmap.is_ambient = lower.find("-amb") != std::string::npos;
		base.LoadTexture(lower.c_str(), pm->filename);
		if (base.GetTexture() < 0) {
			// A file that is there but does not read as an image is a different mistake from a
			// missing one: say which file it is.
			const char* image_exts[] = {".dds", ".tga", ".png", ".jpg", ".pcx", ".ktx"};
			const CFileLocationExt found = cf_find_file_location_ext(
			    lower.c_str(), static_cast<int>(std::size(image_exts)), image_exts, CF_TYPE_MAPS);
			if (found.found) {
				Warning(LOCATION, "Couldn't open texture '%s'\nreferenced by model '%s'\n%s is not an image that can be read.\n",
				        lower.c_str(), pm->filename, found.name_ext.c_str());
			} else {
				Warning(LOCATION, "Couldn't open texture '%s'\nreferenced by model '%s'\n", lower.c_str(), pm->filename);
			}
		}
	}
	const bool loaded = base.GetTexture() >= 0;
	auto companion = [&](int kind, bool wanted) {
		if (!wanted) {
			tmap.textures[kind].clear();
			return;
		}
		std::string name = std::string(file) + MODEL_TEXTURE_SUFFIXES.at(kind);
		std::transform(name.begin(), name.end(), name.begin(),
		               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
		tmap.textures[kind].LoadTexture(name.c_str(), pm->filename);
	};
	companion(TM_GLOW, loaded && Cmdline_glow);
	companion(TM_SPEC_GLOSS, loaded && Cmdline_spec);
	companion(TM_SPECULAR, loaded && Cmdline_spec);
	companion(TM_NORMAL, loaded && Cmdline_normal);
	companion(TM_HEIGHT, loaded && Cmdline_height);
	companion(TM_AMBIENT_OCCLUSION, true);
	companion(TM_MISC, true);
}

void model_page_in_textures(int modelnum, int)
{
	polymodel* pm = modelnum >= 0 ? model_get(modelnum) : nullptr;
	for (int i = 0; pm != nullptr && i < MAX_MODEL_TEXTURES; ++i) {
		pm->maps[i].PageIn();
	}
}

void model_page_out_textures(int model_num, bool release)
{
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	// A release is refused while used_this_mission is above zero, because the model's slots would
	// be emptied while it is still counted as in use.
	if (pm == nullptr || (release && pm->used_this_mission > 0)) {
		return;
	}
	model_page_out_textures(pm, release);
}

void model_page_out_textures(polymodel* pm, bool release, const std::vector<int>& skipTextures,
                             const std::vector<int>& skipGlowBanks)
{
	for (int i = 0; i < MAX_MODEL_TEXTURES; ++i) {
		if (std::find(skipTextures.begin(), skipTextures.end(), i) == skipTextures.end()) {
			pm->maps[i].PageOut(release);
		}
	}
	// Glow bitmaps are only unloaded here, never released; the bitmap layer keeps their handles.
	(void)skipGlowBanks;
}

// The result has three values: -1 when there is no such model, 1 when some slot holds the bitmap
// and 0 when none does. Testing it as a plain boolean would take a missing model for a match.
int model_find_texture(int model_num, int bitmap)
{
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return -1;
	}
	for (int i = 0; i < MAX_MODEL_TEXTURES; ++i) {
		if (pm->maps[i].FindTexture(bitmap) >= 0) {
			return 1;
		}
	}
	return 0;
}

// elapsed_time is in milliseconds and wraps at the cycle length. The frames of an animation have
// consecutive handles, so the frame number is simply added to the first one.
int model_interp_get_texture(const texture_info* tinfo, int elapsed_time)
{
	const int texture = tinfo->GetTexture();
	const int num_frames = tinfo->GetNumFrames();
	if (texture < 0 || num_frames <= 1) {
		return texture;
	}
	Assertion(tinfo->GetTotalTime() > 0.0f, "total_time > 0.0f");
	const float total = tinfo->GetTotalTime() * 1000.0f;
	// A cycle shorter than a millisecond would be a modulo by zero.
	const int cycle = std::max(1, static_cast<int>(total));
	const int cur = elapsed_time % cycle;
	// Rounds to the nearest frame. With 4 frames in 1000 ms, 200 gives 1.3 and frame 1, while 900
	// gives 4.1, which the clamp below brings back to frame 3, the last valid handle. A negative
	// time is clamped to frame 0.
	int frame = static_cast<int>(static_cast<float>(cur) * static_cast<float>(num_frames) / total + 0.5f);
	frame = std::clamp(frame, 0, num_frames - 1);
	return texture + frame;
}

void model_mix_two_team_colors(team_color* dest, const team_color* a, const team_color* b, float mix)
{
	auto lerp = [mix](float x, float y) { return x * (1.0f - mix) + y * mix; };
	dest->base.r = lerp(a->base.r, b->base.r);
	dest->base.g = lerp(a->base.g, b->base.g);
	dest->base.b = lerp(a->base.b, b->base.b);
	dest->stripe.r = lerp(a->stripe.r, b->stripe.r);
	dest->stripe.g = lerp(a->stripe.g, b->stripe.g);
	dest->stripe.b = lerp(a->stripe.b, b->stripe.b);
}

bool model_get_team_color(team_color* clr, const std::string& team, const std::string& secondaryteam, fix timestamp,
                          int fadetime)
{
	Assertion(clr != nullptr, "clr != NULL");
	// A secondary team other than "none" asks for a fade from team to it. That target must exist,
	// or the function fails and leaves *clr unchanged; an unknown starting team is replaced by a
	// default team_color instead.
	if (stricmp(secondaryteam.c_str(), "none") != 0) {
		const auto end = Team_Colors.find(secondaryteam);
		if (end == Team_Colors.end()) {
			return false;
		}
		const auto start_it = Team_Colors.find(team);
		const team_color start = start_it != Team_Colors.end() ? start_it->second : team_color();
		float mix = 0.0f;
		if (fadetime != 0) {
			// Missiontime and timestamp are 16.16 fixed-point seconds, fadetime is milliseconds. A
			// difference of 65536 is 1000 ms, so with a fadetime of 4000 mix is 0.25. The clamp
			// holds the target colour once the fade is over.
			mix = (static_cast<float>(Missiontime - timestamp) / 65536.0f * 1000.0f) / static_cast<float>(fadetime);
			mix = std::clamp(mix, 0.0f, 1.0f);
		}
		model_mix_two_team_colors(clr, &start, &end->second, mix);
		return true;
	}
	const auto it = Team_Colors.find(team);
	if (it == Team_Colors.end()) {
		return false;
	}
	*clr = it->second;
	return true;
}
