#pragma once
// What the two message lists share: membership, one struct per type byte, and finding the struct
// of a type byte.

#include "protocol/catalogue.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace Protocol::MessageList {

template <typename M, typename List>
struct InList;
template <typename M, typename... All>
struct InList<M, std::tuple<All...>> : std::bool_constant<(std::is_same_v<M, All> || ...)> {};

template <typename... All>
constexpr bool DistinctTypes(std::tuple<All...>*) {
    const uint8_t types[] = {TypeByte(All::kType)...};
    for (size_t i = 0; i < sizeof...(All); ++i)
        for (size_t j = i + 1; j < sizeof...(All); ++j)
            if (types[i] == types[j]) return false;
    return true;
}

/// Calls visitor with a null M* for the struct of List whose type byte is `type`; false when none.
template <typename List, size_t I = 0, typename F>
bool Visit(uint8_t type, F& visitor) {
    if constexpr (I < std::tuple_size_v<List>) {
        using M = std::tuple_element_t<I, List>;
        if (TypeByte(M::kType) == type) {
            visitor(static_cast<M*>(nullptr));
            return true;
        }
        return Visit<List, I + 1>(type, visitor);
    } else {
        return false;
    }
}

}  // namespace Protocol::MessageList
