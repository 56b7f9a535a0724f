#pragma once
// One instance of the exported plug-in as an LV2 host runs it: the effect of
// the bundle's design behind the port layout of lv2_uri.h.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "designer/template/effect.h"
#include "designer/template/lv2_uri.h"

namespace zul::plugin {

class Lv2Instance {
public:
    // The instance for `bundle` (its top folder, where manifest.ttl lies):
    // its design read as the designer reads a design file, refused (null)
    // when it cannot be read or when its codes give another URI than `uri`;
    // prepared for blocks of up to maxBlock frames (0: a default) at
    // sampleRate. Allocates; never throws.
    static std::unique_ptr<Lv2Instance> create(const std::filesystem::path& bundle, const std::string& uri,
                                               double sampleRate, unsigned maxBlock) noexcept;

    // Ports the host connects; a port index outside the layout is ignored.
    void connect(unsigned port, void* data) noexcept;
    // Clears the audio history (activate).
    void activate() noexcept;
    // One block of any length, in place and with aliased buffers; controls
    // are read from their ports through each entry's sanitising, meters and
    // the latency written to theirs. With an audio port not connected (which
    // hosts must not do) only the latency is written. Takes no lock,
    // allocates nothing.
    void run(unsigned frames) noexcept;

    unsigned portCount() const { return kFirstPort + static_cast<unsigned>(values_.size()); }

private:
    static constexpr unsigned kFirstPort = kFirstParamPort;

    std::unique_ptr<Effect> effect_;
    std::vector<float> values_;          // per flat entry: controls as last read, meters as last written
    std::vector<float*> ports_;          // per flat entry: the host's port, or null
    std::vector<unsigned char> meter_;   // per flat entry: 1 for a meter (an output port)
    const float* in_[2] = {nullptr, nullptr};
    float* out_[2] = {nullptr, nullptr};
    float* latency_ = nullptr;
};

// The URI of the bundle's plug-in, from the codes of its design; empty when
// the design cannot be read.
std::string bundleUri(const std::filesystem::path& bundle);

}  // namespace zul::plugin
