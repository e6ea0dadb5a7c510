#pragma once
// The text of an item's effects, as the item information box shows them.

#include "content/ContentTypes.h"

#include <span>
#include <string>
#include <vector>

namespace Content {

/// One line per effect, in list order; an effect that says nothing (a factor of exactly 1, a
/// change of 0, an unknown kind, stat or element) adds no line.
std::vector<std::string> EffectLines(std::span<const Tarn_BuffEffect> effects);

/// The lines of an item's information box: its name, then, when it has effect lines, an empty
/// line, "Effects:" and the lines. Empty for an id outside the item table.
std::vector<std::string> InfoBoxLines(int itemId);

/// A number in fixed notation without decimals, rounded half away from zero, with "," between
/// groups of thousands: 1234.5 gives "1,235".
std::string FormatWhole(double value);

/// The rate text of a multiplier m: "+" when m is at least 1, then (m - 1) x 100 with one
/// decimal when m x 100 has a fractional part of at least 0.1 (none otherwise), then "%".
/// 1.01 gives "+1%", 0.995 gives "-0.5%".
std::string RateText(double multiplier);

}  // namespace Content
