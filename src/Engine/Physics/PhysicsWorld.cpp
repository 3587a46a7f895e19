#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Backend/PhysicsBackend.h"
#include "Engine/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Engine::Physics
{

using Detail::ColliderBackend;
using Detail::Pose;
using Detail::RigidbodyBackend;
using Detail::ToBullet;
using Detail::ToGlm;

namespace
{

constexpr int DefaultGroup = btBroadphaseProxy::DefaultFilter;
constexpr int AllGroups = btBroadphaseProxy::AllFilter;
constexpr float MinMass = 0.0001f;
// A little spin damping, so a knocked body does not spin forever.
constexpr float AngularDamping = 0.05f;
// Radius of the stand-in shape of a dynamic body that has no solid collider (it meets nothing).
constexpr float PlaceholderRadius = 0.05f;

struct TriggerPair
{
    std::uint64_t Key; // lower collider id in the high half: sorts and compares pairs across steps
    Collider* First;   // the collider with the lower id; nullptr once either side left the world
    Collider* Second;
};

bool operator<(const TriggerPair& a, const TriggerPair& b)
{
    return a.Key < b.Key;
}

int LayerOf(const Object& object)
{
    const int layer = object.Layer();
    return layer >= 0 && layer < LayerMask::LayerCount ? layer : 0;
}

void CheckLayer(int layer)
{
    if (layer < 0 || layer >= LayerMask::LayerCount)
    {
        throw ArgumentOutOfRangeException("Layer " + std::to_string(layer) + " is outside 0.." +
                                          std::to_string(LayerMask::LayerCount - 1) + ".");
    }
}

// Scenery never meets scenery, the colliders of one rigidbody never meet each other, and
// the layer matrix decides the rest. Both the broadphase and the dispatcher ask this.
bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b,
                const std::array<std::uint32_t, LayerMask::LayerCount>& layers)
{
    if (a.isStaticObject() && b.isStaticObject())
    {
        return false;
    }
    if (a.getUserIndex3() != 0 && a.getUserIndex3() == b.getUserIndex3())
    {
        return false;
    }
    return ((layers[static_cast<std::size_t>(a.getUserIndex2())] >> b.getUserIndex2()) & 1u) != 0;
}

btTransform ColliderTransform(const Pose& pose, const glm::vec3& center)
{
    const glm::vec3 origin = pose.Position + pose.Rotation * (pose.Scale * center);
    return btTransform(ToBullet(pose.Rotation), ToBullet(origin));
}

// Removes a body and adds it back with the same filter, so the broadphase finds its pairs anew.
void Readd(btDiscreteDynamicsWorld& world, btRigidBody& body)
{
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    const int group = proxy != nullptr ? proxy->m_collisionFilterGroup : DefaultGroup;
    const int mask = proxy != nullptr ? proxy->m_collisionFilterMask : AllGroups;
    world.removeRigidBody(&body);
    world.addRigidBody(&body, group, mask);
}

} // namespace

namespace Detail
{
Pose WorldPose(const Transform& transform)
{
    Pose pose{transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale()};
    for (const Transform* parent = transform.Parent(); parent != nullptr; parent = parent->Parent())
    {
        pose.Position =
            parent->LocalPosition() + parent->LocalRotation() * (parent->LocalScale() * pose.Position);
        pose.Rotation = parent->LocalRotation() * pose.Rotation;
        pose.Scale = parent->LocalScale() * pose.Scale;
    }
    return pose;
}
} // namespace Detail

// The collider a contact or a ray hit on `object` belongs to; `child` is the shape child for a
// dynamic rigidbody's shape.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int child)
{
    switch (object.getUserIndex())
    {
    case Detail::ColliderBody:
        return static_cast<Collider*>(object.getUserPointer());
    case Detail::RigidbodyBody:
    {
        const auto& children = static_cast<Rigidbody*>(object.getUserPointer())->_backend->Children;
        if (children.size() == 1)
        {
            return children.front();
        }
        return child >= 0 && static_cast<std::size_t>(child) < children.size()
                   ? children[static_cast<std::size_t>(child)]
                   : nullptr;
    }
    default:
        return nullptr;
    }
}

class PhysicsWorld::PairFilter final : public btOverlapFilterCallback
{
public:
    explicit PairFilter(const PhysicsWorld& world) : _world(world) {}

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
        {
            return false;
        }
        return ShouldPair(*static_cast<const btCollisionObject*>(a->m_clientObject),
                          *static_cast<const btCollisionObject*>(b->m_clientObject), _world._layerCollisions);
    }

private:
    const PhysicsWorld& _world;
};

// Bullet's own dispatcher skips pairs of static and kinematic bodies, which is exactly what
// trigger volumes are (a zone and a cup, two cups). This one tests every pair that moves.
class PhysicsWorld::Dispatcher final : public btCollisionDispatcher
{
public:
    Dispatcher(btCollisionConfiguration& configuration, const PhysicsWorld& world)
        : btCollisionDispatcher(&configuration), _world(world)
    {
    }

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
    {
        // Static bodies read as inactive, kinematic ones never sleep: this skips only sleeping pairs.
        if (!a->isActive() && !b->isActive())
        {
            return false;
        }
        if (!a->checkCollideWith(b) || !b->checkCollideWith(a))
        {
            return false;
        }
        return ShouldPair(*a, *b, _world._layerCollisions);
    }

private:
    const PhysicsWorld& _world;
};

// Writes the hits of one ray into the caller's buffer, nearest first, keeping the nearest
// `capacity` of them; once the buffer is full Bullet skips anything farther. Boxes and
// spheres (every cup and zone) are answered here exactly, in the broadphase visit; other
// shapes go through Bullet's convex cast.
class PhysicsWorld::RayCollector final : public btCollisionWorld::RayResultCallback
{
public:
    RayCollector(const glm::vec3& origin, const glm::vec3& unitDirection, float length, RaycastHit* hits,
                 int capacity, std::int32_t layerMask, bool hitTriggers)
        : _origin(origin), _direction(unitDirection), _length(length), _from(ToBullet(origin)),
          _to(ToBullet(origin + unitDirection * length)), _hits(hits), _capacity(capacity),
          _layerMask(static_cast<std::uint32_t>(layerMask)), _hitTriggers(hitTriggers)
    {
        // Bullet's default sub-simplex cast misses curved surfaces by millimetres; GJK does not.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    const btVector3& From() const { return _from; }
    const btVector3& To() const { return _to; }
    int Count() const { return _count; }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Bullet asks through a const method; answering boxes and spheres here records their hits.
        return const_cast<RayCollector*>(this)->Visit(*proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btCollisionObject& object = *result.m_collisionObject;
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = ColliderOf(object, child);
        if (collider == nullptr || !Accepts(*collider))
        {
            return m_closestHitFraction;
        }
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
        Record(*collider, result.m_hitFraction, normal);
        return m_closestHitFraction;
    }

private:
    bool Visit(const btBroadphaseProxy& proxy)
    {
        if ((proxy.m_collisionFilterGroup & m_collisionFilterMask) == 0)
        {
            return false;
        }
        const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
        if (object.getUserIndex() == Detail::RigidbodyBody)
        {
            // A dynamic body's children may sit on different layers: they are sorted out per hit.
            return true;
        }
        if (object.getUserIndex() != Detail::ColliderBody)
        {
            return false;
        }
        auto& collider = *static_cast<Collider*>(object.getUserPointer());
        if (!Accepts(collider))
        {
            return false;
        }
        const btCollisionShape& shape = *object.getCollisionShape();
        switch (shape.getShapeType())
        {
        case BOX_SHAPE_PROXYTYPE:
            HitBox(collider, object.getWorldTransform(), static_cast<const btBoxShape&>(shape));
            return false;
        case SPHERE_SHAPE_PROXYTYPE:
            HitSphere(collider, object.getWorldTransform().getOrigin(),
                      static_cast<const btSphereShape&>(shape).getRadius());
            return false;
        default:
            return true;
        }
    }

    void HitBox(Collider& collider, const btTransform& transform, const btBoxShape& box)
    {
        // Bullet's slab test, in the box's own frame; its normal points into the box.
        const btTransform toLocal = transform.inverse();
        const btVector3 extent = box.getHalfExtentsWithMargin();
        btScalar fraction = 1.0f;
        btVector3 normal(0.0f, 0.0f, 0.0f);
        if (btRayAabb(toLocal(_from), toLocal(_to), -extent, extent, fraction, normal))
        {
            Record(collider, fraction, transform.getBasis() * -normal);
        }
    }

    void HitSphere(Collider& collider, const btVector3& center, btScalar radius)
    {
        const glm::vec3 toCenter = ToGlm(center) - _origin;
        const float along = glm::dot(toCenter, _direction);
        const float squaredGap = glm::dot(toCenter, toCenter) - radius * radius;
        const float discriminant = along * along - squaredGap;
        if (squaredGap <= 0.0f || along <= 0.0f || discriminant < 0.0f)
        {
            return; // starts inside (no hit, as for every shape), or points away, or misses
        }
        const float distance = along - std::sqrt(discriminant);
        Record(collider, distance / _length, ToBullet(_origin + _direction * distance) - center);
    }

    // A ray that starts inside a shape meets it at fraction 0: we count that as leaving the
    // shape, which is no hit, so a sensor inside its own cup does not see the cup.
    void Record(Collider& collider, btScalar fraction, const btVector3& normal)
    {
        if (!(fraction > 0.0f) || fraction >= m_closestHitFraction)
        {
            return;
        }
        const float distance = fraction * _length;
        RaycastHit hit;
        hit.Point = _origin + _direction * distance;
        hit.Normal = ToGlm(normal.length2() > 0.0f ? normal.normalized() : normal);
        hit.Distance = distance;
        hit.Collider = &collider;
        hit.Rigidbody = collider.AttachedRigidbody();
        hit.ColliderObject = &collider.GetObject();
        hit.BodyObject = hit.Rigidbody != nullptr ? &hit.Rigidbody->GetObject() : hit.ColliderObject;
        Insert(hit);
    }

    bool Accepts(const Collider& collider) const
    {
        return ((_layerMask >> LayerOf(collider.GetObject())) & 1u) != 0 &&
               (_hitTriggers || !collider.IsTrigger());
    }

    void Insert(const RaycastHit& hit)
    {
        int slot = _count;
        while (slot > 0 && _hits[slot - 1].Distance > hit.Distance)
        {
            --slot;
        }
        if (slot >= _capacity)
        {
            return;
        }
        for (int i = std::min(_count, _capacity - 1); i > slot; --i)
        {
            _hits[i] = _hits[i - 1];
        }
        _hits[slot] = hit;
        _count = std::min(_count + 1, _capacity);
        if (_count == _capacity)
        {
            m_closestHitFraction = _hits[_capacity - 1].Distance / _length;
        }
    }

    glm::vec3 _origin;
    glm::vec3 _direction;
    float _length;
    btVector3 _from;
    btVector3 _to;
    RaycastHit* _hits;
    int _capacity;
    std::uint32_t _layerMask;
    bool _hitTriggers;
    int _count = 0;
};

struct PhysicsWorld::Backend
{
    explicit Backend(const PhysicsWorld& owner)
        : Dispatch(Configuration, owner), Filter(owner),
          World(&Dispatch, &Broadphase, &Solver, &Configuration)
    {
        World.getPairCache()->setOverlapFilterCallback(&Filter);
        // Static colliders update their bounds when their transform moves; the rest need no sweep.
        World.setForceUpdateAllAabbs(false);
    }

    btDefaultCollisionConfiguration Configuration;
    Dispatcher Dispatch;
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    PairFilter Filter;
    btDiscreteDynamicsWorld World;

    std::vector<Collider*> Colliders;
    std::vector<Rigidbody*> Rigidbodies;
    // Touching trigger pairs of the last step and of this one, sorted by key.
    std::vector<TriggerPair> Previous;
    std::vector<TriggerPair> Current;
    std::uint32_t NextColliderId = 1;
    std::uint32_t NextRigidbodyId = 1;
    bool Dispatching = false;
    bool PairsDropped = false;
};

PhysicsWorld::PhysicsWorld()
{
    _layerCollisions.fill(~0u);
    _backend = std::make_unique<Backend>(*this);
    _backend->World.setGravity(ToBullet(_gravity));
}

PhysicsWorld::~PhysicsWorld()
{
    // The application destroys every object first, so normally nothing is left. Whatever is
    // (a collider outliving its world) lets go of its Bullet state here and no longer calls back.
    for (Rigidbody* body : _backend->Rigidbodies)
    {
        TearDownRigidbody(*body);
    }
    for (Collider* collider : _backend->Colliders)
    {
        if (collider->_backend->Body)
        {
            _backend->World.removeRigidBody(collider->_backend->Body.get());
        }
        collider->_backend.reset();
        collider->_attachedRigidbody = nullptr;
        collider->_world = nullptr;
    }
    for (Rigidbody* body : _backend->Rigidbodies)
    {
        body->_backend.reset();
        body->_world = nullptr;
    }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    _gravity = gravity;
    _backend->World.setGravity(ToBullet(gravity));
    for (Rigidbody* body : _backend->Rigidbodies)
    {
        ApplyGravity(*body);
    }
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const
{
    CheckLayer(a);
    CheckLayer(b);
    return ShouldMeet(a, b);
}

bool PhysicsWorld::ShouldMeet(int layerA, int layerB) const
{
    return ((_layerCollisions[static_cast<std::size_t>(layerA)] >> layerB) & 1u) != 0;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide)
{
    CheckLayer(a);
    CheckLayer(b);
    if (ShouldMeet(a, b) == collide)
    {
        return;
    }
    auto& rowA = _layerCollisions[static_cast<std::size_t>(a)];
    auto& rowB = _layerCollisions[static_cast<std::size_t>(b)];
    if (collide)
    {
        rowA |= 1u << b;
        rowB |= 1u << a;
    }
    else
    {
        rowA &= ~(1u << b);
        rowB &= ~(1u << a);
    }
    ReaddAll();
}

int PhysicsWorld::ColliderCount() const
{
    return static_cast<int>(_backend->Colliders.size());
}

int PhysicsWorld::RigidbodyCount() const
{
    return static_cast<int>(_backend->Rigidbodies.size());
}

// --- Registration ------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider)
{
    if (collider._world != nullptr)
    {
        return;
    }
    collider._world = this;
    collider._backend = std::make_unique<ColliderBackend>();
    collider._backend->Id = _backend->NextColliderId++;
    collider._backend->Index = _backend->Colliders.size();
    _backend->Colliders.push_back(&collider);
    Attach(collider, FindRigidbodyFor(collider));
}

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    if (collider._world != this)
    {
        return;
    }
    ForgetPairsOf(collider);
    Detach(collider);
    auto& colliders = _backend->Colliders;
    const std::size_t index = collider._backend->Index;
    colliders[index] = colliders.back();
    colliders[index]->_backend->Index = index;
    colliders.pop_back();
    collider._backend.reset();
    collider._world = nullptr;
}

void PhysicsWorld::RebuildCollider(Collider& collider)
{
    if (collider._world != this)
    {
        return;
    }
    if (Rigidbody* body = collider._attachedRigidbody)
    {
        RebuildRigidbody(*body);
        return;
    }
    Detach(collider);
    Attach(collider, nullptr);
}

void PhysicsWorld::AddRigidbody(Rigidbody& body)
{
    if (body._world != nullptr)
    {
        return;
    }
    body._world = this;
    body._backend = std::make_unique<RigidbodyBackend>();
    body._backend->Id = _backend->NextRigidbodyId++;
    body._backend->Index = _backend->Rigidbodies.size();
    _backend->Rigidbodies.push_back(&body);
    // Colliders on this object and below now move with it, unless a nearer rigidbody holds them.
    for (Collider* collider : body.GetObject().GetComponentsInChildren<Collider>())
    {
        if (collider->_world != this || FindRigidbodyFor(*collider) != &body)
        {
            continue;
        }
        Detach(*collider);
        collider->_attachedRigidbody = &body;
        body._backend->Colliders.push_back(collider);
    }
    BuildRigidbody(body);
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& body)
{
    if (body._world != this)
    {
        return;
    }
    TearDownRigidbody(body);
    std::vector<Collider*> colliders = std::move(body._backend->Colliders);
    auto& bodies = _backend->Rigidbodies;
    const std::size_t index = body._backend->Index;
    bodies[index] = bodies.back();
    bodies[index]->_backend->Index = index;
    bodies.pop_back();
    body._world = nullptr;
    body._backend.reset();
    // Its colliders fall back to a rigidbody further up, or become static.
    for (Collider* collider : colliders)
    {
        collider->_attachedRigidbody = nullptr;
        Attach(*collider, FindRigidbodyFor(*collider));
    }
}

void PhysicsWorld::RebuildRigidbody(Rigidbody& body)
{
    if (body._world != this)
    {
        return;
    }
    TearDownRigidbody(body);
    BuildRigidbody(body);
}

void PhysicsWorld::ApplyGravity(Rigidbody& body)
{
    if (!body._backend || !body._backend->Body)
    {
        return;
    }
    btRigidBody& simulated = *body._backend->Body;
    simulated.setGravity(body._useGravity ? ToBullet(_gravity) : btVector3(0.0f, 0.0f, 0.0f));
    simulated.activate(true);
}

Rigidbody* PhysicsWorld::FindRigidbodyFor(const Collider& collider) const
{
    for (const Object* object = &collider.GetObject(); object != nullptr; object = object->ParentObject())
    {
        for (const auto& component : object->Components())
        {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->_world == this)
            {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Attach(Collider& collider, Rigidbody* body)
{
    collider._attachedRigidbody = body;
    if (body == nullptr)
    {
        BuildColliderBody(collider, false);
        return;
    }
    body->_backend->Colliders.push_back(&collider);
    RebuildRigidbody(*body);
}

void PhysicsWorld::Detach(Collider& collider)
{
    ColliderBackend& state = *collider._backend;
    if (Rigidbody* body = collider._attachedRigidbody)
    {
        auto& colliders = body->_backend->Colliders;
        colliders.erase(std::remove(colliders.begin(), colliders.end(), &collider), colliders.end());
        collider._attachedRigidbody = nullptr;
        // The body's shape may hold this collider's shape: rebuild it first, then let go of ours.
        TearDownRigidbody(*body);
        if (state.Body)
        {
            _backend->World.removeRigidBody(state.Body.get());
        }
        state.Body.reset();
        state.Shape.reset();
        BuildRigidbody(*body);
        return;
    }
    if (state.Body)
    {
        _backend->World.removeRigidBody(state.Body.get());
    }
    state.Body.reset();
    state.Shape.reset();
}

// --- Bullet bodies -------------------------------------------------------------------------------

void PhysicsWorld::BuildColliderBody(Collider& collider, bool kinematic)
{
    ColliderBackend& state = *collider._backend;
    const Pose pose = Detail::WorldPose(collider.GetTransform());
    state.Shape = collider.CreateShape(pose.Scale);
    state.ShapeScale = pose.Scale;
    state.ChildIndex = -1;

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, state.Shape.get());
    state.Body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *state.Body;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider._isTrigger)
    {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    body.setCollisionFlags(flags);
    const btTransform transform = ColliderTransform(pose, collider._center);
    body.setWorldTransform(transform);
    body.setInterpolationWorldTransform(transform);
    body.setUserIndex(Detail::ColliderBody);
    body.setUserPointer(&collider);
    body.setUserIndex2(LayerOf(collider.GetObject()));
    body.setUserIndex3(collider._attachedRigidbody != nullptr
                           ? static_cast<int>(collider._attachedRigidbody->_backend->Id)
                           : 0);
    _backend->World.addRigidBody(&body, DefaultGroup, AllGroups);
    if (kinematic)
    {
        // Kinematic bodies must stay awake, or sleeping pairs of them drop out of the narrow phase.
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
}

void PhysicsWorld::BuildRigidbody(Rigidbody& body)
{
    RigidbodyBackend& state = *body._backend;
    state.Children.clear();
    if (body._isKinematic)
    {
        for (Collider* collider : state.Colliders)
        {
            BuildColliderBody(*collider, true);
        }
        return;
    }

    // Dynamic: solid colliders become the body's shape; triggers ride along as kinematic objects.
    const Pose bodyPose = Detail::WorldPose(body.GetTransform());
    const glm::quat toBody = glm::inverse(bodyPose.Rotation);
    std::vector<btTransform> childTransforms;
    for (Collider* collider : state.Colliders)
    {
        if (collider->_isTrigger)
        {
            BuildColliderBody(*collider, true);
            continue;
        }
        ColliderBackend& child = *collider->_backend;
        const Pose pose = Detail::WorldPose(collider->GetTransform());
        child.Shape = collider->CreateShape(pose.Scale);
        child.ShapeScale = pose.Scale;
        child.Body.reset();
        child.ChildIndex = static_cast<int>(state.Children.size());
        state.Children.push_back(collider);
        const btTransform world = ColliderTransform(pose, collider->_center);
        const glm::vec3 offset = toBody * (ToGlm(world.getOrigin()) - bodyPose.Position);
        childTransforms.emplace_back(ToBullet(toBody * pose.Rotation), ToBullet(offset));
    }

    btCollisionShape* shape = nullptr;
    if (state.Children.empty())
    {
        state.Placeholder = std::make_unique<btSphereShape>(PlaceholderRadius);
        shape = state.Placeholder.get();
    }
    else if (state.Children.size() == 1 && childTransforms.front().getOrigin().fuzzyZero() &&
             std::abs(std::abs(childTransforms.front().getRotation().w()) - 1.0f) < 1e-6f)
    {
        // The common case (a cup): one collider on the body's own object, used as it is.
        shape = state.Children.front()->_backend->Shape.get();
    }
    else
    {
        // No AABB tree: bodies have a few children, and the tree's ray test allocates.
        state.Compound = std::make_unique<btCompoundShape>(false, static_cast<int>(state.Children.size()));
        for (std::size_t i = 0; i < state.Children.size(); ++i)
        {
            state.Compound->addChildShape(childTransforms[i], state.Children[i]->_backend->Shape.get());
        }
        shape = state.Compound.get();
    }

    const float mass = std::max(body._mass, MinMass);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_angularDamping = AngularDamping;
    state.Body = std::make_unique<btRigidBody>(info);
    btRigidBody& simulated = *state.Body;
    const btTransform transform(ToBullet(bodyPose.Rotation), ToBullet(bodyPose.Position));
    simulated.setWorldTransform(transform);
    simulated.setInterpolationWorldTransform(transform);
    simulated.setUserIndex(Detail::RigidbodyBody);
    simulated.setUserPointer(&body);
    simulated.setUserIndex2(LayerOf(body.GetObject()));
    simulated.setUserIndex3(static_cast<int>(state.Id));
    simulated.setFlags(simulated.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const bool meetsAnything = !state.Children.empty();
    _backend->World.addRigidBody(&simulated, meetsAnything ? DefaultGroup : 0, meetsAnything ? AllGroups : 0);
    simulated.setLinearVelocity(ToBullet(body._velocity));
    simulated.setAngularVelocity(ToBullet(body._angularVelocity));
    ApplyGravity(body);
    state.WrittenPosition = bodyPose.Position;
    state.WrittenRotation = bodyPose.Rotation;
}

void PhysicsWorld::TearDownRigidbody(Rigidbody& body)
{
    RigidbodyBackend& state = *body._backend;
    if (state.Body)
    {
        body._velocity = ToGlm(state.Body->getLinearVelocity());
        body._angularVelocity = ToGlm(state.Body->getAngularVelocity());
        _backend->World.removeRigidBody(state.Body.get());
        state.Body.reset();
    }
    state.Compound.reset();
    state.Placeholder.reset();
    for (Collider* collider : state.Colliders)
    {
        ColliderBackend& child = *collider->_backend;
        if (child.Body)
        {
            _backend->World.removeRigidBody(child.Body.get());
        }
        child.Body.reset();
        child.Shape.reset();
        child.ChildIndex = -1;
    }
    state.Children.clear();
}

void PhysicsWorld::ReaddAll()
{
    btDiscreteDynamicsWorld& world = _backend->World;
    std::vector<btRigidBody*> bodies;
    for (Collider* collider : _backend->Colliders)
    {
        if (collider->_backend->Body)
        {
            bodies.push_back(collider->_backend->Body.get());
        }
    }
    for (Rigidbody* body : _backend->Rigidbodies)
    {
        if (body->_backend->Body)
        {
            bodies.push_back(body->_backend->Body.get());
        }
    }
    for (btRigidBody* body : bodies)
    {
        Readd(world, *body);
    }
}

// --- The fixed step ------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt)
{
    SyncTransforms();
    if (dt > 0.0f)
    {
        ClearTriggerManifolds();
        // One step of exactly dt: the application already runs a fixed-step accumulator.
        _backend->World.stepSimulation(dt, 0);
    }
    WriteBackDynamicBodies();
    DispatchTriggers();
}

void PhysicsWorld::SyncTransforms()
{
    SyncDynamicBodies();
    SyncColliders();
}

void PhysicsWorld::SyncColliders()
{
    btDiscreteDynamicsWorld& world = _backend->World;
    // Index loop: a rebuild below never adds or removes colliders, but keep it robust.
    for (std::size_t i = 0; i < _backend->Colliders.size(); ++i)
    {
        Collider& collider = *_backend->Colliders[i];
        ColliderBackend& state = *collider._backend;
        if (!state.Body)
        {
            continue; // part of a dynamic body's shape: the body moves it
        }
        const Pose pose = Detail::WorldPose(collider.GetTransform());
        if (pose.Scale != state.ShapeScale)
        {
            RebuildCollider(collider);
            continue;
        }
        btRigidBody& body = *state.Body;
        const btTransform transform = ColliderTransform(pose, collider._center);
        const int layer = LayerOf(collider.GetObject());
        if (layer != body.getUserIndex2())
        {
            body.setUserIndex2(layer);
            body.setWorldTransform(transform);
            Readd(world, body);
            continue;
        }
        if (!(transform == body.getWorldTransform()))
        {
            body.setWorldTransform(transform);
            if (body.isStaticObject())
            {
                // Kinematic bodies are awake and get new bounds in the step; static ones do not.
                world.updateSingleAabb(&body);
            }
        }
    }
}

void PhysicsWorld::SyncDynamicBodies()
{
    for (Rigidbody* body : _backend->Rigidbodies)
    {
        RigidbodyBackend& state = *body->_backend;
        if (!state.Body)
        {
            continue;
        }
        btRigidBody& simulated = *state.Body;
        const int layer = LayerOf(body->GetObject());
        if (layer != simulated.getUserIndex2())
        {
            simulated.setUserIndex2(layer);
            Readd(_backend->World, simulated);
        }
        // Someone moved the transform since we wrote it: the body jumps there.
        const Pose pose = Detail::WorldPose(body->GetTransform());
        if (pose.Position != state.WrittenPosition || pose.Rotation != state.WrittenRotation)
        {
            const btTransform transform(ToBullet(pose.Rotation), ToBullet(pose.Position));
            simulated.setWorldTransform(transform);
            simulated.setInterpolationWorldTransform(transform);
            simulated.activate(true);
            state.WrittenPosition = pose.Position;
            state.WrittenRotation = pose.Rotation;
        }
    }
}

void PhysicsWorld::WriteBackDynamicBodies()
{
    for (Rigidbody* body : _backend->Rigidbodies)
    {
        RigidbodyBackend& state = *body->_backend;
        if (!state.Body || !state.Body->isActive())
        {
            continue;
        }
        const btTransform& transform = state.Body->getWorldTransform();
        Transform& target = body->GetTransform();
        target.SetPosition(ToGlm(transform.getOrigin()));
        target.SetRotation(ToGlm(transform.getRotation()));
        // Remember the pose as the transform reports it, so rounding is not taken for a teleport.
        const Pose written = Detail::WorldPose(target);
        state.WrittenPosition = written.Position;
        state.WrittenRotation = written.Rotation;
    }
}

// --- Triggers ------------------------------------------------------------------------------------

void PhysicsWorld::ClearTriggerManifolds()
{
    // Bullet keeps contact points across steps and only refreshes their depth along the old
    // normal, so a box sliding out of a trigger keeps a stale "touching" point until the
    // bounds part. Triggers push nothing, so their points can start afresh every step. Pairs
    // of sleeping bodies are not tested again, and keep theirs.
    btCollisionDispatcher& dispatcher = _backend->Dispatch;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject& a = *manifold.getBody0();
        const btCollisionObject& b = *manifold.getBody1();
        if (((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) !=
                0 &&
            (a.isActive() || b.isActive()))
        {
            manifold.clearManifold();
        }
    }
}

void PhysicsWorld::CollectTouchingPairs()
{
    auto& pairs = _backend->Current;
    pairs.clear();
    btCollisionDispatcher& dispatcher = _backend->Dispatch;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject& a = *manifold.getBody0();
        const btCollisionObject& b = *manifold.getBody1();
        // Only trigger colliders carry no-contact-response.
        if (((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) ==
            0)
        {
            continue;
        }
        for (int p = 0; p < manifold.getNumContacts(); ++p)
        {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // Manifolds keep points a little apart too; a trigger counts only real overlap.
            if (point.getDistance() > 0.0f)
            {
                continue;
            }
            Collider* first = ColliderOf(a, point.m_index0);
            Collider* second = ColliderOf(b, point.m_index1);
            if (first != nullptr && second != nullptr && first != second)
            {
                if (first->_backend->Id > second->_backend->Id)
                {
                    std::swap(first, second);
                }
                const std::uint64_t key =
                    (static_cast<std::uint64_t>(first->_backend->Id) << 32) | second->_backend->Id;
                pairs.push_back({key, first, second});
            }
            break;
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const TriggerPair& x, const TriggerPair& y) { return x.Key == y.Key; }),
                pairs.end());
}

void PhysicsWorld::DispatchTriggers()
{
    CollectTouchingPairs();
    auto& previous = _backend->Previous;
    auto& current = _backend->Current;
    _backend->Dispatching = true;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < current.size(); ++i)
    {
        const std::uint64_t key = current[i].Key;
        while (seen < previous.size() && previous[seen].Key < key)
        {
            ++seen;
        }
        // Enter in the first step of a contact, stay from the next one on.
        const bool stay = seen < previous.size() && previous[seen].Key == key;
        NotifyPair(i, stay);
    }
    _backend->Dispatching = false;
    if (_backend->PairsDropped)
    {
        current.erase(std::remove_if(current.begin(), current.end(),
                                     [](const TriggerPair& pair) { return pair.First == nullptr; }),
                      current.end());
        _backend->PairsDropped = false;
    }
    previous.swap(current);
    current.clear();
}

bool PhysicsWorld::PairAlive(std::size_t pairIndex) const
{
    return _backend->Current[pairIndex].First != nullptr;
}

bool PhysicsWorld::NotifyPair(std::size_t pairIndex, bool stay)
{
    if (!PairAlive(pairIndex))
    {
        return false;
    }
    const TriggerPair pair = _backend->Current[pairIndex];
    Notify(*pair.First, *pair.Second, stay, pairIndex);
    if (!PairAlive(pairIndex))
    {
        return false;
    }
    Notify(*pair.Second, *pair.First, stay, pairIndex);
    return PairAlive(pairIndex);
}

void PhysicsWorld::Notify(Collider& self, Collider& other, bool stay, std::size_t pairIndex)
{
    // A callback may switch colliders off (the pair then drops out) or destroy objects (deferred to
    // the end of the frame): re-check before every call.
    auto notifyObject = [&](Object& object)
    {
        if (object.IsDestroying() || !object.ActiveInHierarchy())
        {
            return;
        }
        const auto& components = object.Components();
        for (std::size_t i = 0; i < components.size() && PairAlive(pairIndex); ++i)
        {
            Component& component = *components[i];
            if (component.IsDestroying() || !component.IsActiveAndEnabled())
            {
                continue;
            }
            try
            {
                if (stay)
                {
                    component.OnTriggerStay(other);
                }
                else
                {
                    component.OnTriggerEnter(other);
                }
            }
            catch (...)
            {
                Log::CurrentException();
            }
        }
    };
    Object& own = self.GetObject();
    notifyObject(own);
    if (!PairAlive(pairIndex))
    {
        return;
    }
    if (Rigidbody* body = self.AttachedRigidbody(); body != nullptr && &body->GetObject() != &own)
    {
        notifyObject(body->GetObject());
    }
}

void PhysicsWorld::ForgetPairsOf(const Collider& collider)
{
    auto involves = [&](const TriggerPair& pair)
    { return pair.First == &collider || pair.Second == &collider; };
    if (_backend->Dispatching)
    {
        // Mid-dispatch the list is being walked: mark the pairs, drop them afterwards.
        for (TriggerPair& pair : _backend->Current)
        {
            if (involves(pair))
            {
                pair.First = nullptr;
                pair.Second = nullptr;
                _backend->PairsDropped = true;
            }
        }
        return;
    }
    auto& previous = _backend->Previous;
    previous.erase(std::remove_if(previous.begin(), previous.end(), involves), previous.end());
}

// --- Queries -------------------------------------------------------------------------------------

int PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          RaycastHit* hits, int capacity, std::int32_t layerMask,
                          QueryTriggerInteraction triggers)
{
    const float length = glm::length(direction);
    if (hits == nullptr || capacity <= 0 || !(length > 1e-6f) || !(maxDistance > 0.0f))
    {
        return 0;
    }
    const float distance = std::min(maxDistance, MaxRayDistance);
    const glm::vec3 unit = direction / length;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
    RayCollector collector(origin, unit, distance, hits, capacity, layerMask, hitTriggers);
    _backend->World.rayTest(collector.From(), collector.To(), collector);
    return collector.Count();
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, std::int32_t layerMask, QueryTriggerInteraction triggers)
{
    return Raycast(origin, direction, maxDistance, &hit, 1, layerMask, triggers) > 0;
}

} // namespace Engine::Physics
