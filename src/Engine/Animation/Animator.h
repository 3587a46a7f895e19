// A procedural animator with named boolean parameters. While its walk parameter is true it
// walks the object's children (a bobbing body, two swinging legs, found by the authored
// child names); when the parameter turns false the walk eases out and every part returns
// exactly to the pose it had when the animator started. Parameter ids from StringToHash
// stay valid for the whole run.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Engine
{

class Object;

class Animator : public Component
{
public:
    // FNV-1a of the name: the same name always gives the same id.
    static constexpr int StringToHash(std::string_view name)
    {
        std::uint32_t hash = 2166136261u;
        for (const char c : name)
        {
            hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
        }
        return static_cast<int>(hash);
    }

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value) { _bools[id] = value; }
    // False for a parameter never set.
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;

    // 0 at rest, 1 in full walk; eases between them.
    float WalkWeight() const { return _weight; }

    void Reflect(FieldReader& reader) override;
    void Start() override;
    void Update() override;

private:
    struct Part
    {
        Ref<Object> Target;
        glm::vec3 RestPosition{0.0f};
        glm::quat RestRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    Part FindPart(const std::string& childName) const;
    void Pose();

    std::string _walkParameter = "Walk";
    std::string _bodyChild = "Body";
    std::string _leftLegChild = "LegL";
    std::string _rightLegChild = "LegR";
    float _stepsPerSecond = 2.0f;   // full leg cycles per second
    float _legSwingDegrees = 25.0f; // forward and back from rest, about the local x axis
    float _bodyBobHeight = 0.05f;   // local units, twice per cycle
    float _blendSeconds = 0.2f;     // time to ease in or out of the walk

    std::map<int, bool> _bools;
    Part _body;
    Part _leftLeg;
    Part _rightLeg;
    float _weight = 0.0f;
    float _phase = 0.0f; // radians
};

} // namespace Engine
