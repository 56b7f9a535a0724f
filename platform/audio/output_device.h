#pragma once
// The system's default audio output, driven by a real-time render callback.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct PaStreamCallbackTimeInfo;

namespace zul::audio {

// Fills `channelCount` planar buffers of `frames` 32-bit float samples each.
// Runs on the audio thread: no locks, no allocation, no I/O. `frames` never
// exceeds kMaxFramesPerCallback. The returned status (0 = no error) is not
// acted on; the output keeps running.
using RenderCallback = int (*)(void* context, float* const* channels, int channelCount, std::uint32_t frames);

inline constexpr std::uint32_t kMaxFramesPerCallback = 4096;
inline constexpr int kMaxOutputChannels = 2;

// Stream rate for a device reporting `deviceRate` Hz: that rate when above
// 8000 Hz, else 48000 (also for a rate that could not be read: 0 or NaN).
double streamRate(double deviceRate);

// Stream channels for a device with `deviceChannels` outputs: 2, 1 on a mono
// device (the callback then gets one buffer), 0 when it has no outputs.
int streamChannels(int deviceChannels);

// Calls `callback` for `frames` frames in slices of at most
// kMaxFramesPerCallback, advancing the channel pointers between slices (once,
// with 0 frames, when `frames` is 0). Channels beyond kMaxOutputChannels are
// not passed on.
void renderInSlices(RenderCallback callback, void* context, float* const* channels, int channelCount,
                    std::uint64_t frames);

// One output stream on the default output device (PortAudio): 32-bit float,
// non-interleaved, 2 channels or 1 on a mono device. Main thread only.
class OutputDevice {
public:
    OutputDevice() = default;
    ~OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // Opens the stream on the default output device for `callback`, which is
    // not called before start(). Returns false, holding nothing, when there is
    // no output device or the stream cannot be opened, or when already open.
    // sampleRate() is the stream rate from the moment the device's rate has
    // been read, even if opening then fails.
    bool open(RenderCallback callback, void* context);

    // Starts the callbacks. False when not open or the stream does not start.
    bool start();

    // Stops and releases the stream; once it returns, no callback reaches
    // the render callback. Safe on a device that never opened. Bounded in
    // time: a lost stream (see lost()), and the audio library as a whole
    // while a JACK server it was a client of has gone away, are left as they
    // are (releasing them would end the process); an audio system that does
    // not let go of the stream within kCloseBound is left to finish on a
    // thread of its own. In all these cases no output opens again in this
    // process.
    void close();

    // Whether the stream started and then stopped on its own: its device or
    // sound server went away. It stays open (and silent) until close().
    bool lost() const;

    bool isOpen() const { return stream_ != nullptr; }
    bool isRunning() const { return running_; }

    // Longest wait for the audio system to release a stream, in seconds.
    // Releasing a stream normally takes milliseconds.
    static constexpr double kCloseBound = 2.0;
    double sampleRate() const { return sampleRate_; }  // Hz; 48000 until a device's rate is known
    int channels() const { return channels_; }          // 0 until open

private:
    // Makes the stream's callbacks write silence and leave the render
    // callback alone; returns once none is inside it.
    void cutOff();
    // Whether a running stream has stopped being called: its server is gone,
    // even where the library has not noticed yet. Waits up to a few periods.
    bool silentlyStopped() const;

    // PortAudio's stream callback; `data` is the Shared state.
    static int streamCallback(const void* input, void* output, unsigned long frames,
                              const PaStreamCallbackTimeInfo* timeInfo, unsigned long statusFlags, void* data);

    // What the stream callback reads. It outlives the device when a close
    // times out, since the audio system may still call it then.
    struct Shared {
        RenderCallback callback = nullptr;
        void* context = nullptr;
        int channels = 0;
        std::atomic<bool> inCallback{false};  // set while a callback runs
        std::atomic<std::uint64_t> calls{0};  // callbacks so far
        std::atomic<bool> cutOff{false};      // set: callbacks write silence and leave the context alone
    };

    void* stream_ = nullptr;  // PaStream
    bool initialised_ = false;
    bool running_ = false;
    double sampleRate_ = 48000.0;
    int channels_ = 0;
    double latency_ = 0;  // s: the stream's suggested latency
    std::string jackClient_;  // the audio library's JACK client; empty without a JACK server
    std::shared_ptr<Shared> shared_;
};

}  // namespace zul::audio
