#include "Engine/Physics/Backend/BulletWorld.h"

#include "Engine/Core/Object.h"
#include "Engine/Physics/Backend/BulletMath.h"
#include "Engine/Physics/Backend/BulletShapes.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace Engine::Physics::Detail
{

namespace
{

constexpr int DefaultGroup = btBroadphaseProxy::DefaultFilter;
constexpr int AllGroups = btBroadphaseProxy::AllFilter;
constexpr float MinMass = 0.0001f;
// A little spin damping, so a knocked body does not spin forever.
constexpr float AngularDamping = 0.05f;
// How far ahead a moving body's broadphase bounds reach, in halves of its size.
constexpr float BoundsLookAhead = 2.0f;
// Radius of the stand-in shape of a dynamic body that has no solid collider (it meets nothing).
constexpr float PlaceholderRadius = 0.05f;

int LayerOf(const Object& object)
{
    const int layer = object.Layer();
    return layer >= 0 && layer < LayerMask::LayerCount ? layer : 0;
}

bool IsTriggerObject(const btCollisionObject& object)
{
    // Only trigger colliders carry no-contact-response.
    return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

btTransform ColliderTransform(const Pose& pose, const glm::vec3& center)
{
    const glm::vec3 origin = pose.Position + pose.Rotation * (pose.Scale * center);
    return btTransform(ToBullet(pose.Rotation), ToBullet(origin));
}

std::uint32_t LayerBits(const btCollisionObject& object)
{
    return object.getUserIndex() == RigidbodyBody ? ~0u : 1u << object.getUserIndex2();
}

// Removes a body and adds it back with the same filter, so the broadphase finds its pairs anew.
void Readd(BulletWorld::Impl& impl, btRigidBody& body)
{
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    const int group = proxy != nullptr ? proxy->m_collisionFilterGroup : DefaultGroup;
    const int mask = proxy != nullptr ? proxy->m_collisionFilterMask : AllGroups;
    impl.World.removeRigidBody(&body);
    impl.World.addRigidBody(&body, group, mask);
    impl.MarkMoving(body);
}

} // namespace

void BulletWorld::Impl::MarkMoving(const btCollisionObject& object)
{
    TreeLayers[0] |= LayerBits(object);
}

void BulletWorld::Impl::RecountTreeLayers(const std::vector<Collider*>& colliders,
                                          const std::vector<Rigidbody*>& rigidbodies)
{
    std::uint32_t layers[2] = {0u, 0u};
    auto count = [&](const btCollisionObject& object)
    {
        const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
        if (proxy != nullptr)
        {
            layers[proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0] |= LayerBits(object);
        }
    };
    for (const Collider* collider : colliders)
    {
        if (collider->_backend->Body)
        {
            count(*collider->_backend->Body);
        }
    }
    if (DynamicBodies > 0)
    {
        for (const Rigidbody* body : rigidbodies)
        {
            if (body->_backend->Body)
            {
                count(*body->_backend->Body);
            }
        }
    }
    TreeLayers[0] = layers[0];
    TreeLayers[1] = layers[1];
}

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

ColliderBackend::ColliderBackend() = default;
ColliderBackend::~ColliderBackend() = default;
RigidbodyBackend::RigidbodyBackend() = default;
RigidbodyBackend::~RigidbodyBackend() = default;

Collider* BulletWorld::ColliderOf(const btCollisionObject& object, int child)
{
    switch (object.getUserIndex())
    {
    case ColliderBody:
        return static_cast<Collider*>(object.getUserPointer());
    case RigidbodyBody:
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

bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b, const LayerMatrix& layers)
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

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const
{
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
    {
        return false;
    }
    return ShouldPair(*static_cast<const btCollisionObject*>(a->m_clientObject),
                      *static_cast<const btCollisionObject*>(b->m_clientObject), _layers);
}

bool TriggerAwareDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b)
{
    // Static bodies read as inactive, kinematic ones never sleep: this skips only sleeping pairs.
    if (!a->isActive() && !b->isActive())
    {
        return false;
    }
    if (IsTriggerObject(*a) || IsTriggerObject(*b))
    {
        // The broadphase keeps pairs while their padded bounds overlap. A trigger pair whose real
        // bounds have parted cannot touch, and its points are cleared every step anyway, so the
        // shape test is skipped. (Solid pairs go on: their manifolds must let go of old points.)
        const btBroadphaseProxy& pa = *a->getBroadphaseHandle();
        const btBroadphaseProxy& pb = *b->getBroadphaseHandle();
        if (!TestAabbAgainstAabb2(pa.m_aabbMin, pa.m_aabbMax, pb.m_aabbMin, pb.m_aabbMax))
        {
            return false;
        }
    }
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a))
    {
        return false;
    }
    return ShouldPair(*a, *b, _layers);
}

BulletWorld::Impl::Impl(const LayerMatrix& layers)
    : Dispatch(Configuration, layers), Filter(layers), World(&Dispatch, &Broadphase, &Solver, &Configuration)
{
    World.getPairCache()->setOverlapFilterCallback(&Filter);
    // Bodies refresh their bounds when they move (SyncTransforms); Bullet need not sweep them all.
    World.setForceUpdateAllAabbs(false);
    // A moved body's bounds in the tree reach its whole size ahead in the direction it moves,
    // so a cup sliding along its lane is re-filed (and its pairs searched) every few steps
    // rather than every step.
    Broadphase.setVelocityPrediction(BoundsLookAhead);
}

BulletWorld::BulletWorld(const LayerMatrix& layers, const std::vector<Collider*>& colliders,
                         const std::vector<Rigidbody*>& rigidbodies)
    : _impl(std::make_unique<Impl>(layers)), _colliders(colliders), _rigidbodies(rigidbodies)
{
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::SetGravity(const glm::vec3& gravity)
{
    _gravity = gravity;
    _impl->World.setGravity(ToBullet(gravity));
    for (Rigidbody* body : _rigidbodies)
    {
        ApplyGravity(*body);
    }
}

void BulletWorld::ApplyGravity(Rigidbody& body)
{
    if (!body._backend || !body._backend->Body)
    {
        return;
    }
    btRigidBody& simulated = *body._backend->Body;
    simulated.setGravity(body._useGravity ? ToBullet(_gravity) : btVector3(0.0f, 0.0f, 0.0f));
    simulated.activate(true);
}

// --- Bodies --------------------------------------------------------------------------------------

void BulletWorld::BuildColliderBody(Collider& collider, bool kinematic)
{
    ColliderBackend& state = *collider._backend;
    const Pose pose = WorldPose(collider.GetTransform());
    state.Shape = CreateBulletShape(collider.DescribeShape(pose.Scale));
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
    state.SyncedPose = pose;
    body.setWorldTransform(transform);
    body.setInterpolationWorldTransform(transform);
    body.setUserIndex(ColliderBody);
    body.setUserPointer(&collider);
    body.setUserIndex2(LayerOf(collider.GetObject()));
    body.setUserIndex3(collider._attachedRigidbody != nullptr
                           ? static_cast<int>(collider._attachedRigidbody->_backend->Id)
                           : 0);
    _impl->World.addRigidBody(&body, DefaultGroup, AllGroups);
    _impl->MarkMoving(body);
    if (kinematic)
    {
        // Kinematic bodies must stay awake, or sleeping pairs of them drop out of the narrow phase.
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
}

void BulletWorld::DropColliderBody(Collider& collider)
{
    ColliderBackend& state = *collider._backend;
    if (state.Body)
    {
        _impl->World.removeRigidBody(state.Body.get());
    }
    state.Body.reset();
    state.Shape.reset();
    state.ChildIndex = -1;
}

void BulletWorld::BuildRigidbody(Rigidbody& body)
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
    const Pose bodyPose = WorldPose(body.GetTransform());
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
        const Pose pose = WorldPose(collider->GetTransform());
        child.Shape = CreateBulletShape(collider->DescribeShape(pose.Scale));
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
    ++_impl->DynamicBodies;
    btRigidBody& simulated = *state.Body;
    const btTransform transform(ToBullet(bodyPose.Rotation), ToBullet(bodyPose.Position));
    simulated.setWorldTransform(transform);
    simulated.setInterpolationWorldTransform(transform);
    simulated.setUserIndex(RigidbodyBody);
    simulated.setUserPointer(&body);
    simulated.setUserIndex2(LayerOf(body.GetObject()));
    simulated.setUserIndex3(static_cast<int>(state.Id));
    simulated.setFlags(simulated.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const bool meetsAnything = !state.Children.empty();
    _impl->World.addRigidBody(&simulated, meetsAnything ? DefaultGroup : 0, meetsAnything ? AllGroups : 0);
    _impl->MarkMoving(simulated);
    simulated.setLinearVelocity(ToBullet(body._velocity));
    simulated.setAngularVelocity(ToBullet(body._angularVelocity));
    ApplyGravity(body);
    state.WrittenPosition = bodyPose.Position;
    state.WrittenRotation = bodyPose.Rotation;
}

void BulletWorld::TearDownRigidbody(Rigidbody& body)
{
    RigidbodyBackend& state = *body._backend;
    if (state.Body)
    {
        body._velocity = ToGlm(state.Body->getLinearVelocity());
        body._angularVelocity = ToGlm(state.Body->getAngularVelocity());
        _impl->World.removeRigidBody(state.Body.get());
        state.Body.reset();
        --_impl->DynamicBodies;
    }
    state.Compound.reset();
    state.Placeholder.reset();
    for (Collider* collider : state.Colliders)
    {
        DropColliderBody(*collider);
    }
    state.Children.clear();
}

void BulletWorld::ReaddAll()
{
    std::vector<btRigidBody*> bodies;
    for (Collider* collider : _colliders)
    {
        if (collider->_backend->Body)
        {
            bodies.push_back(collider->_backend->Body.get());
        }
    }
    for (Rigidbody* body : _rigidbodies)
    {
        if (body->_backend->Body)
        {
            bodies.push_back(body->_backend->Body.get());
        }
    }
    for (btRigidBody* body : bodies)
    {
        Readd(*_impl, *body);
    }
}

// --- Sync and step -------------------------------------------------------------------------------

void BulletWorld::SyncTransforms()
{
    SyncDynamicBodies();
    SyncColliders();
}

void BulletWorld::SyncColliders()
{
    btDiscreteDynamicsWorld& world = _impl->World;
    // Without dynamic bodies a kinematic body's velocity pushes nothing: keep its previous pose
    // current, so Bullet never derives a velocity from a stale one when a dynamic body comes.
    const bool trackVelocity = _impl->DynamicBodies > 0;
    // Index loop: a rebuild below never adds or removes colliders, but keep it robust.
    for (std::size_t i = 0; i < _colliders.size(); ++i)
    {
        Collider& collider = *_colliders[i];
        ColliderBackend& state = *collider._backend;
        if (!state.Body)
        {
            continue; // part of a dynamic body's shape: the body moves it
        }
        const Pose pose = WorldPose(collider.GetTransform());
        btRigidBody& body = *state.Body;
        const int layer = LayerOf(collider.GetObject());
        if (pose == state.SyncedPose && layer == body.getUserIndex2())
        {
            continue; // unchanged since the last sync: most of the scenery, every step
        }
        if (pose.Scale != state.ShapeScale)
        {
            // A new shape for the new scale: the world rebuilds the collider's bodies.
            collider._world->RebuildCollider(collider);
            continue;
        }
        const btTransform transform = ColliderTransform(pose, collider._center);
        state.SyncedPose = pose;
        if (layer != body.getUserIndex2())
        {
            body.setUserIndex2(layer);
            body.setWorldTransform(transform);
            Readd(*_impl, body);
            continue;
        }
        if (!(transform == body.getWorldTransform()))
        {
            body.setWorldTransform(transform);
            if (!trackVelocity)
            {
                body.setInterpolationWorldTransform(transform);
            }
            // Only what moved gets new bounds; the step does not sweep every body.
            world.updateSingleAabb(&body);
            _impl->MarkMoving(body);
        }
    }
}

void BulletWorld::SyncDynamicBodies()
{
    if (_impl->DynamicBodies == 0)
    {
        return;
    }
    for (Rigidbody* body : _rigidbodies)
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
            Readd(*_impl, simulated);
        }
        // Someone moved the transform since we wrote it: the body jumps there.
        const Pose pose = WorldPose(body->GetTransform());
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

void BulletWorld::Step(float dt)
{
    ClearTriggerManifolds();
    btDiscreteDynamicsWorld& world = _impl->World;
    if (_impl->DynamicBodies > 0)
    {
        // One step of exactly dt: the application already runs a fixed-step accumulator.
        world.stepSimulation(dt, 0);
        _impl->RecountTreeLayers(_colliders, _rigidbodies);
        return;
    }
    // Nothing to simulate (every body static or kinematic, as on a counter of cups): only
    // collision detection, on bounds SyncTransforms already refreshed for what moved.
    btDispatcherInfo& info = world.getDispatchInfo();
    info.m_timeStep = dt;
    info.m_stepCount = 0;
    world.computeOverlappingPairs();
    _impl->Dispatch.dispatchAllCollisionPairs(world.getBroadphase()->getOverlappingPairCache(), info,
                                              &_impl->Dispatch);
    _impl->RecountTreeLayers(_colliders, _rigidbodies);
}

void BulletWorld::WriteBackDynamicBodies()
{
    if (_impl->DynamicBodies == 0)
    {
        return;
    }
    for (Rigidbody* body : _rigidbodies)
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
        const Pose written = WorldPose(target);
        state.WrittenPosition = written.Position;
        state.WrittenRotation = written.Rotation;
    }
}

// --- Trigger contacts ----------------------------------------------------------------------------

void BulletWorld::ClearTriggerManifolds()
{
    // Bullet keeps contact points across steps and only refreshes their depth along the old
    // normal, so a box sliding out of a trigger keeps a stale "touching" point until the
    // bounds part. Triggers push nothing, so their points can start afresh every step. Pairs
    // of sleeping bodies are not tested again, and keep theirs.
    btCollisionDispatcher& dispatcher = _impl->Dispatch;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject& a = *manifold.getBody0();
        const btCollisionObject& b = *manifold.getBody1();
        if ((IsTriggerObject(a) || IsTriggerObject(b)) && (a.isActive() || b.isActive()))
        {
            manifold.clearManifold();
        }
    }
}

void BulletWorld::CollectTouchingPairs(std::vector<std::pair<Collider*, Collider*>>& pairs)
{
    btCollisionDispatcher& dispatcher = _impl->Dispatch;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject& a = *manifold.getBody0();
        const btCollisionObject& b = *manifold.getBody1();
        if (!IsTriggerObject(a) && !IsTriggerObject(b))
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
                pairs.emplace_back(first, second);
            }
            break;
        }
    }
}

// --- Rigidbody accessors -------------------------------------------------------------------------

bool IsSimulated(const RigidbodyBackend* state)
{
    return state != nullptr && state->Body != nullptr;
}

glm::vec3 LinearVelocity(const RigidbodyBackend& state)
{
    return ToGlm(state.Body->getLinearVelocity());
}

glm::vec3 AngularVelocity(const RigidbodyBackend& state)
{
    return ToGlm(state.Body->getAngularVelocity());
}

void SetLinearVelocity(RigidbodyBackend& state, const glm::vec3& velocity)
{
    state.Body->setLinearVelocity(ToBullet(velocity));
    state.Body->activate(true);
}

void SetAngularVelocity(RigidbodyBackend& state, const glm::vec3& velocity)
{
    state.Body->setAngularVelocity(ToBullet(velocity));
    state.Body->activate(true);
}

void ApplyImpulse(RigidbodyBackend& state, const glm::vec3& impulse, const glm::vec3& worldPoint)
{
    btRigidBody& body = *state.Body;
    body.applyImpulse(ToBullet(impulse), ToBullet(worldPoint) - body.getCenterOfMassPosition());
    body.activate(true);
}

void ApplyCentralImpulse(RigidbodyBackend& state, const glm::vec3& impulse)
{
    state.Body->applyCentralImpulse(ToBullet(impulse));
    state.Body->activate(true);
}

} // namespace Engine::Physics::Detail
