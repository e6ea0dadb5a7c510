// The staff's commands that play any piece or sound to themselves, so every one can be tried.
// The music of where a player stands is the world's (WorldView.cpp); world events send their own
// 50s where they happen (the core's warps, the creatures slice).

#include "server/game/sounds/SoundCommands.h"

#include "protocol/sound_messages.h"
#include "server/game/World.h"

#include <charconv>

namespace TarnelServer {

namespace S = Protocol::Server;

namespace {

bool Byte(const std::string& text, uint8_t& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

void TSoundCommands::Start(TWorld& world) {
    world.AddStaffCommand("music", [](TWorld& world, TPlayer& player, const auto& a) {
        MapMusic music;
        if (a.size() != 2 || !Byte(a[0], music.Kind) || !Byte(a[1], music.Number))
            return world.SystemLine(player, "Use: $music kind number");
        // Asked for: played from its beginning even when it is the piece playing.
        player.MusicSent.reset();
        TellMusic(player, music);
    });
    world.AddStaffCommand("sound", [](TWorld& world, TPlayer& player, const auto& a) {
        uint8_t number = 0;
        if (a.size() != 1 || !Byte(a[0], number))
            return world.SystemLine(player, "Use: $sound number");
        Send(player, S::SoundEffect{0, number});
    });
}

}  // namespace TarnelServer
