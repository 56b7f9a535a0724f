#pragma once
// Whether a JACK server still serves a given client, asked as a client of
// our own. The audio library's JACK backend checks every server call made
// while it releases a stream or itself, and ends the process when one fails,
// as each does once its server has gone away.
#include <chrono>

namespace zul::audio {

// Whether the default JACK server (the one JACK_DEFAULT_SERVER names, as
// for any client) is running and still has a client called `clientName`.
// False when no server answers: a server started since under the same name
// does not hold a client of the one that went away, nor does a server that
// has not answered within `bound` (libjack would wait on it for ever). Takes
// milliseconds; never starts a server.
bool jackServerHolds(const char* clientName, std::chrono::milliseconds bound = std::chrono::seconds(5));

}  // namespace zul::audio
