#include "platform/audio/output_device.h"

#include "platform/audio/jack_probe.h"

#include <pa_jack.h>
#include <portaudio.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace zul::audio {
namespace {

// Set once a close has timed out: the audio library's state is then held by
// the thread still releasing it, and it is not used again in this process.
std::atomic<bool> wedged{false};

// The end of one release on its helper thread.
struct Release {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
};

}  // namespace

double streamRate(double deviceRate) { return deviceRate > 8000.0 ? deviceRate : 48000.0; }

int streamChannels(int deviceChannels) { return std::clamp(deviceChannels, 0, kMaxOutputChannels); }

void renderInSlices(RenderCallback callback, void* context, float* const* channels, int channelCount,
                    std::uint64_t frames) {
    float* slice[kMaxOutputChannels] = {};
    const int count = std::clamp(channelCount, 0, kMaxOutputChannels);
    std::uint64_t done = 0;
    do {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames - done, kMaxFramesPerCallback));
        for (int c = 0; c < count; ++c) slice[c] = channels[c] + done;
        callback(context, slice, count, n);
        done += n;
    } while (done < frames);
}

OutputDevice::~OutputDevice() { close(); }

bool OutputDevice::open(RenderCallback callback, void* context) {
    if (stream_ || initialised_ || !callback || wedged.load()) return false;
    if (Pa_Initialize() != paNoError) return false;
    initialised_ = true;
    const char* jackClient = nullptr;
    if (Pa_HostApiTypeIdToHostApiIndex(paJACK) >= 0 && PaJack_GetClientName(&jackClient) == paNoError && jackClient)
        jackClient_ = jackClient;

    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    const int channels = info ? streamChannels(info->maxOutputChannels) : 0;
    if (channels == 0) {
        close();
        return false;
    }
    sampleRate_ = streamRate(info->defaultSampleRate);

    PaStreamParameters out{};
    out.device = device;
    out.channelCount = channels;
    out.sampleFormat = paFloat32 | paNonInterleaved;
    // The preview favours an output free of dropouts over the last few ms of latency.
    out.suggestedLatency = info->defaultHighOutputLatency;
    latency_ = std::isfinite(out.suggestedLatency) ? std::clamp(out.suggestedLatency, 0.0, 1.0) : 1.0;

    shared_ = std::make_shared<Shared>();
    shared_->callback = callback;
    shared_->context = context;
    shared_->channels = channels;
    channels_ = channels;
    PaStream* stream = nullptr;
    // The render clamps its own output, and float output needs no dither.
    const PaError err = Pa_OpenStream(&stream, nullptr, &out, sampleRate_, paFramesPerBufferUnspecified,
                                      paClipOff | paDitherOff, &OutputDevice::streamCallback, shared_.get());
    if (err != paNoError || !stream) {
        close();
        return false;
    }
    stream_ = stream;
    return true;
}

bool OutputDevice::start() {
    if (!stream_ || running_) return false;
    running_ = Pa_StartStream(stream_) == paNoError;
    return running_;
}

bool OutputDevice::lost() const { return running_ && stream_ && Pa_IsStreamActive(stream_) != 1; }

void OutputDevice::close() {
    // The library's JACK backend cannot release anything once its server has
    // gone: a stream's stop waits for ever, and the close of a stream (even
    // one that never started) or of the library ends the process on a failed
    // check. Whether the server has gone is asked of the server itself, since
    // the stream shows it only while it runs.
    const bool serverGone = (stream_ || initialised_) && !jackClient_.empty() && !jackServerHolds(jackClient_.c_str());
    if (stream_ && (serverGone || lost() || silentlyStopped())) {
        // The stream is left as it is, with what its callback reads.
        wedged.exchange(true);
        std::fprintf(stderr, "audio: the output was lost; it is left behind\n");
        cutOff();
        // Kept for good, since the stream may still read it: in a list never
        // destroyed, so a leak check sees it held rather than lost.
        static std::mutex keptLock;
        static auto* const kept = new std::vector<std::shared_ptr<Shared>>();
        const std::lock_guard<std::mutex> hold(keptLock);
        kept->push_back(shared_);
    } else if (serverGone) {
        wedged.exchange(true);
        std::fprintf(stderr, "audio: the sound server went away; the audio library is left behind\n");
    } else if (stream_ || initialised_) {
        // The release runs on a thread of its own, which keeps what the
        // callback reads alive until the audio library has let go of it.
        auto release = std::make_shared<Release>();
        std::thread([stream = stream_, running = running_, initialised = initialised_, shared = shared_, release] {
            if (stream) {
                // Pa_StopStream returns after the last callback has finished.
                if (running) Pa_StopStream(stream);
                Pa_CloseStream(stream);
            }
            if (initialised) Pa_Terminate();
            const std::lock_guard<std::mutex> hold(release->lock);
            release->done = true;
            release->ended.notify_all();
        }).detach();

        std::unique_lock<std::mutex> hold(release->lock);
        const bool released = release->ended.wait_for(hold, std::chrono::duration<double>(kCloseBound),
                                                      [&] { return release->done; });
        hold.unlock();
        if (!released) {
            wedged.exchange(true);
            std::fprintf(stderr, "audio: the output did not close within %.0f s; it is left behind\n", kCloseBound);
            cutOff();  // the release thread keeps what the callback reads
        }
    }
    stream_ = nullptr;
    running_ = false;
    initialised_ = false;
    shared_.reset();
    channels_ = 0;
    jackClient_.clear();
}

bool OutputDevice::silentlyStopped() const {
    if (!running_ || !shared_) return false;
    // A callback comes at least once a period, and a period is at most the latency.
    const std::uint64_t seen = shared_->calls.load();
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(2 * latency_ + 0.1);
    while (std::chrono::steady_clock::now() < end) {
        if (shared_->calls.load() != seen) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void OutputDevice::cutOff() {
    if (!shared_) return;
    // From here on callbacks stay away from the context; one already inside
    // it is waited for (it ends within one block).
    shared_->cutOff.exchange(true);
    while (shared_->inCallback.load()) sched_yield();
}

int OutputDevice::streamCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                                 unsigned long, void* data) {
    auto* shared = static_cast<Shared*>(data);
    auto* const* channels = static_cast<float* const*>(output);
    // Set before cutOff is read, so that a close that cuts off either sees
    // this callback inside or is seen by it.
    shared->inCallback.exchange(true);
    shared->calls.fetch_add(1);
    if (shared->cutOff.load()) {
        for (int c = 0; c < shared->channels; ++c) std::memset(channels[c], 0, frames * sizeof(float));
    } else {
        renderInSlices(shared->callback, shared->context, channels, shared->channels, frames);
    }
    shared->inCallback.exchange(false);
    return paContinue;
}

}  // namespace zul::audio
