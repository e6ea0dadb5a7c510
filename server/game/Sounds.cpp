// What the world plays to a player: the music of where he stands (messages 43) and the staff's
// commands that play any piece or sound to themselves. World events send their own 50s where
// they happen (Movement.cpp, Creatures.cpp).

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

void TWorld::TellMusic(TPlayer& player, MapMusic music) {
    // Number 0 stops whatever the kind: one value for "no music", so a stop is never repeated.
    if (music.Number == 0) music = MapMusic{};
    if (player.MusicSent == music) return;
    player.MusicSent = music;
    Send(player, S::Music{music.Kind, music.Number});
}

void TWorld::AddSoundStaffCommands() {
    AddStaffCommand("music", [](TWorld& world, TPlayer& player, const auto& a) {
        MapMusic music;
        if (a.size() != 2 || !Byte(a[0], music.Kind) || !Byte(a[1], music.Number))
            return world.SystemLine(player, "Use: $music kind number");
        // Asked for: played from its beginning even when it is the piece playing.
        player.MusicSent.reset();
        world.TellMusic(player, music);
    });
    AddStaffCommand("sound", [](TWorld& world, TPlayer& player, const auto& a) {
        uint8_t number = 0;
        if (a.size() != 1 || !Byte(a[0], number))
            return world.SystemLine(player, "Use: $sound number");
        Send(player, S::SoundEffect{0, number});
    });
}

}  // namespace TarnelServer
