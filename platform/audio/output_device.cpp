#include "platform/audio/output_device.h"

#include <portaudio.h>

#include <algorithm>

namespace zul::audio {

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
    if (stream_ || initialised_ || !callback) return false;
    if (Pa_Initialize() != paNoError) return false;
    initialised_ = true;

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

    callback_ = callback;
    context_ = context;
    channels_ = channels;
    PaStream* stream = nullptr;
    // The render clamps its own output, and float output needs no dither.
    const PaError err = Pa_OpenStream(&stream, nullptr, &out, sampleRate_, paFramesPerBufferUnspecified,
                                      paClipOff | paDitherOff, &OutputDevice::streamCallback, this);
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

void OutputDevice::close() {
    if (stream_) {
        // Pa_StopStream returns after the last callback has finished.
        if (running_) Pa_StopStream(stream_);
        Pa_CloseStream(stream_);
        stream_ = nullptr;
    }
    running_ = false;
    if (initialised_) {
        Pa_Terminate();
        initialised_ = false;
    }
    callback_ = nullptr;
    context_ = nullptr;
    channels_ = 0;
}

int OutputDevice::streamCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                                 unsigned long, void* self) {
    const auto* device = static_cast<const OutputDevice*>(self);
    renderInSlices(device->callback_, device->context_, static_cast<float* const*>(output), device->channels_, frames);
    return paContinue;
}

}  // namespace zul::audio
