// Identifier of a level ("Level003"): the word "Level" and the level number in
// three digits. The 26 predeclared levels live for the whole run; identifiers
// read from assets or the save are separate objects that compare equal by value.
#pragma once

#include "Game/GameId/GameId.h"

#include <functional>
#include <optional>
#include <string>

namespace Game::Scripts::Level
{

class LevelId final : public GameId
{
public:
    explicit LevelId(std::optional<std::string> value) : GameId(std::move(value)) {}
    // A null pointer gives an identifier with a null value.
    explicit LevelId(const char* value) : GameId(value ? std::optional<std::string>(value) : std::nullopt) {}

    static const LevelId Level000;
    static const LevelId Level001;
    static const LevelId Level002;
    static const LevelId Level003;
    static const LevelId Level004;
    static const LevelId Level005;
    static const LevelId Level006;
    static const LevelId Level007;
    static const LevelId Level008;
    static const LevelId Level009;
    static const LevelId Level010;
    static const LevelId Level011;
    static const LevelId Level012;
    static const LevelId Level013;
    static const LevelId Level014;
    static const LevelId Level015;
    static const LevelId Level016;
    static const LevelId Level017;
    static const LevelId Level018;
    static const LevelId Level019;
    static const LevelId Level020;
    static const LevelId Level021;
    static const LevelId Level022;
    static const LevelId Level023;
    static const LevelId Level024;
    static const LevelId Level025;

protected:
    std::span<const GameId* const> DeclaredIds() const override;
};

// Defined inline so that every translation unit that can name a level has it
// initialised before its own static objects: no initialisation-order surprises.
inline const LevelId LevelId::Level000{"Level000"};
inline const LevelId LevelId::Level001{"Level001"};
inline const LevelId LevelId::Level002{"Level002"};
inline const LevelId LevelId::Level003{"Level003"};
inline const LevelId LevelId::Level004{"Level004"};
inline const LevelId LevelId::Level005{"Level005"};
inline const LevelId LevelId::Level006{"Level006"};
inline const LevelId LevelId::Level007{"Level007"};
inline const LevelId LevelId::Level008{"Level008"};
inline const LevelId LevelId::Level009{"Level009"};
inline const LevelId LevelId::Level010{"Level010"};
inline const LevelId LevelId::Level011{"Level011"};
inline const LevelId LevelId::Level012{"Level012"};
inline const LevelId LevelId::Level013{"Level013"};
inline const LevelId LevelId::Level014{"Level014"};
inline const LevelId LevelId::Level015{"Level015"};
inline const LevelId LevelId::Level016{"Level016"};
inline const LevelId LevelId::Level017{"Level017"};
inline const LevelId LevelId::Level018{"Level018"};
inline const LevelId LevelId::Level019{"Level019"};
inline const LevelId LevelId::Level020{"Level020"};
inline const LevelId LevelId::Level021{"Level021"};
inline const LevelId LevelId::Level022{"Level022"};
inline const LevelId LevelId::Level023{"Level023"};
inline const LevelId LevelId::Level024{"Level024"};
inline const LevelId LevelId::Level025{"Level025"};

} // namespace Game::Scripts::Level

template <> struct std::hash<Game::Scripts::Level::LevelId>
{
    std::size_t operator()(const Game::Scripts::Level::LevelId& id) const { return id.GetHashCode(); }
};
