/*
 * Turns item effect records into the text lines of the item information box. EffectLine picks a
 * phrase by effect kind: FactorLine handles multipliers, AmountLine handles flat HP and TP
 * amounts, and RateText handles rate changes, while FormatWhole supplies grouped whole numbers.
 * EffectLines drops each effect whose phrase comes out empty, and InfoBoxLines puts the item name
 * above what remains.
 */
#include "content/EffectLines.h"

#include "content/Content.h"

#include <cmath>
#include <cstdio>

namespace Content {

std::string FormatWhole(double value) {
    // NaN or an infinity gives an empty string rather than "nan" or "inf".
    if (!std::isfinite(value)) return {};
    // std::round rounds halves away from zero; "%.0f" then prints the integer exactly, even far
    // beyond the range of any integer type.
    char buffer[400];
    // The 400-byte buffer holds the roughly 309 digits of the largest finite double.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::round(value));
    std::string digits = buffer;
    std::string sign;
    // Rounding can leave "-0" (-0.4 rounds to -0.0); the sign is dropped in that case, so the
    // result is "0".
    if (!digits.empty() && digits[0] == '-') {
        digits.erase(0, 1);
        if (digits != "0") sign = "-";
    }
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it. For
        // "1234567", i = 1 and i = 4 give "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return sign + grouped;
}

std::string RateText(double multiplier) {
    if (!std::isfinite(multiplier)) return {};
    const double hundredths = multiplier * 100;
    // Only the fraction of m x 100 decides the decimal. 1.125 gives 112.5, whose fraction is 0.5,
    // so the result is "+12.5%"; 1.25 gives 125, whose fraction is 0, so the result is "+25%".
    const bool oneDecimal = hundredths - std::trunc(hundredths) >= 0.1;
    const double change = (multiplier - 1) * 100;
    char buffer[400];
    if (oneDecimal)
        std::snprintf(buffer, sizeof buffer, "%.1f", change);
    else
        std::snprintf(buffer, sizeof buffer, "%.0f", std::round(change));
    // A multiplier below 1 makes the change negative, so snprintf already supplies its "-"; the
    // "+" is added only from 1 up.
    return std::string(multiplier >= 1 ? "+" : "") + buffer + "%";
}

namespace {

/// "+N% what" or "-N% what" for a multiplier; nothing for exactly 1.
std::string FactorLine(double factor, const std::string& what) {
    // The sign is chosen here and FormatWhole gets the positive size. 0.8 gives (1 - 0.8) x 100,
    // about 19.99999, which rounds to "-20% damage".
    if (factor > 1) return "+" + FormatWhole((factor - 1) * 100) + "% " + what;
    if (factor < 1) return "-" + FormatWhole((1 - factor) * 100) + "% " + what;
    return {};
}

std::string AmountLine(int amount, const char* unit) {
    if (amount > 0) return "+" + std::to_string(amount) + unit;
    if (amount < 0) return "-" + std::to_string(-amount) + unit;
    return {};
}

std::string EffectLine(const Tarn_BuffEffect& effect) {
    switch (effect.Kind) {
    case kEffectDamage: return FactorLine(effect.Factor, "damage");
    case kEffectMagicDamage: return FactorLine(effect.Factor, "magic damage");
    case kEffectElement: {
        auto element = ElementName(effect.Param);
        if (!element) return {};
        return FactorLine(effect.Factor, std::string(*element) + " damage");
    }
    case kEffectGuard:
        if (!std::isfinite(effect.Factor)) return {};
        // Param 25 with Factor 1.5 gives "25% chance of reducing damage by 50%".
        return std::to_string(effect.Param) + "% chance of reducing damage by " +
               FormatWhole((effect.Factor - 1) * 100) + "%";
    case kEffectHP: return AmountLine(effect.Param, " HP");
    case kEffectTP: return AmountLine(effect.Param, " TP");
    case kEffectStat: {
        auto stat = StatName(effect.Param);
        // An unknown stat index or a zero change gives no line. to_string already puts "-" on
        // negatives, so only positives get "+": Value -3 with Param 0 gives "-3 STR".
        if (!stat || effect.Value == 0) return {};
        return (effect.Value > 0 ? "+" : "") + std::to_string(effect.Value) + " " +
               std::string(*stat);
    }
    case kEffectCritical:
        if (effect.Factor == 0 || !std::isfinite(effect.Factor)) return {};
        // Factor is a fractional change, so 1 is added to form the multiplier RateText expects:
        // 0.05 gives "+5% critical hit rate".
        return RateText(1 + effect.Factor) + " critical hit rate";
    case kEffectEvasion:
        if (effect.Factor == 0 || !std::isfinite(effect.Factor)) return {};
        return RateText(1 + effect.Factor) + " evasion rate";
    default: return {};
    }
}

}  // namespace

std::vector<std::string> EffectLines(std::span<const Tarn_BuffEffect> effects) {
    std::vector<std::string> lines;
    for (const Tarn_BuffEffect& effect : effects) {
        std::string line = EffectLine(effect);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> InfoBoxLines(int itemId) {
    const Tarn_ItemData* item = Item(itemId);
    if (!item) return {};
    std::vector<std::string> lines{std::string(item->Name)};
    std::vector<std::string> effects = EffectLines(ItemEffectList(itemId));
    // The blank line and heading appear only when some effect produced text, so an item whose
    // effects all say nothing shows just its name.
    if (!effects.empty()) {
        lines.push_back("");
        lines.push_back("Effects:");
        lines.insert(lines.end(), effects.begin(), effects.end());
    }
    return lines;
}

}  // namespace Content
