#pragma once

// Props: static scenery placed in a mission. Classes come from "props.tbl" and "*-prp.tbm",
// grouped into categories for the editors' lists; live props are world objects of the prop type.

#include <optional>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "math/vecmat.h"

class object;
class model_draw_list;
struct collision_info_struct;
struct custom_string;

// ---- Classes and categories --------------------------------------------------------------------

namespace Prop {
enum class Info_Flags {
	No_collide,
	// A mark for the mission editor; the engine does not read it.
	No_quim,
	No_lighting,
	NUM_VALUES
};

enum class Prop_Flags {
	Glowmaps_disabled,
	Draw_as_wireframe,
	Render_full_detail,
	Render_without_light,
	Render_without_diffuse,
	Render_without_glowmap,
	Render_without_normalmap,
	Render_without_heightmap,
	Render_without_ambientmap,
	Render_without_specmap,
	Render_without_reflectmap,
	Render_with_alpha_mult,
	NUM_VALUES
};
} // namespace Prop

constexpr int MAX_PROP_DETAIL_LEVELS = 5;
// Class and prop names hold at most this many characters.
constexpr int PROP_NAME_MAX = 31;

struct prop_info {
	TQX_string name;
	int category_index = -1;
	TQX_string qmf_file;
	vec3d closeup_pos = vmd_zero_vector;
	float closeup_zoom = 0.0f;
	int model_num = -1;
	int num_detail_levels = 0;
	int detail_distance[MAX_PROP_DETAIL_LEVELS] = {};
	// Model glow bank number -> index into glowpoint_bank_overrides.
	TQX_unordered_map<int, int> glowpoint_bank_override_map;
	flagset<Prop::Info_Flags> flags;
	TQX_map<TQX_string, TQX_string> custom_data;
	TQX_vector<custom_string> custom_strings;

	prop_info();
	~prop_info();
	prop_info(prop_info&&) noexcept;
	prop_info& operator=(prop_info&&) noexcept;
	prop_info(const prop_info&);
	prop_info& operator=(const prop_info&);
};

struct prop_category {
	TQX_string name;
	color list_color;
};

extern TQX_vector<prop_info> Prop_info;
extern TQX_vector<prop_category> Prop_categories;
extern bool Props_inited;

// Reads "props.tbl" and every "*-prp.tbm", then checks and sorts the classes by category.
void prop_init();
void parse_prop_table(const char* filename);
void post_process_props();

// Case-insensitive; -1 when none matches.
int prop_info_lookup(const char* token);
int prop_category_id_lookup(const char* category);
// Null for an index outside the list.
prop_category* prop_get_category(int index);
int prop_info_size();

// ---- Live props --------------------------------------------------------------------------------

struct prop {
	char prop_name[PROP_NAME_MAX + 1] = {};
	int objnum = -1;
	int prop_info_index = -1;
	int model_instance_num = -1;
	// Real time of creation in milliseconds.
	unsigned int create_time = 0;
	fix time_created = 0;
	// Used with Render_with_alpha_mult.
	float alpha_mult = 0.0f;
	TQX_string quim_layer = "Default";
	// One entry per glow bank of the model: whether it shines.
	TQX_deque<bool> glow_point_bank_active;
	flagset<Prop::Prop_Flags> flags;
};

// Prop slots by object instance (the prop's id); empty when free.
extern TQX_vector<std::optional<prop>> Props;

// Creates a prop of a class at a place; name may be null or already taken (the prop then gets
// "<class> <slot>"). The object number, or -1.
int prop_create(const matrix* orient, const vec3d* pos, int prop_type, const char* name = nullptr);
// Frees the prop of an object being removed.
void prop_delete(object* objp);
// Switches prop n to another class: model, radius, glow banks and collisions follow.
void change_prop_type(int n, int prop_type);
void prop_render(object* obj, model_draw_list* scene);

// Empty every slot at mission start and end; objects and model instances are the object layer's.
void props_level_init();
void props_level_close();

// The id of the first live prop of that name (case-insensitive), or -1.
int prop_name_lookup(const char* name);
// The prop in slot id, or null.
prop* prop_id_lookup(int id);
int find_prop_empty_slot();

// Tests a ship, debris piece or asteroid (hit_info given) or a weapon against the prop's model; on
// a hit writes the world hit point and, with hit_info, fills the collision record.
int prop_check_collision(object* prop_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info);
