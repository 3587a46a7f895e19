// The JSON form of a currencies container: one member per resource type, named by
// the type's text and holding the amount, in entry order. The only way a
// container is written or read. Read returns a new container the caller owns.
#pragma once

#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Game/Utils/JsonConverters/JsonTokenReader.h"
#include "Game/Utils/JsonConverters/JsonWriter.h"

#include <memory>
#include <string>
#include <string_view>

namespace Game::Scripts::Utils::JsonConverters
{

class ResourceContainerConverter
{
public:
    using ResourceContainer = Game::ResourcesSystem::ResourceContainer;

    // A null container is written as JSON null (which Read rejects).
    static void Write(const ResourceContainer* container, JsonWriter& writer);
    // Reads one currencies object; a name given twice sums its amounts and a null
    // amount reads as 0. JsonSerializationException for anything but an object.
    static std::shared_ptr<ResourceContainer> Read(JsonTokenReader& reader);

    static std::string Write(const ResourceContainer& container);
    static std::shared_ptr<ResourceContainer> Read(std::string_view text);
};

} // namespace Game::Scripts::Utils::JsonConverters
