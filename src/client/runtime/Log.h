#pragma once
// The client's one log: a line on stderr, "tarnel: " and the text. For what a player need not see
// but whoever looks into a problem does (damaged files, values the server should not have sent).

/// printf-style; the line ends by itself.
[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...);
