#include "Engine/Core/ContentFinding.h"

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"

namespace Engine
{

AssetException ContentFinding(const Component& component, const std::exception& error,
                              const std::string& file, const std::string& pointer)
{
    // A check's own text names the component and its object; other errors get the object.
    const bool named = dynamic_cast<const AssetException*>(&error) != nullptr;
    const std::string text = named
                                 ? std::string(error.what())
                                 : "object '" + component.GetObject().HierarchyPath() + "': " + error.what();
    if (!component.ContentFile().empty())
    {
        return AssetException(AssetErrorText(component.ContentFile(), component.ContentPointer(), text));
    }
    return AssetException(AssetErrorText(file, pointer, text));
}

} // namespace Engine
