#include "platform/audio/jack_probe.h"

#include <jack/jack.h>

#include <cstdlib>

namespace zul::audio {

bool jackServerHolds(const char* clientName) {
    if (!clientName || !*clientName) return false;
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("zul-probe", JackNoStartServer, &status);
    if (!probe) return false;
    char* uuid = jack_get_uuid_for_client_name(probe, clientName);
    const bool holds = uuid != nullptr;
    if (uuid) jack_free(uuid);
    jack_client_close(probe);
    return holds;
}

}  // namespace zul::audio
