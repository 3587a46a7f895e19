// A weighted random bag authored with the game's content: a plain list of entries,
// each drawn with probability weight / total weight. The bag owns its entries; what
// GetOne returns refers into them and stays valid until Entries changes.
#pragma once

#include "Game/Utils/WeightedRandomDraw.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Game::Scripts::Utils
{

template <std::default_initializable T> class WeightedRandomBag
{
public:
    struct WeightedRandomEntry
    {
        T Entry{};
        float Weight = 0.0f;
        // This entry's share of the total weight as display text ("25%"), set by UpdateChances.
        std::string Chance;

        WeightedRandomEntry() = default;
        WeightedRandomEntry(T entry, float weight) : Entry(std::move(entry)), Weight(weight) {}
    };

    // Public and plain so that content loading can fill it directly.
    std::vector<WeightedRandomEntry> Entries;

    bool HasEntry() const { return !Entries.empty(); }

    // Throws InvalidOperationException "Weighted random bag has no entry." when nothing can be drawn.
    const T& GetOne() const { return DrawWeighted(std::span<const WeightedRandomEntry>(Entries)); }

    // Writes `count` independent draws into the first `count` positions of `entries`.
    void GetMany(int count, std::span<T> entries) const
    {
        DrawWeightedInto(std::span<const WeightedRandomEntry>(Entries), count, entries);
    }

    std::vector<T> GetAllEntries() const
    {
        std::vector<T> values;
        values.reserve(Entries.size());
        for (const WeightedRandomEntry& entry : Entries)
        {
            values.push_back(entry.Entry);
        }
        return values;
    }

    // Refreshes every entry's Chance from the current weights, for tools that show the bag.
    void UpdateChances()
    {
        const float totalWeight = GetTotalWeight();
        for (WeightedRandomEntry& entry : Entries)
        {
            entry.Chance = FormatPercent(entry.Weight / totalWeight * 100.0f);
        }
    }

private:
    float GetTotalWeight() const { return TotalWeightOf(std::span<const WeightedRandomEntry>(Entries)); }

    // Shortest text that reads back as the same float, without an exponent ("25", "33.333332").
    static std::string FormatPercent(float percent)
    {
        if (std::isnan(percent))
        {
            return "NaN%";
        }
        // Room for any float in fixed notation: 39 integer digits, or 45 fraction digits.
        char text[64];
        char* end = std::to_chars(text, text + sizeof(text), percent, std::chars_format::fixed).ptr;
        return std::string(text, end) + "%";
    }
};

} // namespace Game::Scripts::Utils
