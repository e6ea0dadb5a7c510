#pragma once
// The experience curve both sides read: the client's experience bar and the server's levels.

#include <cstdint>

namespace Content {

/// Levels run from 0 to this; experience beyond the requirement of the last adds no level.
inline constexpr int kMaxLevel = 120;
/// Experience travels in 28 bits (message 12) and is kept below that.
inline constexpr uint32_t kMaxExperience = (1u << 28) - 1;

/// The experience needed for a level: the whole part of 133.1 × level^2.7 (level 1 needs 133,
/// level 10 needs 66708). 0 for levels at or below 0; levels above kMaxLevel count as kMaxLevel.
uint32_t ExperienceForLevel(int level);
/// The largest level from 0 to kMaxLevel whose requirement is at most the experience.
int LevelForExperience(uint32_t experience);

}  // namespace Content
