/*
 * Writes a currencies container as one flat JSON object and rebuilds it from that form. The
 * overloads taking a writer or token reader do the work, so a container can sit inside a larger
 * document such as the player record. The string overloads wrap them with a writer or reader of
 * their own.
 */
#include "Game/Utils/JsonConverters/ResourceContainerConverter.h"

namespace Game::Scripts::Utils::JsonConverters
{

void ResourceContainerConverter::Write(const ResourceContainer* container, JsonWriter& writer)
{
    if (container == nullptr)
    {
        writer.Null();
        return;
    }
    writer.StartObject();
    for (const auto& [type, amount] : *container)
    {
        // Type names are written as they are: "Coin", never camel-cased.
        writer.PropertyName(type.Value());
        writer.Integer(amount);
    }
    writer.EndObject();
}

std::shared_ptr<ResourceContainerConverter::ResourceContainer>
ResourceContainerConverter::Read(JsonTokenReader& reader)
{
    const JsonToken& start = reader.Next();
    if (start.Type != JsonTokenType::StartObject)
    {
        reader.FailUnexpected(start, "a currencies object");
    }
    // Created only once the opening brace is confirmed, and returned only when the closing brace
    // is reached.
    auto container = std::make_shared<ResourceContainer>();
    while (true)
    {
        const JsonToken& token = reader.Next();
        if (token.Type == JsonTokenType::EndObject)
        {
            return container;
        }
        if (token.Type != JsonTokenType::PropertyName)
        {
            reader.FailUnexpected(token, "a resource type name");
        }
        // The name is taken from token before the amount is read and the reader moves on.
        Game::ResourcesSystem::ResourceType type(token.Text);
        // A null amount still adds an entry of 0: {"Coin":null,"Coin":5} calls Add with 0 and then
        // 5.
        const std::int32_t amount = reader.TryReadNull() ? 0 : reader.ReadInt32();
        container->Add(ResourceContainer::Resource(std::move(type), amount));
    }
}

std::string ResourceContainerConverter::Write(const ResourceContainer& container)
{
    std::string text;
    JsonWriter writer(text);
    Write(&container, writer);
    return text;
}

std::shared_ptr<ResourceContainerConverter::ResourceContainer>
ResourceContainerConverter::Read(std::string_view text)
{
    JsonTokenReader reader(text);
    return Read(reader);
}

} // namespace Game::Scripts::Utils::JsonConverters
