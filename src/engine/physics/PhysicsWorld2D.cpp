/*
 * Implements the 2D world by pairing each Box2D body and fixture with a record in a handle map.
 * The packed id stored as fixture user data leads from a Box2D callback back to the record. During
 * a step Box2D calls the filter and listener methods of Impl, which read layers and queue events;
 * afterwards Step sorts the events and turns them into reports. Creation adds the record first,
 * because the Box2D object needs its id, and destruction removes the Box2D object first, while its
 * record still exists. The destroying flag mutes the listener in between.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <type_traits>
#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "engine/log/Log.h"

#include "engine/physics/LayerMatrix.h"
#include "engine/core/HandleMap.h"

namespace engine::physics {

namespace {

// Box2D's user data is a uintptr_t unless its settings say otherwise; the
// browser build's (32-bit) settings make it 64 bits wide.
using UserData = decltype(b2BodyUserData::pointer);
static_assert(sizeof(UserData) >= sizeof(std::uint64_t), "ids are packed into Box2D user data");
// Pack returns one type for both bodies and fixtures, so the two user data fields must agree.
static_assert(std::is_same_v<UserData, decltype(b2FixtureUserData::pointer)>);

// Solver passes per step: more of them give stiffer contacts and less overlap at a higher cost.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

// Index in the high 32 bits, generation in the low: index 3 with generation 2 gives 3 * 2^32 + 2 =
// 12884901890. The cast must come before the shift, since shifting a 32-bit value by 32 is
// undefined.
UserData Pack(std::uint32_t index, std::uint32_t generation) {
    return (static_cast<UserData>(index) << 32) | generation;
}

// Reverses Pack. The generation comes along, so a lookup with the result fails once the slot has
// been reused.
ColliderId ColliderOf(b2Fixture* fixture) {
    const UserData packed = fixture->GetUserData().pointer;
    return ColliderId{static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed & 0xFFFFFFFFu)};
}

b2BodyType ToBox2D(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    // Reached only by a value outside the enum, which then becomes an immovable body.
    return b2_staticBody;
}

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Comparison with NaN is false and infinity fails isfinite, so both are refused along with zero
// and negatives.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Box2D owns the fixture; the pointer is null only between adding the record and creating the
// fixture in AddCollider.
struct ColliderRecord {
    BodyId body;
    b2Fixture* fixture = nullptr;
    bool isTrigger = false;
    int layer = 0;
    std::uint64_t user = 0;
};

// The collider list mirrors the fixtures on the Box2D body. AddCollider and RemoveCollider keep it
// in step, and DestroyBody uses it to retire the handles.
struct BodyRecord {
    BodyType type = BodyType::Static;
    b2Body* body = nullptr;
    std::uint64_t user = 0;
    std::vector<ColliderId> colliders;
};

struct Event {
    ContactPhase phase = ContactPhase::Begin;
    bool isTrigger = false;
    ColliderId a;  // the lower id
    ColliderId b;
    std::uint32_t sequence = 0;  // order of arrival, keeps a pair's begin before its end
};

}  // namespace

// Serves as both listener and filter of its own world. The world is declared first and therefore
// destroyed last, when the maps and event list are already gone, so no callback may reach them by
// then.
struct PhysicsWorld2D::Impl final : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0.0f, -9.81f)};
    HandleMap<BodyId, BodyRecord> bodies;
    HandleMap<ColliderId, ColliderRecord> colliders;
    LayerMatrix layers;
    std::vector<Event> events;
    std::vector<ContactReport> reports;
    std::uint32_t sequence = 0;
    // While set, Record drops what Box2D reports, so removing a body or collider produces no end
    // events.
    bool destroying = false;

    Impl() {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        events.reserve(256);
        reports.reserve(256);
    }

    ~Impl() override {
        // Box2D reports the end of every touch while the world is torn down.
        destroying = true;
        world.SetContactListener(nullptr);
    }

    // The world holds pointers to this object as listener and filter, which a copy would not
    // update.
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Replaces Box2D's own category and mask test. It reads the layer from the record at each
    // call, so a layer change takes effect as soon as the pair is tested again. An unknown
    // collider collides with nothing.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
        const ColliderRecord* a = colliders.Find(ColliderOf(fixtureA));
        const ColliderRecord* b = colliders.Find(ColliderOf(fixtureB));
        return a != nullptr && b != nullptr && layers.Collides(a->layer, b->layer);
    }

    void BeginContact(b2Contact* contact) override { Record(contact, ContactPhase::Begin); }
    void EndContact(b2Contact* contact) override { Record(contact, ContactPhase::End); }

    // Only stores the event, since Box2D calls this in the middle of a step, when the world is
    // locked against changes. Fixture order is up to Box2D, so the ids are swapped into ascending
    // order; otherwise the begin and end of one pair could sort apart.
    void Record(b2Contact* contact, ContactPhase phase) {
        if (destroying) {
            return;
        }
        ColliderId a = ColliderOf(contact->GetFixtureA());
        ColliderId b = ColliderOf(contact->GetFixtureB());
        if (b < a) {
            std::swap(a, b);
        }
        const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        events.push_back({phase, trigger, a, b, sequence++});
    }

    // Retires handles only; the fixtures themselves go with the Box2D body, which DestroyBody
    // destroys beforehand. The list in the record is left as it is, because the record is removed
    // next.
    void DestroyFixtures(BodyRecord& body) {
        for (ColliderId id : body.colliders) {
            colliders.Remove(id);
        }
    }

    std::span<const ContactReport> Step(float dt) {
        // Cleared before dt is checked, so a refused step also empties the span returned earlier.
        reports.clear();
        if (!(dt > 0.0f) || !std::isfinite(dt)) {
            return {};
        }
        world.Step(dt, kVelocityIterations, kPositionIterations);
        // Box2D's arrival order depends on its internal lists, so sorting by id makes the output
        // order predictable. std::sort is not stable, hence the sequence as last key: a begin
        // numbered 4 stays ahead of the same pair's end numbered 9.
        std::sort(events.begin(), events.end(), [](const Event& l, const Event& r) {
            if (l.a != r.a) {
                return l.a < r.a;
            }
            if (l.b != r.b) {
                return l.b < r.b;
            }
            return l.sequence < r.sequence;
        });
        for (const Event& e : events) {
            const ColliderRecord* a = colliders.Find(e.a);
            const ColliderRecord* b = colliders.Find(e.b);
            // An event can be reported only while both records exist, since the bodies and user
            // values come from them.
            if (a == nullptr || b == nullptr) {
                continue;
            }
            ContactReport report;
            report.phase = e.phase;
            report.isTrigger = e.isTrigger;
            report.colliderA = e.a;
            report.colliderB = e.b;
            report.bodyA = a->body;
            report.bodyB = b->body;
            report.colliderUserA = a->user;
            report.colliderUserB = b->user;
            // Unchecked, because DestroyBody removes a body's colliders along with it: a live
            // collider implies a live body.
            report.bodyUserA = bodies.Find(a->body)->user;
            report.bodyUserB = bodies.Find(b->body)->user;
            reports.push_back(report);
        }
        // Clearing keeps the capacity for later steps, and with no events left the numbering can
        // restart at zero.
        events.clear();
        sequence = 0;
        return reports;
    }
};

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::SetGravity(glm::vec2 gravity) { impl_->world.SetGravity(b2Vec2(gravity.x, gravity.y)); }

glm::vec2 PhysicsWorld2D::Gravity() const {
    const b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld2D::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        Log::Error("physics 2D: layers {} and {} are not both in 0..31", layerA, layerB);
        return;
    }
    impl_->layers.Set(layerA, layerB, collide);
    // Contacts already made are not tested again by themselves. Refilter marks those of each
    // fixture, and the next step asks ShouldCollide once more, ending the ones now refused.
    for (b2Body* body = impl_->world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            fixture->Refilter();
        }
    }
}

bool PhysicsWorld2D::LayersCollide(int layerA, int layerB) const { return impl_->layers.Collides(layerA, layerB); }

BodyId PhysicsWorld2D::CreateBody(const BodyDef2D& def) {
    if (!Finite(def.position) || !std::isfinite(def.angle) || !Finite(def.linearVelocity) ||
        !std::isfinite(def.angularVelocity) || !std::isfinite(def.gravityScale)) {
        Log::Error("physics 2D: body position, angle, velocity or gravity scale is not finite");
        return {};
    }
    // The negated form also catches NaN, which would pass a plain test for less than zero.
    if (!(def.linearDrag >= 0.0f) || !(def.angularDrag >= 0.0f) || !std::isfinite(def.linearDrag) ||
        !std::isfinite(def.angularDrag)) {
        Log::Error("physics 2D: body drag ({}, {}) must be finite and not negative", def.linearDrag, def.angularDrag);
        return {};
    }
    Impl& w = *impl_;
    // An empty record is added first to obtain the id that goes into the Box2D user data; its
    // fields are filled in below. All checks come earlier, so a refused definition leaves no
    // record behind.
    const BodyId id = w.bodies.Add(BodyRecord{});
    b2BodyDef bodyDef;
    bodyDef.type = ToBox2D(def.type);
    bodyDef.position.Set(def.position.x, def.position.y);
    bodyDef.angle = def.angle;
    bodyDef.linearVelocity.Set(def.linearVelocity.x, def.linearVelocity.y);
    bodyDef.angularVelocity = def.angularVelocity;
    bodyDef.linearDamping = def.linearDrag;
    bodyDef.angularDamping = def.angularDrag;
    bodyDef.fixedRotation = def.freezeRotation;
    bodyDef.gravityScale = def.gravityScale;
    bodyDef.userData.pointer = Pack(id.index, id.generation);
    BodyRecord& body = *w.bodies.Find(id);
    body.type = def.type;
    body.user = def.user;
    body.body = w.world.CreateBody(&bodyDef);
    return id;
}

void PhysicsWorld2D::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    BodyRecord* body = w.bodies.Find(id);
    if (body == nullptr) {
        return;
    }
    // Order matters: the flag mutes the end callbacks Box2D sends while destroying the body, then
    // the collider handles are retired through the record, and the record goes last because body
    // points into it.
    w.destroying = true;
    w.world.DestroyBody(body->body);
    w.destroying = false;
    w.DestroyFixtures(*body);
    w.bodies.Remove(id);
}

bool PhysicsWorld2D::IsValid(BodyId body) const { return impl_->bodies.Contains(body); }
bool PhysicsWorld2D::IsValid(ColliderId collider) const { return impl_->colliders.Contains(collider); }

ColliderId PhysicsWorld2D::AddCollider(BodyId bodyId, const ColliderDef2D& def) {
    Impl& w = *impl_;
    BodyRecord* body = w.bodies.Find(bodyId);
    if (body == nullptr) {
        return {};
    }
    if (def.layer < 0 || def.layer >= kLayerCount) {
        Log::Error("physics 2D: collider layer {} is outside 0..31", def.layer);
        return {};
    }
    if (!Finite(def.localPosition) || !std::isfinite(def.localAngle) || !(def.density >= 0.0f) ||
        !std::isfinite(def.density)) {
        Log::Error("physics 2D: collider offset, angle or density {} is not valid", def.density);
        return {};
    }
    // The shapes may live on the stack because CreateFixture clones the one it is given.
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fixtureDef;
    switch (def.shape) {
        case ShapeType2D::Box:
            if (!Positive(def.halfExtents.x) || !Positive(def.halfExtents.y)) {
                Log::Error("physics 2D: box half extents ({}, {}) must be positive", def.halfExtents.x,
                           def.halfExtents.y);
                return {};
            }
            // Box2D also takes half sizes: extents of 0.5 and 1 make a box 1 wide and 2 high.
            // Offset and angle are baked into the vertices.
            box.SetAsBox(def.halfExtents.x, def.halfExtents.y, b2Vec2(def.localPosition.x, def.localPosition.y),
                         def.localAngle);
            fixtureDef.shape = &box;
            break;
        case ShapeType2D::Circle:
            if (!Positive(def.radius)) {
                Log::Error("physics 2D: circle radius {} must be positive", def.radius);
                return {};
            }
            circle.m_radius = def.radius;
            // The offset becomes the circle's centre; localAngle is not used, as turning a circle
            // about its centre changes nothing.
            circle.m_p.Set(def.localPosition.x, def.localPosition.y);
            fixtureDef.shape = &circle;
            break;
        default:
            Log::Error("physics 2D: unknown collider shape {}", static_cast<int>(def.shape));
            return {};
    }
    // Added only after the shape has passed its checks, so the early returns above leave no orphan
    // record. The fixture pointer follows once Box2D has made it.
    const ColliderId id = w.colliders.Add(ColliderRecord{bodyId, nullptr, def.isTrigger, def.layer, def.user});
    fixtureDef.isSensor = def.isTrigger;
    fixtureDef.density = def.density;
    fixtureDef.friction = def.friction;
    fixtureDef.restitution = def.restitution;
    fixtureDef.userData.pointer = Pack(id.index, id.generation);
    // Box2D also updates the body's mass here when the density is above zero.
    w.colliders.Find(id)->fixture = body->body->CreateFixture(&fixtureDef);
    body->colliders.push_back(id);
    return id;
}

void PhysicsWorld2D::RemoveCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.Find(id);
    if (c == nullptr) {
        return;
    }
    BodyRecord& body = *w.bodies.Find(c->body);
    // Muted for the same reason as in DestroyBody. The record is removed last, because c supplies
    // the body and the fixture pointer until then.
    w.destroying = true;
    body.body->DestroyFixture(c->fixture);
    w.destroying = false;
    body.colliders.erase(std::find(body.colliders.begin(), body.colliders.end(), id));
    w.colliders.Remove(id);
}

// A stale id reads as Static, the same as a real static body; IsValid tells them apart.
BodyType PhysicsWorld2D::GetBodyType(BodyId id) const {
    const BodyRecord* body = impl_->bodies.Find(id);
    return body != nullptr ? body->type : BodyType::Static;
}

// Zero for a stale id, which is also the default user value of a record.
std::uint64_t PhysicsWorld2D::BodyUser(BodyId id) const {
    const BodyRecord* body = impl_->bodies.Find(id);
    return body != nullptr ? body->user : 0;
}

std::uint64_t PhysicsWorld2D::ColliderUser(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Find(id);
    return c != nullptr ? c->user : 0;
}

BodyId PhysicsWorld2D::ColliderBody(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.Find(id);
    return c != nullptr ? c->body : BodyId{};
}

void PhysicsWorld2D::SetPosition(BodyId id, glm::vec2 position) {
    BodyRecord* body = impl_->bodies.Find(id);
    if (body != nullptr && Finite(position)) {
        // A teleport that keeps the current angle and sweeps nothing in between. SetTransform does
        // not wake a sleeping body, so without the next line it could hang at the new place.
        body->body->SetTransform(b2Vec2(position.x, position.y), body->body->GetAngle());
        body->body->SetAwake(true);
    }
}

void PhysicsWorld2D::SetAngle(BodyId id, float angle) {
    BodyRecord* body = impl_->bodies.Find(id);
    if (body != nullptr && std::isfinite(angle)) {
        // The counterpart of SetPosition: the position stays and only the angle, in radians, is
        // replaced.
        body->body->SetTransform(body->body->GetPosition(), angle);
        body->body->SetAwake(true);
    }
}

glm::vec2 PhysicsWorld2D::GetPosition(BodyId id) const {
    const BodyRecord* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return glm::vec2(0.0f);
    }
    const b2Vec2 p = body->body->GetPosition();
    return {p.x, p.y};
}

float PhysicsWorld2D::GetAngle(BodyId id) const {
    const BodyRecord* body = impl_->bodies.Find(id);
    return body != nullptr ? body->body->GetAngle() : 0.0f;
}

void PhysicsWorld2D::SetLinearVelocity(BodyId id, glm::vec2 velocity) {
    BodyRecord* body = impl_->bodies.Find(id);
    if (body != nullptr && Finite(velocity)) {
        // No wake call is needed, as Box2D wakes the body itself for a nonzero velocity; on a
        // static body it ignores the call.
        body->body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
}

void PhysicsWorld2D::SetAngularVelocity(BodyId id, float velocity) {
    BodyRecord* body = impl_->bodies.Find(id);
    if (body != nullptr && std::isfinite(velocity)) {
        body->body->SetAngularVelocity(velocity);
    }
}

glm::vec2 PhysicsWorld2D::GetLinearVelocity(BodyId id) const {
    const BodyRecord* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return glm::vec2(0.0f);
    }
    const b2Vec2 v = body->body->GetLinearVelocity();
    return {v.x, v.y};
}

float PhysicsWorld2D::GetAngularVelocity(BodyId id) const {
    const BodyRecord* body = impl_->bodies.Find(id);
    return body != nullptr ? body->body->GetAngularVelocity() : 0.0f;
}

void PhysicsWorld2D::SetColliderLayer(ColliderId id, int layer) {
    ColliderRecord* c = impl_->colliders.Find(id);
    if (c == nullptr) {
        return;
    }
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("physics 2D: collider layer {} is outside 0..31", layer);
        return;
    }
    // The record is what ShouldCollide reads, so it has to hold the new layer before the next step
    // tests the marked contacts again.
    c->layer = layer;
    c->fixture->Refilter();
}

std::span<const ContactReport> PhysicsWorld2D::Step(float dt) { return impl_->Step(dt); }

}  // namespace engine::physics
