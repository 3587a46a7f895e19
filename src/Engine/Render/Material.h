// A material's shader inputs: named colour and float properties and the set of enabled
// shader keywords. A plain value: copying a material copies its settings. Property ids
// from PropertyToId stay the same for the whole run.
#pragma once

#include "Engine/Core/Math.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{

class Material
{
public:
    Material() = default;
    explicit Material(std::string shader) : _shader(std::move(shader)) {}

    const std::string& Shader() const { return _shader; }
    void SetShader(std::string shader) { _shader = std::move(shader); }

    // The id of a property name: the same number for the same name, for the whole run.
    static int PropertyToId(std::string_view name);
    // The name behind an id; ArgumentOutOfRangeException for an id PropertyToId never gave.
    static const std::string& PropertyName(int id);

    bool HasColor(int id) const;
    bool HasColor(std::string_view name) const { return HasColor(PropertyToId(name)); }
    // Transparent black (0, 0, 0, 0) when the colour was never set.
    glm::vec4 GetColor(int id) const;
    glm::vec4 GetColor(std::string_view name) const { return GetColor(PropertyToId(name)); }
    void SetColor(int id, const glm::vec4& color);
    void SetColor(std::string_view name, const glm::vec4& color) { SetColor(PropertyToId(name), color); }

    bool HasFloat(int id) const;
    bool HasFloat(std::string_view name) const { return HasFloat(PropertyToId(name)); }
    // 0 when the value was never set.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToId(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }

    // Enabling an enabled keyword or disabling a disabled one changes nothing.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    // In the order they were enabled.
    const std::vector<std::string>& EnabledKeywords() const { return _keywords; }

private:
    std::string _shader;
    std::vector<std::pair<int, glm::vec4>> _colors; // a handful per material: a flat list beats a map
    std::vector<std::pair<int, float>> _floats;
    std::vector<std::string> _keywords;
};

} // namespace Engine
