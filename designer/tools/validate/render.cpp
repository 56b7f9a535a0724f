/*
 * Loads the panel's executable in a forked child, drives the effect it makes through a short
 * stereo signal and looks for output that is not finite. The child writes its problems as lines of
 * text, and the parent splits them into a list again. How the child ended is judged before its
 * text is used: a timeout, then a signal, then an exit without the finished report. Within the
 * child the effect is made, prepared, run and destroyed while the library stays open.
 */
#include "designer/tools/validate/render.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "designer/template/zul_effect.h"
#include "platform/bundle/process.h"

namespace zul::validate {
namespace {

constexpr double kRate = 48000.0;
constexpr std::uint32_t kMaxFrames = 512;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kToneFrames = 12000;  // 0.25 s of tones, then as much silence
constexpr std::uint32_t kSignalFrames = 24000;
// No block may exceed kMaxFrames, the size given to prepare and of the output buffers. One round
// takes 894 frames; 26 rounds make 23244, then 512, 64 and 1 follow, and the last block is cut
// from 317 to 179 frames.
constexpr std::uint32_t kBlockSizes[] = {512, 64, 1, 317};  // hosts vary the block length

// Two tones, a different one per channel, at -12 dBFS, then silence.
std::vector<float> testSignal(std::uint32_t channel) {
    const double frequency = channel == 0 ? 220.0 : 1000.0;
    std::vector<float> signal(kSignalFrames, 0.0f);
    for (std::uint32_t i = 0; i < kToneFrames; ++i) {
        // The 1000 Hz tone has a period of 48 frames and so reaches its peak of 0.25 at frame 12.
        // The silent rest is processed too, which catches output that turns non-finite only after
        // the input stops.
        signal[i] = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate));
    }
    return signal;
}

// Loads the library and closes it again when it goes out of scope.
class Library {
public:
    // RTLD_NOW resolves every function at once, so an unresolved one fails the load here instead
    // of ending the process in the middle of the render.
    explicit Library(const std::filesystem::path& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (handle) dlclose(handle);
    }
    // A copy would close the same handle a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    void* const handle;
};

// Expects an interface whose four functions renderHere has found non-null. Once create has
// succeeded, destroy is reached on every path, also after a failed prepare or bad output.
Problems render(const ZULEffectInterface& api) {
    ZULEffect* effect = api.create();
    if (!effect) return {"the effect cannot be made from the bundle's design"};
    Problems problems;
    if (!api.prepare(effect, kRate, kMaxFrames, kChannels)) {
        problems.push_back("prepare (48000 Hz, 512 frames, 2 channels) failed");
    } else {
        const std::vector<float> left = testSignal(0);
        const std::vector<float> right = testSignal(1);
        std::vector<float> outLeft(kMaxFrames);
        std::vector<float> outRight(kMaxFrames);
        float* const out[] = {outLeft.data(), outRight.data()};
        std::size_t block = 0;
        for (std::uint32_t at = 0; at < kSignalFrames && problems.empty(); ++block) {
            const std::uint32_t frames = std::min(kBlockSizes[block % std::size(kBlockSizes)], kSignalFrames - at);
            const float* const in[] = {left.data() + at, right.data() + at};
            // Input moves on through the signal while output is written from the start of its
            // buffers each time, so out[c][i] belongs to frame at + i: the third block starts at
            // 512 + 64 = 576.
            api.process(effect, in, out, frames);
            for (std::uint32_t c = 0; c < kChannels && problems.empty(); ++c) {
                for (std::uint32_t i = 0; i < frames; ++i) {
                    if (!std::isfinite(out[c][i])) {
                        problems.push_back("the output is not finite at frame " + std::to_string(at + i) +
                                           " of channel " + std::to_string(c + 1));
                        break;
                    }
                }
            }
            at += frames;
        }
    }
    api.destroy(effect);
    return problems;
}

// Loads the executable and renders through it, in this process.
Problems renderHere(const std::filesystem::path& bundle) {
    const std::filesystem::path executable = bundle / "Contents" / "MacOS" / "ZUL";
    // Must outlive `api` and the effect, whose code and data lie in the library; it is closed on
    // return, after render has destroyed the effect.
    const Library library(executable);
    if (!library.handle) {
        const char* error = dlerror();
        return Problems{std::string("Contents/MacOS/ZUL cannot be loaded: ") + (error ? error : "unknown error")};
    }
    const auto factory = reinterpret_cast<ZULFactoryFunction>(dlsym(library.handle, "ZULFactory"));
    if (!factory) return Problems{"Contents/MacOS/ZUL does not export ZULFactory"};
    const ZULEffectInterface* api = factory();
    if (!api) return Problems{"ZULFactory returned no interface"};
    // The version comes before the function pointers, since another version may lay out the fields
    // differently.
    if (api->version != ZUL_EFFECT_INTERFACE_VERSION) {
        return Problems{"ZULFactory's interface has version " + std::to_string(api->version) + ", not " +
                        std::to_string(ZUL_EFFECT_INTERFACE_VERSION)};
    }
    if (!api->create || !api->prepare || !api->process || !api->destroy) {
        return Problems{"ZULFactory's interface lacks a function"};
    }
    // The null test guards strstr, which needs a text. The placeholder counts anywhere within the
    // name.
    if (!api->panelClass || std::strstr(api->panelClass, kClassPlaceholder)) {
        return Problems{"the panel class has no name of its own"};
    }
    return render(*api);
}

}  // namespace

Problems checkRender(const std::filesystem::path& bundle, std::chrono::milliseconds limit) {
    const bundle::ChildReport report = bundle::runForkedReporting(
        [&](std::string& text) {
            const Problems problems = renderHere(bundle);
            // Each problem ends with a line break, which the parent relies on: it drops a last
            // piece without one.
            for (const std::string& problem : problems) text += problem + "\n";
            return problems.empty() ? 0 : 1;
        },
        limit);
    const bundle::ChildEnd& end = report.end;
    // Tested first, so a child that ran out of time gets this message whatever else its end says.
    if (end.timedOut) {
        return {"the plug-in did not finish loading and rendering within " + seconds(limit) + " s"};
    }
    if (!end.exited) {
        return {"the plug-in crashed while loading or rendering (signal " + std::to_string(end.signal) + ", " +
                std::string(end.signal > 0 ? ::strsignal(end.signal) : "unknown") + ")"};
    }
    // Only a child that says it finished has loaded, made, rendered and
    // destroyed the effect: one that exited (with any status) did not.
    if (!report.finished) {
        return {"the plug-in ended the process while loading or rendering (exit status " + std::to_string(end.status) +
                ")"};
    }
    Problems problems;
    const std::string& text = report.text;
    for (std::size_t start = 0, stop; (stop = text.find('\n', start)) != std::string::npos; start = stop + 1)
        problems.push_back(text.substr(start, stop - start));
    // A failing status without any text must not come out as an empty list, which would mean the
    // check passed.
    if (end.status != 0 && problems.empty()) problems.push_back("the render failed");
    return problems;
}

std::string seconds(std::chrono::milliseconds limit) {
    char text[32];
    // %g drops trailing zeros: 30000 ms gives "30" and 1500 ms gives "1.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(limit.count()) / 1000.0);
    return text;
}

}  // namespace zul::validate
