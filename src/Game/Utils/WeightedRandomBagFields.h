// Weighted bags in authored content:
//   "_latteArts": {"Entries": [{"Entry": "Heart", "Weight": 3}, {"Entry": "Leaf", "Weight": 1}]}
// Chance texts are refreshed once the entries are read, as a tool showing the bag would.
#pragma once

#include "Engine/Assets/FieldReader.h"
#include "Game/Utils/WeightedRandomBag.h"

namespace Engine
{

template <class T> struct FieldTraits<Game::Scripts::Utils::WeightedRandomBag<T>>
{
    using Bag = Game::Scripts::Utils::WeightedRandomBag<T>;

    static void Read(const FieldValue& field, Bag& value)
    {
        FieldReader bag(field.Value, field.Pointer, field.Context);
        bag.RejectUnknownFields({"Entries"}, "a weighted bag");
        if (!field.Value.contains("Entries"))
        {
            value.Entries.clear();
            return;
        }
        const FieldValue entries = field.Member("Entries");
        if (!entries.Value.is_array())
        {
            entries.Expected("an array of {\"Entry\", \"Weight\"}");
        }
        value.Entries.clear();
        value.Entries.resize(entries.Value.size());
        for (std::size_t i = 0; i < value.Entries.size(); ++i)
        {
            const FieldValue element = entries.Element(i);
            FieldReader reader(element.Value, element.Pointer, element.Context);
            reader.Field("Entry", value.Entries[i].Entry)
                .Field("Weight", value.Entries[i].Weight, Range::AtLeast(0.0));
            reader.RejectUnknownFields({}, "a weighted bag entry");
        }
        value.UpdateChances();
    }
};

} // namespace Engine
