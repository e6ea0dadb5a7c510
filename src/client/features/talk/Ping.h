#pragma once
// The "#ping" chat command: client message 14, and the time until server message 25 answers it.

#include <cstdint>

namespace talk {

/// Millisecond tick of the last ping request.
extern uint32_t LastPingTime;

/// Remembers the time and sends client message 14.
void SendPing();
/// Owns server message 25: "[Information] Your ping to the server is <n> ms" on the information bar.
void RegisterPing();

}  // namespace talk
