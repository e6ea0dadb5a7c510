#pragma once
// Sound effects (sfx/sfxNNN.wav) and tunes (mfx/*.mid), synthesised.

#include <string>

namespace gfxgen {

/// Writes dir/sfx/sfxNNN.wav for every sound number the game plays and dir/mfx/*.mid.
void WriteSounds(const std::string& dir);

}  // namespace gfxgen
