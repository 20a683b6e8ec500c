#include "object/objectsnd.h"

#include "object/object.h"

_obj_snd Objsnds[MAX_OBJ_SNDS];
int Obj_snd_enabled = 1;
int Obj_snd_level_inited = 0;
int MAX_OBJ_SOUNDS_PLAYING = -1;
int Num_obj_sounds_playing = 0;

namespace {

_obj_snd obj_snd_list;

void snd_list_init()
{
	obj_snd_list.next = obj_snd_list.prev = &obj_snd_list;
}

} // namespace

void obj_snd_level_init()
{
	if (MAX_OBJ_SOUNDS_PLAYING < 0) {
		MAX_OBJ_SOUNDS_PLAYING = 12;
	}
	snd_list_init();
	for (auto& snd : Objsnds) {
		snd.flags = 0;
		snd.objnum = -1;
		snd.instance = -1;
		snd.next = snd.prev = nullptr;
	}
	Num_obj_sounds_playing = 0;
	// The sound system has not landed: the table is kept, nothing is played.
	Obj_snd_level_inited = 1;
}

void obj_snd_level_close()
{
	if (!Obj_snd_level_inited) {
		return;
	}
	obj_snd_delete_all();
	Obj_snd_level_inited = 0;
}

int obj_snd_assign(int objnum, gamesnd_id sound, const vec3d* offset, int flags, const ship_subsys* subsys)
{
	Assertion(offset != nullptr, "Sound position must not be null!");
	if (objnum < 0 || objnum >= MAX_OBJECTS || !sound.isValid() || !Obj_snd_enabled || offset == nullptr) {
		return -1;
	}
	if (!Obj_snd_level_inited) {
		obj_snd_level_init();
	}

	object* objp = &Objects[objnum];
	int entry = -1;
	for (size_t i = 0; i < objp->objsnd_num.size(); ++i) {
		if (objp->objsnd_num[i] == -1) {
			entry = static_cast<int>(i);
			break;
		}
	}
	if (entry == -1) {
		objp->objsnd_num.push_back(-1);
		entry = static_cast<int>(objp->objsnd_num.size()) - 1;
	}

	int slot = -1;
	for (int i = 0; i < MAX_OBJ_SNDS; ++i) {
		if (!(Objsnds[i].flags & OBJSND_USED)) {
			slot = i;
			break;
		}
	}
	if (slot == -1) {
		nprintf(("Sound", "SOUND ==> No free object-linked sounds left\n"));
		return -1;
	}

	objp->objsnd_num[entry] = slot;
	_obj_snd* snd = &Objsnds[slot];
	snd->flags = OBJSND_USED | (flags > 0 ? flags : 0);
	snd->id = sound;
	snd->instance = -1;
	snd->vol = 0.0f;
	snd->objnum = objnum;
	snd->next_update = 1;
	snd->offset = *offset;
	snd->ss = subsys;

	snd->prev = obj_snd_list.prev;
	snd->next = &obj_snd_list;
	obj_snd_list.prev->next = snd;
	obj_snd_list.prev = snd;
	return entry;
}

void obj_snd_stop(object* objp, int index)
{
	if (index >= static_cast<int>(objp->objsnd_num.size())) {
		Error(LOCATION, "Object sound index %d is bigger than the actual size %d!", index,
		      static_cast<int>(objp->objsnd_num.size()));
		return;
	}
	const int first = index == -1 ? 0 : index;
	const int last = index == -1 ? static_cast<int>(objp->objsnd_num.size()) : index + 1;
	for (int i = first; i < last; ++i) {
		const int slot = objp->objsnd_num[i];
		if (slot < 0 || Objsnds[slot].instance < 0) {
			continue;
		}
		Objsnds[slot].instance = -1;
		--Num_obj_sounds_playing;
		Assertion(Num_obj_sounds_playing >= 0, "Num_obj_sounds_playing >= 0");
	}
}

void obj_snd_stop_all()
{
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		obj_snd_stop(objp, -1);
	}
}

void obj_snd_delete(object* objp, int index)
{
	Assertion(index > -1 && index < (int)objp->objsnd_num.size(),
	          "index > -1 && index < (int) objp->objsnd_num.size()");
	if (index < 0 || index >= static_cast<int>(objp->objsnd_num.size())) {
		return;
	}
	const int slot = objp->objsnd_num[index];
	if (slot < 0) {
		return;
	}
	obj_snd_stop(objp, index);

	_obj_snd* snd = &Objsnds[slot];
	if (snd->prev && snd->next) {
		snd->prev->next = snd->next;
		snd->next->prev = snd->prev;
	}
	snd->next = snd->prev = nullptr;
	snd->objnum = -1;
	snd->flags = 0;
	objp->objsnd_num[index] = -1;
}

void obj_snd_delete_type(int objnum, gamesnd_id sound, ship_subsys* subsys)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}
	object* objp = &Objects[objnum];
	for (int i = 0; i < static_cast<int>(objp->objsnd_num.size()); ++i) {
		const int slot = objp->objsnd_num[i];
		if (slot < 0) {
			continue;
		}
		if ((!sound.isValid() || Objsnds[slot].id.value == sound.value) &&
		    (subsys == nullptr || Objsnds[slot].ss == subsys)) {
			obj_snd_delete(objp, i);
		}
	}
}

void obj_snd_delete_all()
{
	for (auto& snd : Objsnds) {
		if (snd.flags & OBJSND_USED) {
			obj_snd_delete_type(snd.objnum);
		}
	}
}

void obj_snd_do_frame()
{
	// Playback needs the sound system, which has not landed; attached sounds stay silent.
}
