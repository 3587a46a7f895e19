/*
 * Stores colours and floats under integer ids in short lists searched from the front, and keywords
 * as strings. Names become ids through one table shared by all materials, so an id looked up once
 * serves every material. Setting a value overwrites the entry with its id or appends one, so an id
 * appears at most once in a list. Colours and floats are separate, so one id may hold both.
 */
#include "Engine/Render/Material.h"

#include "Engine/Core/Exceptions.h"

#include <algorithm>
#include <map>

namespace Engine
{

namespace
{
struct PropertyNames
{
    // Ids finds a name's id and Names goes back by index, so the two must grow together. The
    // transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, int, std::less<>> Ids;
    std::vector<std::string> Names;
};

PropertyNames& Properties()
{
    static PropertyNames properties;
    return properties;
}

// `Values` is a (const) list of (id, value) pairs.
template <class Values> auto FindProperty(Values& values, int id)
{
    return std::find_if(values.begin(), values.end(), [id](const auto& entry) { return entry.first == id; });
}
} // namespace

// Even a query by name, such as HasColor, gives an unknown name an id here.
int Material::PropertyToId(std::string_view name)
{
    PropertyNames& properties = Properties();
    if (const auto found = properties.Ids.find(name); found != properties.Ids.end())
    {
        return found->second;
    }
    // The count before adding is the new name's index: the first name gets 0, the second 1.
    const int id = static_cast<int>(properties.Names.size());
    properties.Names.emplace_back(name);
    properties.Ids.emplace(std::string(name), id);
    return id;
}

const std::string& Material::PropertyName(int id)
{
    const PropertyNames& properties = Properties();
    if (id < 0 || id >= static_cast<int>(properties.Names.size()))
    {
        throw ArgumentOutOfRangeException("No material property has the id " + std::to_string(id) + ".");
    }
    return properties.Names[static_cast<std::size_t>(id)];
}

bool Material::HasColor(int id) const
{
    return FindProperty(_colors, id) != _colors.end();
}

glm::vec4 Material::GetColor(int id) const
{
    const auto found = FindProperty(_colors, id);
    // An unset colour reads the same as one set to zeros; HasColor tells them apart.
    return found != _colors.end() ? found->second : glm::vec4(0.0f);
}

void Material::SetColor(int id, const glm::vec4& color)
{
    if (const auto found = FindProperty(_colors, id); found != _colors.end())
    {
        found->second = color;
        return;
    }
    _colors.emplace_back(id, color);
}

bool Material::HasFloat(int id) const
{
    return FindProperty(_floats, id) != _floats.end();
}

float Material::GetFloat(int id) const
{
    const auto found = FindProperty(_floats, id);
    return found != _floats.end() ? found->second : 0.0f;
}

void Material::SetFloat(int id, float value)
{
    if (const auto found = FindProperty(_floats, id); found != _floats.end())
    {
        found->second = value;
        return;
    }
    _floats.emplace_back(id, value);
}

void Material::EnableKeyword(std::string_view keyword)
{
    if (!IsKeywordEnabled(keyword))
    {
        _keywords.emplace_back(keyword);
    }
}

void Material::DisableKeyword(std::string_view keyword)
{
    std::erase_if(_keywords, [keyword](const std::string& enabled) { return enabled == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const
{
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

} // namespace Engine
