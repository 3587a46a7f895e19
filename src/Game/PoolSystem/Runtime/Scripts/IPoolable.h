// What a pooled object is told as it moves in and out of its pool. The pool calls
// OnLeavingPool right after taking and activating it, OnReturningToPool right after
// releasing and deactivating it.
#pragma once

namespace Game::Scripts::PoolSystem
{

class IPoolable
{
public:
    virtual ~IPoolable() = default;

    virtual void OnLeavingPool() = 0;
    virtual void OnReturningToPool() = 0;
};

} // namespace Game::Scripts::PoolSystem
