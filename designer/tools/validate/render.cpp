#include "designer/tools/validate/render.h"

#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "designer/template/zul_effect.h"
#include "designer/tools/validate/elf.h"
#include "platform/bundle/file_ops.h"

namespace zul::validate {
namespace {

constexpr double kRate = 48000.0;
constexpr std::uint32_t kMaxFrames = 512;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kToneFrames = 12000;  // 0.25 s of tones, then as much silence
constexpr std::uint32_t kSignalFrames = 24000;
constexpr std::uint32_t kBlockSizes[] = {512, 64, 1, 317};  // hosts vary the block length

// The fields of an ELF header that decide whether a file fits this process.
struct ElfKind {
    unsigned char wordSize = 0;   // EI_CLASS
    unsigned char byteOrder = 0;  // EI_DATA
    std::uint16_t type = 0;       // e_type
    std::uint16_t machine = 0;    // e_machine
};

// The kind of an ELF file, read in this machine's byte order (which only
// matters once the byte orders are equal); nullopt for any other file.
std::optional<ElfKind> elfKind(const std::filesystem::path& file) {
    std::array<unsigned char, 20> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
    if (std::memcmp(header.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
    ElfKind kind{header[EI_CLASS], header[EI_DATA]};
    std::memcpy(&kind.type, header.data() + 16, sizeof kind.type);  // same place in 32- and 64-bit headers
    std::memcpy(&kind.machine, header.data() + 18, sizeof kind.machine);
    return kind;
}

// Two tones, a different one per channel, at -12 dBFS, then silence.
std::vector<float> testSignal(std::uint32_t channel) {
    const double frequency = channel == 0 ? 220.0 : 1000.0;
    std::vector<float> signal(kSignalFrames, 0.0f);
    for (std::uint32_t i = 0; i < kToneFrames; ++i) {
        signal[i] = static_cast<float>(0.25 * std::sin(2.0 * std::numbers::pi * frequency * i / kRate));
    }
    return signal;
}

// Loads the library and closes it again when it goes out of scope.
class Library {
public:
    explicit Library(const std::filesystem::path& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (handle) dlclose(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    void* const handle;
};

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

}  // namespace

bool loadableHere(const std::filesystem::path& executable) {
    const auto kind = elfKind(executable);
    const auto self = elfKind("/proc/self/exe");
    return kind && self && kind->type == ET_DYN && kind->wordSize == self->wordSize &&
           kind->byteOrder == self->byteOrder && kind->machine == self->machine;
}

std::optional<Problems> checkRender(const std::filesystem::path& bundle) {
    const std::filesystem::path executable = bundle / "Contents" / "MacOS" / "ZUL";
    if (!loadableHere(executable)) return std::nullopt;
    // The loader maps the parts of the file that its headers name; touching one
    // past the end of a file that was cut short would fault this process.
    const auto bytes = bundle::readFileInside(bundle, "Contents/MacOS/ZUL");
    if (!bytes) return Problems{"Contents/MacOS/ZUL cannot be loaded: it cannot be read"};
    const std::string pastEnd =
        elfPartPastEnd({reinterpret_cast<const std::uint8_t*>(bytes->constData()), std::size_t(bytes->size())});
    if (!pastEnd.empty()) {
        return Problems{"Contents/MacOS/ZUL cannot be loaded: " + pastEnd + " lies past the end of the file"};
    }
    const Library library(executable);
    if (!library.handle) {
        const char* error = dlerror();
        return Problems{std::string("Contents/MacOS/ZUL cannot be loaded: ") + (error ? error : "unknown error")};
    }
    const auto factory = reinterpret_cast<ZULFactoryFunction>(dlsym(library.handle, "ZULFactory"));
    if (!factory) return Problems{"Contents/MacOS/ZUL does not export ZULFactory"};
    const ZULEffectInterface* api = factory();
    if (!api) return Problems{"ZULFactory returned no interface"};
    if (api->version != ZUL_EFFECT_INTERFACE_VERSION) {
        return Problems{"ZULFactory's interface has version " + std::to_string(api->version) + ", not " +
                        std::to_string(ZUL_EFFECT_INTERFACE_VERSION)};
    }
    if (!api->create || !api->prepare || !api->process || !api->destroy) {
        return Problems{"ZULFactory's interface lacks a function"};
    }
    if (!api->panelClass || std::strstr(api->panelClass, kClassPlaceholder)) {
        return Problems{"the panel class has no name of its own"};
    }
    return render(*api);
}

}  // namespace zul::validate
