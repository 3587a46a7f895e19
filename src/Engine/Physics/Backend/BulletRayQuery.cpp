// Ray queries on the Bullet world: we walk the broadphase's trees (skipping a tree with
// nothing on the ray's layers), filter each leaf the ray meets by layer and trigger flag
// before any shape test, answer boxes and spheres (every cup and zone) exactly ourselves,
// and leave other shapes to Bullet's single-object ray test.
#include "Engine/Core/Object.h"
#include "Engine/Physics/Backend/BulletMath.h"
#include "Engine/Physics/Backend/BulletWorld.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace Engine::Physics::Detail
{

namespace
{

int LayerOf(const Object& object)
{
    const int layer = object.Layer();
    return layer >= 0 && layer < LayerMask::LayerCount ? layer : 0;
}

// Writes the hits of one ray into the caller's buffer, nearest first, keeping the nearest
// `capacity` of them; once the buffer is full anything farther is dropped unrecorded. The
// walk reads the ray's inverse direction, signs and length from the Bullet base.
class RayCollector final : public btBroadphaseRayCallback
{
public:
    RayCollector(const glm::vec3& origin, const glm::vec3& unitDirection, float length, RaycastHit* hits,
                 int capacity, std::uint32_t layerMask, bool hitTriggers)
        : _origin(origin), _direction(unitDirection), _length(length), _from(ToBullet(origin)),
          _to(ToBullet(origin + unitDirection * length)), _hits(hits), _capacity(capacity),
          _layerMask(layerMask), _hitTriggers(hitTriggers), _shapes(*this)
    {
        const btVector3 direction = (_to - _from).normalized();
        m_rayDirectionInverse[0] = direction[0] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[0];
        m_rayDirectionInverse[1] = direction[1] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[1];
        m_rayDirectionInverse[2] = direction[2] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[2];
        m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
        m_lambda_max = direction.dot(_to - _from);
        // Bullet's default sub-simplex cast misses curved surfaces by millimetres; GJK does not.
        _shapes.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        _fromTransform.setIdentity();
        _fromTransform.setOrigin(_from);
        _toTransform.setIdentity();
        _toTransform.setOrigin(_to);
    }

    const btVector3& From() const { return _from; }
    const btVector3& To() const { return _to; }
    int Count() const { return _count; }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (_full && _closestFraction <= 0.0f)
        {
            return false;
        }
        if (proxy->m_collisionFilterGroup == 0)
        {
            return true; // a dynamic body without solid colliders meets nothing
        }
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        switch (object.getUserIndex())
        {
        case ColliderBody:
            break;
        case RigidbodyBody:
            // A dynamic body's children may sit on different layers: they are sorted out per hit.
            TestShape(object);
            return true;
        default:
            return true;
        }
        // The layer as of the last sync, and the trigger flag kept in step by every rebuild: both
        // on the collision object, so what the mask rejects costs no further look.
        if (((_layerMask >> object.getUserIndex2()) & 1u) == 0 ||
            (!_hitTriggers && (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0))
        {
            return true;
        }
        auto& collider = *static_cast<Collider*>(object.getUserPointer());
        const btCollisionShape& shape = *object.getCollisionShape();
        switch (shape.getShapeType())
        {
        case BOX_SHAPE_PROXYTYPE:
            HitBox(collider, object.getWorldTransform(), static_cast<const btBoxShape&>(shape));
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            HitSphere(collider, object.getWorldTransform().getOrigin(),
                      static_cast<const btSphereShape&>(shape).getRadius());
            break;
        default:
            TestShape(object);
            break;
        }
        return true;
    }

private:
    // Bullet's own per-object ray test reports through this; hits land in the same buffer.
    class ShapeResults final : public btCollisionWorld::RayResultCallback
    {
    public:
        explicit ShapeResults(RayCollector& owner) : _owner(owner) {}

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
        {
            const btCollisionObject& object = *result.m_collisionObject;
            const int child =
                result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            Collider* collider = ColliderOf(object, child);
            if (collider != nullptr && _owner.Accepts(*collider))
            {
                const btVector3 normal =
                    normalInWorldSpace ? result.m_hitNormalLocal
                                       : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
                _owner.Record(*collider, result.m_hitFraction, normal);
            }
            return _owner._closestFraction;
        }

    private:
        RayCollector& _owner;
    };

    void TestShape(const btCollisionObject& object)
    {
        _shapes.m_closestHitFraction = _closestFraction;
        btCollisionWorld::rayTestSingle(_fromTransform, _toTransform, const_cast<btCollisionObject*>(&object),
                                        object.getCollisionShape(), object.getWorldTransform(), _shapes);
    }

    void HitBox(Collider& collider, const btTransform& transform, const btBoxShape& box)
    {
        // Bullet's slab test, in the box's own frame; its normal points into the box.
        const btVector3 extent = box.getHalfExtentsWithMargin();
        btScalar fraction = 1.0f;
        btVector3 normal(0.0f, 0.0f, 0.0f);
        if (btRayAabb(transform.invXform(_from), transform.invXform(_to), -extent, extent, fraction, normal))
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
        if (!(fraction > 0.0f) || fraction >= _closestFraction)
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
            // Full: nothing farther than the last kept hit can get in; the tree walk stops there.
            _full = true;
            _closestFraction = _hits[_capacity - 1].Distance / _length;
            m_lambda_max = _hits[_capacity - 1].Distance;
        }
    }

    glm::vec3 _origin;
    glm::vec3 _direction;
    float _length;
    btVector3 _from;
    btVector3 _to;
    btTransform _fromTransform;
    btTransform _toTransform;
    RaycastHit* _hits;
    int _capacity;
    std::uint32_t _layerMask;
    bool _hitTriggers;
    bool _full = false;
    btScalar _closestFraction = 1.0f;
    int _count = 0;
    ShapeResults _shapes;
};

// Hands the collector each leaf whose bounds the ray meets; final, so the walk calls it directly.
struct LeafVisitor final : btDbvt::ICollide
{
    explicit LeafVisitor(RayCollector& collector) : Collector(collector) {}
    void Process(const btDbvtNode* leaf) override
    {
        Collector.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
    RayCollector& Collector;
};

} // namespace

int BulletWorld::Raycast(const glm::vec3& origin, const glm::vec3& unitDirection, float length,
                         RaycastHit* hits, int capacity, std::uint32_t layerMask, bool hitTriggers)
{
    RayCollector collector(origin, unitDirection, length, hits, capacity, layerMask, hitTriggers);
    // The broadphase's two trees walked here rather than through btDbvtBroadphase::rayTest, so
    // the leaf test is inlined into the walk; the stack is the world's, grown once.
    const btVector3 none(0.0f, 0.0f, 0.0f);
    LeafVisitor visitor(collector);
    for (int set = 0; set < 2; ++set)
    {
        const btDbvt& tree = _impl->Broadphase.m_sets[set];
        if ((layerMask & _impl->TreeLayers[set]) == 0)
        {
            continue; // nothing in this tree is on a layer the ray looks for
        }
        tree.rayTestInternal(tree.m_root, collector.From(), collector.To(), collector.m_rayDirectionInverse,
                             collector.m_signs, collector.m_lambda_max, none, none, _impl->RayStack, visitor);
    }
    return collector.Count();
}

} // namespace Engine::Physics::Detail
