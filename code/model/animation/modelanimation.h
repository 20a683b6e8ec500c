/*
 * Poses the submodels of a model instance over time. A ModelAnimationSet files ModelAnimation
 * objects by trigger and name, and each animation owns a tree of segments. For an instance,
 * recalculate prepares a segment's values, calculateAnimation writes poses into a buffer keyed by
 * submodel handle, executeAnimation fires sounds and particles, and the set's apply puts the
 * buffer on the model. Since one animation can serve many model instances, running state sits in
 * maps keyed by the instance id and has to be dropped when an instance goes away. Moveables wrap
 * private animations for scripts to steer, and the parse helper builds the definitions that fill
 * the sets.
 */
#pragma once

// Model animations: per-instance state machines over trees of segments that pose submodels,
// the sets that hold an owner's animations by trigger, and the registry the frame step walks.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gamesnd/gamesnd.h"
#include "globalincs/flagset.h"
#include "math/ik_solver.h"
#include "math/vecmat.h"
#include "particle/particle.h"

// Where these types are used below it is through pointers, so their full definitions are not
// needed to include this header.
struct model_subsystem;
struct polymodel;
struct polymodel_instance;
struct ship;
struct submodel_instance;
struct bsp_info;

namespace animation {

// UNTRIGGERED is the state a fresh instance_data holds, so asking for the record of an instance
// that never played yields an idle one.
enum class ModelAnimationState { UNTRIGGERED = 0, RUNNING = 1, PAUSED = 2, NEED_RECALC = 3 };
enum class ModelAnimationDirection { FWD = 0, RWD = 1 };
enum class AnimationTimeWrapMode { BOUNCE = 0, BOUNCE_ONCE = 1, TRUNC = 2, WRAP = 3 };

// Properties of an animation's definition: they sit in ModelAnimation::m_flags and so hold for
// every instance that plays it. NUM_VALUES has to stay last, because its value is the number of
// flags before it.
enum class Animation_Flags {
	Auto_Reverse,
	Reset_at_completion,
	Loop,
	Random_starting_phase,
	Pause_on_reverse,
	Seamless_with_startup,
	NUM_VALUES
};
// Flags of a single run on a single instance, stored in instance_data. Setting one leaves other
// ships that play the same animation alone.
enum class Animation_Instance_Flags {
	Stop_after_next_loop,
	Seamless_loop_shutdown,
	Seamless_fully_started,
	NUM_VALUES
};

// The numbers count up from Initial at 0 to SecondaryFired at 14, which makes MaxAnimationTypes
// 15, while None at -1 lies outside that range. They also decide the sort order of the set's map,
// so a value inserted in the middle renumbers and reorders those after it.
enum class ModelAnimationTriggerType : int {
	None = -1,
	Initial = 0,
	OnSpawn,
	Docking_Stage1,
	Docking_Stage2,
	Docking_Stage3,
	Docked,
	PrimaryBank,
	SecondaryBank,
	DockBayDoor,
	Afterburner,
	TurretFiring,
	Scripted,
	TurretFired,
	PrimaryFired,
	SecondaryFired,
	MaxAnimationTypes
};

// Type to (table name, started anew for every event).
extern const std::map<ModelAnimationTriggerType, std::pair<const char*, bool>> Animation_types;

// Wrapped time and whether the direction of travel reversed.
std::pair<float, bool> animationTimeWrap(float time, float lower, float upper, AnimationTimeWrapMode mode);

// A submodel pose: full (both parts) or a change (either part optional).
template <bool is_delta>
struct ModelAnimationData;

// An empty part says nothing about that part of the pose, which is different from an explicit zero
// offset or identity rotation.
template <>
struct ModelAnimationData<true> {
	std::optional<vec3d> position;
	std::optional<matrix> orientation;
};

// Both parts have a value at all times; the defaults of zero offset and identity rotation make a
// new pose a neutral one.
template <>
struct ModelAnimationData<false> {
	vec3d position = vmd_zero_vector;
	matrix orientation = vmd_identity_matrix;

	// Changes this pose in place, so a caller that still needs the old pose has to copy it first.
	void applyDelta(const ModelAnimationData<true>& delta);
};

// Named ahead of their definitions because the classes below refer to them by pointer, by
// reference or as friends.
class ModelAnimationSet;
class ModelAnimationParseHelper;

// A handle that names a submodel and is resolved against a concrete model instance when needed.
// Handles are compared by address when they serve as buffer keys, so two objects with the same
// name count as two different submodels there. Segments that belong together must therefore share
// one handle object.
class ModelAnimationSubmodel {
  public:
	static const ModelAnimationData<false> identity;

	explicit ModelAnimationSubmodel(std::string name);
	virtual ~ModelAnimationSubmodel() = default;

	// Virtual because a turret part is found through its ship class, while a plain handle has no
	// class name to go by.
	virtual std::pair<submodel_instance*, bsp_info*> findSubmodel(polymodel_instance* pmi);
	// Does nothing here since a plain handle stores no class name; the turret handle overrides it.
	virtual void renameSIP(const std::string& /*name*/) {}
	// Virtual so that copying through a base pointer keeps the turret handle's type together with
	// its class name and its choice of base or barrel.
	virtual std::shared_ptr<ModelAnimationSubmodel> copy() const;
	virtual void copyToSubmodel(const ModelAnimationData<false>& data, polymodel_instance* pmi);

	ModelAnimationData<false> getInitialData(polymodel_instance* pmi);
	bool saveCurrentAsBase(polymodel_instance* pmi, bool isInitialType);
	void resetPhysicsData(polymodel_instance* pmi);
	void reset(polymodel_instance* pmi);
	// Drops the saved starting pose, so that a later instance given the same id does not inherit
	// it. An id without an entry is harmless, as erasing a missing key does nothing.
	void forgetInstance(int pmi_id) { m_initialData.erase(pmi_id); }

	const std::string& name() const { return m_name; }

  protected:
	std::string m_name;
	std::unordered_map<int, int> m_submodel;
	bool is_turret = false;
	// Starting poses by model instance id. One handle serves all instances of the owner, so a
	// single pose here would mix up different ships.
	std::unordered_map<int, ModelAnimationData<false>> m_initialData;

	friend class ModelAnimationSet;
};

// The base or the barrel of a turret subsystem, found through the ship class that lists it.
class ModelAnimationSubmodelTurret : public ModelAnimationSubmodel {
  public:
	ModelAnimationSubmodelTurret(std::string subsystemName, bool findBarrel, std::string SIPname);

	std::pair<submodel_instance*, bsp_info*> findSubmodel(polymodel_instance* pmi) override;
	// The lookup depends on the class name, so a set that changes owner has to hand the new name
	// to its turret handles as well.
	void renameSIP(const std::string& name) override { m_SIPname = name; }
	std::shared_ptr<ModelAnimationSubmodel> copy() const override;
	void copyToSubmodel(const ModelAnimationData<false>& data, polymodel_instance* pmi) override;

	// Together with the name and shipClass() this identifies a turret handle; the base and the
	// barrel of one turret have the same subsystem name and differ only here.
	bool findsBarrel() const { return m_findBarrel; }
	const std::string& shipClass() const { return m_SIPname; }

  private:
	std::string m_SIPname;
	bool m_findBarrel;
};

// One submodel's entry in the pose buffer. The flag starts false, so an entry that merely holds
// its starting pose can be told from one that has been changed.
struct ModelAnimationSubmodelBufferData {
	ModelAnimationData<false> data;
	bool modified = false;
};
using ModelAnimationSubmodelBuffer =
    std::unordered_map<std::shared_ptr<ModelAnimationSubmodel>, ModelAnimationSubmodelBufferData>;

// A node of an animation's tree. Posing and side effects are kept apart: calculateAnimation is
// constant and may be asked for any time, while executeAnimation is given the window of time just
// passed and may start sounds or particles. Segments that only pose leave executeAnimation empty.
class ModelAnimationSegment {
  public:
	virtual ~ModelAnimationSegment() = default;
	// Each concrete segment duplicates itself, because a holder sees only this base type. A copied
	// tree is what lets another set use its own submodel handles.
	virtual std::shared_ptr<ModelAnimationSegment> copy() const = 0;
	// Prepares the values of one instance from the pose it is in. It has to run before
	// calculateAnimation, which gets only an id and so depends on what was stored here. Both
	// buffers are writable, so a segment can pass the pose it ends in on to the one after it.
	virtual void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                         polymodel_instance* pmi) = 0;
	// Changes the poses in the buffer, not the model itself. It receives the id instead of the
	// instance, so anything that needs the live model belongs in recalculate.
	virtual void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const = 0;
	// Takes a window rather than one moment because frames skip over times: an event at 0.50 lies
	// between frames at 0.48 and 0.52 and would be missed by testing either time alone.
	virtual void executeAnimation(const ModelAnimationSubmodelBuffer& state, float timeboundLower,
	                              float timeboundUpper, ModelAnimationDirection direction, int pmi_id) = 0;
	// Swaps the held handles for those of the given set. Without this a copied segment would write
	// to buffer entries of the old set's handles, and the new set's submodels would not move.
	virtual void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) = 0;
	// Empty by default because a segment that only poses has nothing running outside the buffer.
	// Segments with sounds or particles override it, and so do the containers that may hold them.
	virtual void forceStopAnimation(int /*pmi_id*/) {}

	float getDuration(int pmi_id) const;

  protected:
	// Durations by instance id, kept apart because a motion is recalculated from each instance's
	// own pose. Mutable so that constant methods can also write to it.
	mutable std::unordered_map<int, float> m_duration;
};

// Holds the definition and, by instance id, the state of each run. It must be created as a shared
// pointer, for example with std::make_shared, because shared_from_this throws when no shared
// pointer owns the object.
class ModelAnimation : public std::enable_shared_from_this<ModelAnimation> {
  public:
	// The state of one run on one instance. Property drivers reach its float fields through member
	// pointers, so changing the type of such a field also affects the targets that drivers can
	// write.
	struct instance_data {
		ModelAnimationState state = ModelAnimationState::UNTRIGGERED;
		ModelAnimationDirection canonicalDirection = ModelAnimationDirection::FWD;
		float time = 0.0f;
		float duration = 0.0f;
		flagset<Animation_Instance_Flags> instance_flags;
		// Starts at 1, the neutral factor, so a run to which no speed was given is not scaled.
		float speed = 1.0f;
	};
	using driver = std::function<void(ModelAnimation&, instance_data&, polymodel_instance*, float)>;
	using property_driver = std::function<void(ModelAnimation&, instance_data&, polymodel_instance*)>;

	// The set may be null, which allows a definition to exist before any set holds it, as those of
	// the parse helper do.
	explicit ModelAnimation(bool isInitialType, bool isMultiCompatible = true, bool canChangeState = false,
	                        ModelAnimationSet* set = nullptr);

	// Replaces only the segment tree. The records in m_instances are left alone, so durations
	// taken from the former tree stay there until they are recalculated.
	void setAnimation(std::shared_ptr<ModelAnimationSegment> animation) { m_animation = std::move(animation); }

	// The time override is a pointer so that null can mean that none was given; with a plain float
	// that case could not be told from a real time of 0.
	void start(polymodel_instance* pmi, ModelAnimationDirection direction, bool force = false,
	           bool instant = false, bool pause = false, const float* multiOverrideTime = nullptr);
	void stop(polymodel_instance* pmi, bool cleanup, bool forceStop = false);
	// Writes its poses to the caller's buffer instead of the model, so that several animations of
	// one instance can add up before the set applies the result once.
	ModelAnimationState play(float frametime, polymodel_instance* pmi, ModelAnimationSubmodelBuffer& buffer,
	                         bool applyOnly);
	float getTime(int pmi_id) const;
	void forceRecalculate(polymodel_instance* pmi);
	// The state record of the instance, created with the defaults on first use.
	instance_data& instanceData(int pmi_id) { return m_instances[pmi_id]; }
	// Ends the life of any reference that instanceData returned for this id, so it must not be
	// called while a driver or a caller still holds one.
	void forgetInstance(int pmi_id) { m_instances.erase(pmi_id); }

	// The default for m_driver. It is static and is handed the animation as an argument, which
	// gives it the same signature as any other driver and lets it be stored in the same function
	// object.
	static void driverTime(ModelAnimation& anim, instance_data& data, polymodel_instance* pmi, float frametime);
	static void stepAnimations(float frametime, polymodel_instance* pmi);
	// Stops every running animation of every instance, at level close.
	static void stopAnimations();

	// Keyed by model instance id. References to entries stay valid when other instances are added,
	// because an unordered_map does not move its elements; erasing the entry itself invalidates
	// them.
	std::unordered_map<int, instance_data> m_instances;
	// A borrowed pointer that does not keep the set alive. A set that is copied or moved lives at
	// a new address, so this has to be pointed at it again.
	const ModelAnimationSet* m_set = nullptr;
	bool m_isInitialType;
	bool m_isMultiCompatible;
	bool m_canChangeState;
	std::string request;
	flagset<Animation_Flags> m_flags;
	struct {
		float loopsFrom = 0.0f;
	} m_flagData;
	// There is exactly one main driver, and it is the one that receives the frame time. Assigning
	// another replaces driverTime, after which time passes for this animation only as the new
	// driver decides.
	driver m_driver = driverTime;
	// Unlike the main driver these come in a list and get no frame time: they set fields of the
	// state from live values instead of advancing it. They run in list order if two write the same
	// field, so the later one wins.
	std::vector<property_driver> m_propertyDrivers;
	std::vector<property_driver> m_startupDrivers;
	// The number under which other machines name this animation; 0 is merely the value before one
	// is assigned.
	unsigned int id = 0;
	std::shared_ptr<ModelAnimationSegment> m_animation;

	// Set when an animation stops; the registry holds nothing to prune until then.
	static bool s_stoppedSincePrune;
};

// A submodel that scripts steer live: each instance gets a private animation whose targets every
// update rewrites.
class ModelAnimationMoveable {
  public:
	// The animation is private to one instance, since an update rewrites the targets inside its
	// segments and a shared one would move every other ship too.
	struct instance_data {
		std::shared_ptr<ModelAnimation> animation;
	};
	virtual ~ModelAnimationMoveable() = default;
	// Every value must hold an int.
	virtual void update(polymodel_instance* pmi, const std::vector<std::any>& args) = 0;
	// Prepares the instance's own animation and handles. It has to come before update, which is
	// given no set from which it could obtain handles.
	virtual void initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi) = 0;
	// Not virtual: it works from the animation kept in m_instances, so a new kind of moveable
	// should store its animation there rather than only in its own maps.
	void advanceToFinalState(polymodel_instance* pmi);

  protected:
	std::unordered_map<int, instance_data> m_instances;
};

// Owns an owner's submodel handles, animations and moveables. Animations point back to the set and
// their segments point to its handles, so copying or moving a set means restoring both kinds of
// link.
class ModelAnimationSet {
  public:
	// The largest 32-bit signed integer, so within a trigger type it sorts after every other
	// subtype. A real bank or bay index must not use this value.
	static constexpr int SUBTYPE_DEFAULT = 2147483647;

	// The key of the animation map. The subtype narrows the type down, for instance to one bank or
	// bay.
	struct ModelAnimationSubtrigger {
		ModelAnimationTriggerType type;
		int subtype;
		// Compares the type first and the subtype only on a tie, so all subtypes of one type are
		// neighbours in the map. For example, PrimaryBank (6) with subtype 2 comes before
		// SecondaryBank (7) with subtype 0.
		bool operator<(const ModelAnimationSubtrigger& o) const
		{
			return type != o.type ? type < o.type : subtype < o.subtype;
		}
	};

	// Animations found by a lookup, bound to the instance they are meant for, so that a caller can
	// start or adjust them together. It shares the animations with the set and does not copy them.
	class AnimationList {
	  public:
		AnimationList() = default;
		explicit AnimationList(int pmi_id) : pmi_id(pmi_id) {}
		explicit AnimationList(const polymodel_instance* pmi);

		bool start(ModelAnimationDirection direction, bool forced = false, bool instant = false,
		           bool pause = false) const;
		int getTime() const;
		// Constant because the list itself stays the same; what changes is the state of the
		// animations it points to.
		void setFlag(Animation_Instance_Flags flag, bool set = true) const;
		void setSpeed(float speed) const;
		AnimationList& operator+=(const AnimationList& other);
		// Leaves both operands as they are and returns a new list, whereas += extends the left
		// one.
		AnimationList operator+(const AnimationList& other) const;

		std::vector<std::shared_ptr<ModelAnimation>> animations;
		// One id stands for the whole list, so only lists of the same instance should be joined.
		// It is -1 while the list is bound to no instance.
		int pmi_id = -1;
	};

	// One entry of the animation map flattened into type, subtype and name, so that callers can
	// list triggers without access to the map.
	struct RegisteredTrigger {
		ModelAnimationTriggerType type;
		int subtype;
		std::string name;
	};

	// The animations running on one instance. The shared pointers keep each animation alive while
	// it is listed, but parentSet is borrowed and must not outlive its set.
	struct RunningAnimationList {
		const ModelAnimationSet* parentSet = nullptr;
		std::vector<std::shared_ptr<ModelAnimation>> animationList;
	};

	explicit ModelAnimationSet(std::string SIPname = "");
	// Member-by-member copying would not do: both sets would share the same animations and their
	// state, and the back pointers would still lead to the source set.
	ModelAnimationSet(const ModelAnimationSet& other);
	// Moving the containers keeps the animations themselves, but their m_set still names the old
	// object, so the back pointers have to be renewed here as well.
	ModelAnimationSet(ModelAnimationSet&& other) noexcept;
	ModelAnimationSet& operator=(const ModelAnimationSet& other);
	ModelAnimationSet& operator=(ModelAnimationSet&& other) noexcept;

	// Callers should go on with the returned pointer; the signature does not promise that the set
	// keeps the very object passed in.
	std::shared_ptr<ModelAnimation> emplace(const std::shared_ptr<ModelAnimation>& animation, const std::string& request,
	                                        const std::string& name, ModelAnimationTriggerType type, int subtype,
	                                        unsigned int uniqueId);
	// The name is held in more than one place: besides the set's own copy, turret handles store it
	// for their lookup.
	void changeShipName(const std::string& name);

	// This and the lookups after it only gather animations. Nothing moves until the caller starts
	// the list that comes back.
	AnimationList get(polymodel_instance* pmi, ModelAnimationTriggerType type, const std::string& name,
	                  int subtype = SUBTYPE_DEFAULT) const;
	AnimationList getAll(polymodel_instance* pmi, ModelAnimationTriggerType type, int subtype = SUBTYPE_DEFAULT,
	                     bool strict = false) const;
	AnimationList getBlanket(polymodel_instance* pmi, ModelAnimationTriggerType type) const;
	AnimationList getDockBayDoors(polymodel_instance* pmi, int bayIndex) const;

	// The animations a script or mission operator names by trigger type and text.
	AnimationList parseScripted(polymodel_instance* pmi, ModelAnimationTriggerType type,
	                            const std::string& triggeredBy) const;

	std::vector<RegisteredTrigger> getRegisteredTriggers() const;
	std::set<std::string> getRegisteredAnimNames() const;
	std::vector<std::string> getRegisteredMoveables() const;

	// Moveables are shared, so one object from the tables may be in several sets; this works
	// because its state is kept by instance id.
	void addMoveable(const std::string& name, std::shared_ptr<ModelAnimationMoveable> moveable);
	// Constant although submodels move, because the set only holds pointers to its moveables and
	// none of its own members change. The instance must have been through initializeMoveables.
	bool updateMoveable(polymodel_instance* pmi, const std::string& name, const std::vector<std::any>& args) const;
	bool advanceMoveableToFinal(polymodel_instance* pmi, const std::string& name) const;
	void initializeMoveables(polymodel_instance* pmi);
	bool isEmpty() const;

	// Segments of this set should take their handles from here. The pose buffer is keyed by handle
	// address, so a separately created handle of the same name would get a pose of its own and the
	// two would not combine.
	std::shared_ptr<ModelAnimationSubmodel> getSubmodel(const std::string& name);
	// The turret form needs all three values to tell handles apart: the subsystem, the ship class
	// that lists it, and whether base or barrel is meant.
	std::shared_ptr<ModelAnimationSubmodel> getSubmodel(const std::string& name, const std::string& SIPname,
	                                                    bool findBarrel);
	// Finds this set's counterpart of a handle that belongs to another set, as needed when copied
	// segments exchange their pointers.
	std::shared_ptr<ModelAnimationSubmodel> getSubmodel(const std::shared_ptr<ModelAnimationSubmodel>& other);

	// The first of three steps: it gives the buffer its starting poses, then the running
	// animations change them through play, and finally apply writes them to the model. Without it,
	// poses left from the former use of the buffer would be built upon.
	void initializeSubmodelBuffer(polymodel_instance* pmi, ModelAnimationSubmodelBuffer& buffer) const;
	// Static because the buffer already carries the handles it needs, and each handle knows how to
	// write its pose to the instance.
	static void apply(polymodel_instance* pmi, const ModelAnimationSubmodelBuffer& buffer);
	static void cleanRunning();
	// Stops the running animations of one instance, or of all for none.
	static void stopAnimations(polymodel_instance* pmi = nullptr);
	// Saved poses and run states are found by instance id, so whatever stays behind would be taken
	// up by a later instance that is given the same id.
	void clearShipData(polymodel_instance* pmi);

	const std::string& owner() const { return m_SIPname; }

	// Shared by all sets, so that an id received from another machine leads to the animation
	// without knowing its set. The map holds shared pointers, so an animation listed here stays
	// alive until its entry is removed.
	static std::unordered_map<unsigned int, std::shared_ptr<ModelAnimation>> s_animationById;
	// The registry of running animations by model instance id, shared by all sets. Its parentSet
	// pointers make it necessary to take a set's instances out before the set is destroyed.
	static std::unordered_map<int, RunningAnimationList> s_runningAnimations;

  private:
	friend class ModelAnimationParseHelper;
	void appendCopiesOf(const ModelAnimationSet& other);
	// Renews the back pointers of the animations after their set has come to live at another
	// address.
	void repointAnimations();

	// The handles that make up the keys of this set's pose buffers; the segments of its animations
	// refer to these same objects.
	std::vector<std::shared_ptr<ModelAnimationSubmodel>> m_submodels;
	std::string m_SIPname;
	// The frame step's pose buffer, kept so that its entries are overwritten rather than reallocated.
	std::unordered_map<std::string, std::shared_ptr<ModelAnimationMoveable>> m_moveableSet;
	// Mutable because the registry holds sets as constant, yet stepping has to fill this buffer.
	// Its content is scratch data that means nothing between steps, though its keys do keep their
	// handles alive.
	mutable ModelAnimationSubmodelBuffer m_stepBuffer;
	friend class ModelAnimation;
	// From trigger to name to animations. The last level is a list because several animations may
	// have the same trigger and name, and the outer map is ordered so that the subtypes of one
	// type can be walked as a range.
	std::map<ModelAnimationSubtrigger,
	         std::unordered_map<std::string, std::vector<std::shared_ptr<ModelAnimation>>>>
	    m_animationSet;
};

// ---- Property drivers ----

// A live value of a model instance; empty when no source word was recognised.
using ModelAnimationPropertyDriverSource = std::function<float(polymodel_instance*)>;
// The state field a driver writes, and the field that bounds it from above (null for none); a
// null first member means no target word was recognised.
using ModelAnimationPropertyDriverTarget =
    std::pair<float ModelAnimation::instance_data::*, float ModelAnimation::instance_data::*>;
using ModelAnimationPropertyDriverSourceParser = ModelAnimationPropertyDriverSource (*)();

// Each reads one source word at the parse position and consumes it when recognised; each grammar
// tries the one before it first.
ModelAnimationPropertyDriverSource parse_generic_property_driver_source();
ModelAnimationPropertyDriverSource parse_object_property_driver_source();
ModelAnimationPropertyDriverSource parse_ship_property_driver_source();
ModelAnimationPropertyDriverTarget parse_property_driver_target();

// The object a model instance stands for; the player's cockpit instance (-2) is the player's ship.
int get_pmi_objnum(const polymodel_instance* pmi);

ModelAnimationTriggerType anim_match_type(const char* text);
// The name under which a subsystem's animations are filed: its submodel name, lower-cased.
std::string anim_name_from_subsys(const model_subsystem* psub);
// A new ship's poses: the class's initial animations baked in, its moveables set up and its spawn
// animations started.
void anim_set_initial_states(ship* shipp);
// 32-bit FNV-1a of the bytes of the text; animation ids are built from it.
unsigned int anim_fnv1a(const std::string& text);

// ---- Segments ----

enum class ModelAnimationCoordinateRelation { RELATIVE_COORDS = 0, LOCAL_ABSOLUTE = 1, ABSOLUTE_COORDS = 2 };

// Plays its children one after another. With children lasting 1 and 2 the whole lasts 3, and time
// 1.5 is 0.5 into the second. A child starts from the pose its predecessors end in, so the order
// of adding matters.
class ModelAnimationSegmentSerial : public ModelAnimationSegment {
  public:
	// Only appends; the stored durations are not brought up to date, so children should be added
	// before the segment is recalculated.
	void addSegment(std::shared_ptr<ModelAnimationSegment> segment) { m_segments.push_back(std::move(segment)); }
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower, float upper,
	                      ModelAnimationDirection direction, int pmi_id) override;
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	// Passes the stop on to the children. With the empty default, a looping sound nested in here
	// would go on after its animation was stopped.
	void forceStopAnimation(int pmi_id) override;

  private:
	std::vector<std::shared_ptr<ModelAnimationSegment>> m_segments;
};

// Plays its children at the same time, so it lasts as long as the longest: children of 1 and 2
// give 2. Children that pose the same submodel write to the same buffer entry, one after the other
// in the order they were added.
class ModelAnimationSegmentParallel : public ModelAnimationSegment {
  public:
	void addSegment(std::shared_ptr<ModelAnimationSegment> segment) { m_segments.push_back(std::move(segment)); }
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower, float upper,
	                      ModelAnimationDirection direction, int pmi_id) override;
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	void forceStopAnimation(int pmi_id) override;

  private:
	std::vector<std::shared_ptr<ModelAnimationSegment>> m_segments;
};

// Contributes nothing but its duration, which delays whatever follows it in a serial segment. It
// leaves the buffer alone, so submodels hold the pose they had.
class ModelAnimationSegmentWait : public ModelAnimationSegment {
  public:
	explicit ModelAnimationSegmentWait(float time) : m_time(time) {}
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer&, ModelAnimationSubmodelBuffer&, polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer&, float, int) const override {}
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	void exchangeSubmodelPointers(ModelAnimationSet&) override {}

  private:
	float m_time;
};

// Sets an orientation at once instead of turning towards it. The target is held either as angles
// or as a matrix, and the rotation worked out from it is kept for each instance.
class ModelAnimationSegmentSetOrientation : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentSetOrientation(std::shared_ptr<ModelAnimationSubmodel> submodel, const angles& angle,
	                                    ModelAnimationCoordinateRelation relation);
	ModelAnimationSegmentSetOrientation(std::shared_ptr<ModelAnimationSubmodel> submodel, const matrix& orientation,
	                                    ModelAnimationCoordinateRelation relation);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	// Clears the angle form so that only one target is set at a time. Rotations already stored for
	// instances do not change until recalculate runs again.
	void setTargetOrientation(const matrix& m)
	{
		m_targetOrientation = m;
		m_targetAngle.reset();
	}
	void setTargetAngle(const angles& a)
	{
		m_targetAngle = a;
		m_targetOrientation.reset();
	}

  private:
	// The resolved rotation of each instance; it may differ between them because the target can be
	// relative to the pose the submodel is in.
	std::map<int, matrix> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	// Exactly one of these two is meant to hold a value, and the setters keep it so by clearing
	// the other.
	std::optional<angles> m_targetAngle;
	std::optional<matrix> m_targetOrientation;
	ModelAnimationCoordinateRelation m_relationType;
};

class ModelAnimationSegmentSetOffset : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentSetOffset(std::shared_ptr<ModelAnimationSubmodel> submodel, const vec3d& target,
	                               ModelAnimationCoordinateRelation relation);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	// Changes only the target. An instance keeps its stored offset until the segment is
	// recalculated for it.
	void setTarget(const vec3d& v) { m_target = v; }

  private:
	std::map<int, vec3d> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	vec3d m_target;
	ModelAnimationCoordinateRelation m_relationType;
};

// Sets a turn given by a single angle. There is no relation type and no map of instances here.
class ModelAnimationSegmentSetAngle : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentSetAngle(std::shared_ptr<ModelAnimationSubmodel> submodel, float angle);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;

  private:
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	float m_angle;
	// One rotation for all instances, unlike the maps of the other segments, so it must not come
	// to depend on the pose of a particular instance.
	matrix m_rot = vmd_identity_matrix;
};

// One component's motion profile: accelerate, cruise, decelerate, never pass the target.
struct MotionProfile {
	float velocity = 0.0f;
	float target = 0.0f;
	float time = 0.0f;
	float accel = 0.0f;     // 0: none
	float accelTime = 0.0f;

	// The ramps take up part of the distance. A move of 10 at cruising speed 2 with acceleration 1
	// spends 2 speeding up and 2 slowing down, covering 2 in each, and cruises the remaining 6 in
	// 3, so it takes 7 in all.
	float at(float t) const;
};

// Per-component inputs of a timed motion; a component of 0 acceleration has none.
struct MotionInputs {
	// An empty value is one that was not given and has to be derived from the others, which is not
	// the same as 0. Time is missing here because all components share it and it is passed
	// separately.
	std::optional<float> target, velocity, acceleration;
};

// Builds the profiles of the components and returns the motion's duration. `time` is the shared
// given time (or none); `name` and `what` name the submodel and motion in reports.
float motion_profiles_compute(const std::vector<MotionInputs>& in, std::optional<float> time,
                              std::vector<MotionProfile>& out, const char* name, bool rotation);

// Turns a submodel over time, with a separate motion for each of the three angles.
class ModelAnimationSegmentRotation : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentRotation(std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<angles> targetAngle,
	                              std::optional<angles> velocity, std::optional<float> time,
	                              std::optional<angles> acceleration,
	                              ModelAnimationCoordinateRelation relation =
	                                  ModelAnimationCoordinateRelation::RELATIVE_COORDS);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	// Velocity, time and acceleration stay as given. The profiles in m_instances still lead to the
	// old target until the next recalculation.
	void setTargetAngle(const angles& a) { m_targetAngle = a; }

  private:
	std::map<int, std::vector<MotionProfile>> m_instances; // pitch, bank, heading
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	// The inputs as given. Results go to m_instances, so each recalculation can start from these
	// again without building on an earlier result.
	std::optional<angles> m_targetAngle;
	std::optional<angles> m_velocity;
	std::optional<float> m_time;
	std::optional<angles> m_acceleration;
	ModelAnimationCoordinateRelation m_relationType;
};

// Turns about one fixed axis, so a single profile per instance is enough where the three-angle
// rotation needs three.
class ModelAnimationSegmentAxisRotation : public ModelAnimationSegment {
  public:
	ModelAnimationSegmentAxisRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
	                                  std::optional<float> targetAngle, std::optional<float> velocity,
	                                  std::optional<float> time, std::optional<float> acceleration, const vec3d& axis);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	const vec3d& axis() const { return m_axis; }
	void setTargetAngle(float a) { m_targetAngle = a; }

  private:
	std::map<int, MotionProfile> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<float> m_targetAngle, m_velocity, m_time, m_acceleration;
	vec3d m_axis;
};

// Moves a submodel over time, with one profile for each coordinate and a choice of the axes those
// coordinates refer to.
class ModelAnimationSegmentTranslation : public ModelAnimationSegment {
  public:
	// The two local systems differ when the submodel turns while it moves: with the axes at the
	// start the path keeps its direction, with the current axes it bends along with the turn.
	enum class CoordinateSystem { COORDS_PARENT = 0, COORDS_LOCAL_AT_START = 1, COORDS_LOCAL_CURRENT = 2 };
	ModelAnimationSegmentTranslation(std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<vec3d> target,
	                                 std::optional<vec3d> velocity, std::optional<float> time,
	                                 std::optional<vec3d> acceleration,
	                                 CoordinateSystem coordType = CoordinateSystem::COORDS_PARENT,
	                                 ModelAnimationCoordinateRelation relation =
	                                     ModelAnimationCoordinateRelation::RELATIVE_COORDS);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	void setTarget(const vec3d& v) { m_target = v; }

  private:
	struct instance_data {
		std::vector<MotionProfile> components; // x, y, z
		// Saved when the motion is prepared, because the buffer that calculateAnimation sees holds
		// only the present orientation and no longer the one at the start.
		matrix rotationAtStart = vmd_identity_matrix;
	};
	std::map<int, instance_data> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<vec3d> m_target, m_velocity;
	std::optional<float> m_time;
	std::optional<vec3d> m_acceleration;
	CoordinateSystem m_coordType;
	ModelAnimationCoordinateRelation m_relationType;
};

// Plays start, loop and end sounds while the wrapped segment plays, at a submodel when given.
class ModelAnimationSegmentSoundDuring : public ModelAnimationSegment {
  public:
	// The submodel and position are optional: a null handle or an empty position means that the
	// sound is not tied to one.
	ModelAnimationSegmentSoundDuring(std::shared_ptr<ModelAnimationSegment> segment, gamesnd_id start, gamesnd_id end,
	                                 gamesnd_id loop, bool flipIfReversed, bool abortSoundIfRunning, float radius,
	                                 std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<vec3d> position);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower, float upper,
	                      ModelAnimationDirection direction, int pmi_id) override;
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	// Needed because a looping sound does not end by itself when its animation is cut short; the
	// wrapped segment may have sounds of its own to stop too.
	void forceStopAnimation(int pmi_id) override;

	void playStartSnd(polymodel_instance* pmi);
	void playEndSnd(polymodel_instance* pmi);
	void playLoopSnd(polymodel_instance* pmi);
	// Returns the handle so that the caller can keep it in currentlyPlaying and stop the sound
	// later.
	sound_handle playSnd(polymodel_instance* pmi, gamesnd_id sound, bool loop);

  private:
	struct instance_data {
		sound_handle currentlyPlaying;
		bool interruptableSound = false;
		// Empty until a window has been executed. A plain 0 could not express this, since 0 is
		// also the real end of a run played in reverse.
		std::optional<float> lastUpper; // end of the window executed last in this run
	};
	void playOnce(polymodel_instance* pmi, gamesnd_id sound);

	// Supplies the motion and the duration; this class only adds sound. Copying, exchanging
	// handles and stopping therefore have to reach it as well.
	std::shared_ptr<ModelAnimationSegment> m_segment;
	std::unordered_map<int, instance_data> m_instances;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<vec3d> m_position;
	float m_radius;
	gamesnd_id m_start, m_end, m_during;
	bool m_flipIfReversed;
	bool m_abortSoundIfRunning;
};

// Starts a particle effect at a time of the wrapped segment, on a submodel, the object or a point.
class ModelAnimationSegmentParticlesDuring : public ModelAnimationSegment {
  public:
	// An empty limitDirection lets the effect start in both directions of play; a value restricts
	// it to that one.
	ModelAnimationSegmentParticlesDuring(std::shared_ptr<ModelAnimationSegment> segment,
	                                     ParticleEffectHandle effect, float atTime,
	                                     std::shared_ptr<ModelAnimationSubmodel> submodel,
	                                     std::optional<vec3d> position, std::optional<matrix> orientation,
	                                     std::optional<ModelAnimationDirection> limitDirection);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower, float upper,
	                      ModelAnimationDirection direction, int pmi_id) override;
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;
	void forceStopAnimation(int pmi_id) override;

	void createParticleSource(polymodel_instance* pmi);

  private:
	std::shared_ptr<ModelAnimationSegment> m_segment;
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	std::optional<vec3d> m_position;
	std::optional<matrix> m_orientation;
	std::optional<ModelAnimationDirection> m_limitDirection;
	ParticleEffectHandle m_effect;
	// Compared with the window executed in a frame: a time of 0.5 belongs to a window from 0.4 to
	// 0.6, in whichever direction it is passed.
	float m_atTime;
	// A missing entry means that nothing has been executed yet in this run, which is what the
	// empty optional says in the sound segment.
	std::unordered_map<int, float> m_lastUpper; // per instance, the end of the window executed last in this run
};

// Turns a chain of submodels, each an immediate child of the one before, so that the chain's end
// reaches a target position (and, when given, orientation).
class ModelAnimationSegmentIK : public ModelAnimationSegment {
  public:
	// A link of the chain: what turns, how far it may turn, and the rotation that carries it out
	// once the angles are solved.
	struct chainlink_data {
		std::shared_ptr<ModelAnimationSubmodel> submodel;
		std::shared_ptr<ik_constraint> constraint;
		std::shared_ptr<ModelAnimationSegmentRotation> animSegment;
	};

	// Without a target rotation only the position of the chain's end is asked for, which leaves
	// its orientation free.
	ModelAnimationSegmentIK(const vec3d& targetPosition, const std::optional<matrix>& targetRotation);
	// Appends a link whose rotation takes `time`, with an optional acceleration.
	void addLink(std::shared_ptr<ModelAnimationSubmodel> submodel, std::shared_ptr<ik_constraint> constraint,
	             float time, std::optional<angles> acceleration);
	std::shared_ptr<ModelAnimationSegment> copy() const override;
	void recalculate(ModelAnimationSubmodelBuffer& base, ModelAnimationSubmodelBuffer& currentAnimDelta,
	                 polymodel_instance* pmi) override;
	void calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const override;
	void executeAnimation(const ModelAnimationSubmodelBuffer&, float, float, ModelAnimationDirection, int) override
	{
	}
	// Handles are held twice, in the chain and inside each link's rotation, so both have to be
	// exchanged or solving and posing would work on different submodels.
	void exchangeSubmodelPointers(ModelAnimationSet& replaceWith) override;

	const std::vector<chainlink_data>& chain() const { return m_chain; }

	// Public so that a moveable can rewrite the goal directly. The links keep turning to their
	// former angles until the segment is recalculated.
	vec3d m_targetPosition;
	std::optional<matrix> m_targetRotation;

  private:
	std::vector<chainlink_data> m_chain;
	// Holds the links' rotations so that they all play together. They are the same objects that
	// m_chain points to, so a target set through the chain takes effect here.
	std::shared_ptr<ModelAnimationSegmentParallel> m_segment;
};

// Lets a script set an orientation at once, without a motion in between.
class ModelAnimationMoveableOrientation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableOrientation(std::shared_ptr<ModelAnimationSubmodel> submodel, const angles& defaultOrient);
	void update(polymodel_instance* pmi, const std::vector<std::any>& args) override;
	void initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi) override;

  private:
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	angles m_defaultPosOrient;
	// Typed pointers to the segments inside the private animations. ModelAnimation exposes only
	// the base type, which has no way to change a target.
	std::unordered_map<int, std::shared_ptr<ModelAnimationSegmentSetOrientation>> m_setters;
};

// Lets a script name a target orientation to which the submodel then turns at the given velocity.
class ModelAnimationMoveableRotation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableRotation(std::shared_ptr<ModelAnimationSubmodel> submodel, const angles& defaultOrient,
	                               const angles& velocity, std::optional<angles> acceleration);
	void update(polymodel_instance* pmi, const std::vector<std::any>& args) override;
	void initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi) override;

  private:
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	angles m_defaultPosOrient;
	angles m_velocity;
	std::optional<angles> m_acceleration;
	// The pieces of one instance's animation that an update rewrites: the setter holds the pose
	// from which the turn begins, and the motion leads from there to the new target.
	struct parts {
		// The handle that belongs to the owner's set, as opposed to m_submodel from the shared
		// definition, since that set's buffer knows only its own handles.
		std::shared_ptr<ModelAnimationSubmodel> handle;
		std::shared_ptr<ModelAnimationSegmentSetOrientation> setter;
		std::shared_ptr<ModelAnimationSegmentRotation> motion;
	};
	std::unordered_map<int, parts> m_parts;
};

// The counterpart of the rotating moveable for positions: the setter gives the offset at which the
// movement begins, the motion the way to the new target.
class ModelAnimationMoveableTranslation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableTranslation(std::shared_ptr<ModelAnimationSubmodel> submodel, const vec3d& defaultOffset,
	                                  const vec3d& velocity, std::optional<vec3d> acceleration);
	void update(polymodel_instance* pmi, const std::vector<std::any>& args) override;
	void initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi) override;

  private:
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	vec3d m_defaultOffset;
	vec3d m_velocity;
	std::optional<vec3d> m_acceleration;
	struct parts {
		std::shared_ptr<ModelAnimationSubmodel> handle;
		std::shared_ptr<ModelAnimationSegmentSetOffset> setter;
		std::shared_ptr<ModelAnimationSegmentTranslation> motion;
	};
	std::unordered_map<int, parts> m_parts;
};

// Lets a script turn a submodel about one fixed axis, so an update needs a single angle.
class ModelAnimationMoveableAxisRotation : public ModelAnimationMoveable {
  public:
	ModelAnimationMoveableAxisRotation(std::shared_ptr<ModelAnimationSubmodel> submodel, float velocity,
	                                   std::optional<float> acceleration, const vec3d& axis);
	void update(polymodel_instance* pmi, const std::vector<std::any>& args) override;
	void initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi) override;

  private:
	std::shared_ptr<ModelAnimationSubmodel> m_submodel;
	float m_velocity;
	std::optional<float> m_acceleration;
	vec3d m_axis;
	struct parts {
		std::shared_ptr<ModelAnimationSubmodel> handle;
		std::shared_ptr<ModelAnimationSegmentSetOrientation> setter;
		// The orientation last given to the setter, remembered here because the segment offers no
		// way to read its target back.
		matrix setterOrientation = vmd_identity_matrix;
		std::shared_ptr<ModelAnimationSegmentAxisRotation> motion;
	};
	std::unordered_map<int, parts> m_parts;
};

// Lets a script move the end of a chain to a goal. One time applies to all links, so the joints
// arrive together however far each one turns.
class ModelAnimationMoveableIK : public ModelAnimationMoveable {
  public:
	// A link as defined in the tables. It has no rotation segment, since that is part of the
	// animation made for each instance.
	struct moveable_chainlink {
		std::shared_ptr<ModelAnimationSubmodel> submodel;
		std::shared_ptr<ik_constraint> constraint;
		std::optional<angles> acceleration;
	};
	ModelAnimationMoveableIK(std::vector<moveable_chainlink> chain, float time);
	void update(polymodel_instance* pmi, const std::vector<std::any>& args) override;
	void initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi) override;

  private:
	float m_time;
	std::vector<moveable_chainlink> m_chain;
	// One entry of handles and of setters per link, in the order of m_chain, so an index means the
	// same link in all of them.
	struct parts {
		std::vector<std::shared_ptr<ModelAnimationSubmodel>> handles;
		std::vector<std::shared_ptr<ModelAnimationSegmentSetOrientation>> setters;
		std::shared_ptr<ModelAnimationSegmentIK> motion;
	};
	std::unordered_map<int, parts> m_parts;
};

// Reads the animation tables ("*-anim.tbm") and keeps their definitions by name; the owners'
// tables then fill their sets from them.
class ModelAnimationParseHelper {
  public:
	// A definition along with the trigger, subtype and name under which a set will file it.
	struct ParsedModelAnimation {
		std::shared_ptr<ModelAnimation> anim;
		ModelAnimationTriggerType type;
		std::string name;
		int subtype;
	};
	using SegmentParser = std::shared_ptr<ModelAnimationSegment> (*)(ModelAnimationParseHelper*);
	using MoveableParser = std::shared_ptr<ModelAnimationMoveable> (*)();

	// Has to run before the owners' tables are read, because those refer to animations and
	// moveables by name and find them only if they are already in the maps below.
	static void parseTables();
	static void parseTableFile(const char* filename);
	static void parseSingleAnimation();
	static void parseSingleMoveable();

	// Not static, unlike the functions around it: nested segments rely on the animation name and
	// parent submodel held by the helper while a tree is read.
	std::shared_ptr<ModelAnimationSegment> parseSegment();
	static std::shared_ptr<ModelAnimationSubmodel> parseSubmodel();
	static ModelAnimationCoordinateRelation parseCoordinateRelation();

	// Builds the id from names rather than from a counter, so machines with the same tables arrive
	// at the same id and can exchange it. The prefix and parent name keep one animation used by
	// different owners apart.
	static unsigned int getUniqueAnimationID(const std::string& animName, char uniquePrefix,
	                                         const std::string& parentName);
	// Reads a list of animation names and puts those animations into the set, replacing its own.
	static void parseAnimsetInfo(ModelAnimationSet& set, char uniqueTypePrefix, const std::string& uniqueParentName);
	// The ship class form: the set takes the class's name.
	static void parseAnimsetInfo(ModelAnimationSet& set, const std::string& shipClassName);
	// Reads "+Driver Set:" blocks and puts their animations, with the drivers, into the set.
	static void parseAnimsetInfoDrivers(ModelAnimationSet& set, char uniqueTypePrefix,
	                                    const std::string& uniqueParentName,
	                                    ModelAnimationPropertyDriverSourceParser sourceParser);
	static void parseAnimsetInfoDrivers(ModelAnimationSet& set, const std::string& shipClassName);
	// Reads a list of moveable names and shares those moveables with the set.
	static void parseMoveablesetInfo(ModelAnimationSet& set);
	// Reads an old-style "$animation: triggered" block of a ship subsystem (after that key) and adds
	// it to the class's set as an ordinary animation of the subsystem's submodel.
	static void parseLegacyAnimationTable(const std::string& submodelName, ModelAnimationSet& set,
	                                      const std::string& className);

	std::string m_animationName;
	// The submodel that applies to segments which name none of their own. It can be null, so a
	// parser must not assume one is there.
	std::shared_ptr<ModelAnimationSubmodel> parentSubmodel;

	// Keyed by the animation's name from the tables, not by the number in ModelAnimation::id.
	static std::map<std::string, ParsedModelAnimation> s_animationsById;
	// Maps a segment's keyword to the function that reads it, so a new kind of segment needs an
	// entry here before tables can use it.
	static const std::map<std::string, SegmentParser> s_segmentParsers;
	static std::map<std::string, std::shared_ptr<ModelAnimationMoveable>> s_moveablesById;
	static const std::map<std::string, MoveableParser> s_moveableParsers;
};

} // namespace animation

// Declared outside the namespace on purpose: inside it, this would introduce a different type,
// animation::net_player.
struct net_player;

namespace animation {

// An animation trigger as it arrives from another machine.
struct AnimationTriggerMessage {
	// Bits of `flags`; any other bit marks a message this build does not understand.
	static constexpr unsigned char REVERSE = 1 << 0, FORCE = 1 << 1, INSTANT = 1 << 2, PAUSE = 1 << 3;
	// The bits 1, 2, 4 and 8 add up to 15. A message with flags 5 asks for reverse and instant,
	// while one with 16 has a bit outside this mask and is rejected.
	static constexpr unsigned char KNOWN_FLAGS = REVERSE | FORCE | INSTANT | PAUSE;

	// Refers to ModelAnimation::id, because a pointer would mean nothing on another machine.
	unsigned int animationId = 0;
	unsigned short objectSignature = 0;
	int specialMode = 0;
	unsigned char flags = 0;
	// Whole milliseconds, while the animation's own times are floats, so 1500 stands for 1.5
	// seconds. The type is signed, so negative values can arrive and the range check has to cover
	// both ends.
	int timeMs = 0;
};

// Starts a trigger received from `sender` when it may give it, and on the master relays it to the
// others. Clients take triggers only from the master; the master takes a client's trigger only for
// the ship that client flies, an animation of that ship's class, a time within the animation and
// known flags. Anything else is dropped and logged. Returns whether the animation was started.
bool anim_process_remote_trigger(const AnimationTriggerMessage& msg, const net_player* sender);

} // namespace animation
