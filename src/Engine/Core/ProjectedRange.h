// A lazy, re-walkable view of a sequence through a projection (an element's key, its name):
// what std::views::transform, keys and values give, kept to plain iterators so that every
// standard library the game builds with has it. The sequence must outlive the view.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Engine
{

template <typename BaseIterator, typename Projection> class ProjectedRange
{
public:
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using reference =
            decltype(std::invoke(std::declval<const Projection&>(), *std::declval<BaseIterator>()));
        using value_type = std::remove_cvref_t<reference>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;

        Iterator() = default;
        Iterator(BaseIterator position, const Projection* projection)
            : _position(position), _projection(projection)
        {
        }

        reference operator*() const { return std::invoke(*_projection, *_position); }
        Iterator& operator++()
        {
            ++_position;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++_position;
            return before;
        }
        friend bool operator==(const Iterator& left, const Iterator& right)
        {
            return left._position == right._position;
        }

    private:
        BaseIterator _position{};
        const Projection* _projection = nullptr;
    };

    ProjectedRange(BaseIterator first, BaseIterator last, Projection projection)
        : _first(first), _last(last), _projection(std::move(projection))
    {
    }

    // Iterators point at the view's own projection: copy the view, not only its iterators.
    Iterator begin() const { return Iterator(_first, &_projection); }
    Iterator end() const { return Iterator(_last, &_projection); }
    std::size_t size() const { return static_cast<std::size_t>(std::distance(_first, _last)); }
    bool empty() const { return _first == _last; }

private:
    BaseIterator _first;
    BaseIterator _last;
    Projection _projection;
};

// The elements of `sequence` seen through `projection`.
template <typename Sequence, typename Projection>
auto Project(const Sequence& sequence, Projection projection)
{
    using std::begin;
    using std::end;
    return ProjectedRange<decltype(begin(sequence)), Projection>(begin(sequence), end(sequence),
                                                                 std::move(projection));
}

} // namespace Engine
