#include "platform/audio/jack_probe.h"

#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zul::audio {

namespace {

struct Probe {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    bool holds = false;
};

bool askServer(const std::string& clientName) {
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("zul-probe", JackNoStartServer, &status);
    if (!probe) return false;
    char* uuid = jack_get_uuid_for_client_name(probe, clientName.c_str());
    const bool holds = uuid != nullptr;
    if (uuid) jack_free(uuid);
    jack_client_close(probe);
    return holds;
}

}  // namespace

bool jackServerHolds(const char* clientName, std::chrono::milliseconds bound) {
    if (!clientName || !*clientName) return false;
    // libjack waits for as long as it takes on a server that accepts a
    // connection but never answers it (one ending, or stopped). The question
    // runs on a thread of its own so that such a server cannot hold the
    // caller; that thread is left to end by itself.
    auto probe = std::make_shared<Probe>();
    std::thread([probe, name = std::string(clientName)] {
        const bool holds = askServer(name);
        const std::lock_guard<std::mutex> hold(probe->lock);
        probe->holds = holds;
        probe->done = true;
        probe->answered.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(probe->lock);
    if (!probe->answered.wait_for(hold, bound, [&] { return probe->done; })) return false;
    return probe->holds;
}

}  // namespace zul::audio
