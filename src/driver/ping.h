// xboard's "ping N": "pong N" once every command before it has been carried out. While the
// engine thinks on its own move the answer waits until that move is out, so a front end that
// pings after the opponent's move knows the reply has been sent (or dropped) when it reads pong.
#pragma once

#include "driver/command_context.h"

inline constexpr int MAX_PENDING_PINGS = 64;

Flow handle_ping(CommandContext& c);

// Sends the pongs held back during the engine's search, in the order the pings came.
void answer_pending_pings();
