#pragma once
// One instance of the exported plug-in as an LV2 host runs it: the effect of
// the bundle's design behind the port layout of lv2_uri.h and the port table
// of lv2_ports.h, following the host's song, bypass and offline rendering,
// and keeping its session state (lv2_session.h).
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "designer/template/effect.h"
#include "designer/template/lv2_ports.h"
#include "designer/template/lv2_session.h"
#include "designer/template/lv2_uri.h"
#include "designer/template/lv2_urids.h"

namespace zul::plugin {

class Lv2Instance {
public:
    // The instance for `bundle` (its top folder, where manifest.ttl lies):
    // its design read as the designer reads a design file, refused (null)
    // when it cannot be read or when its codes give another URI than `uri`;
    // prepared for blocks of up to maxBlock frames (0: a default) at
    // sampleRate. `map` (may be null) is the host's urid:map: without it the
    // atom ports and the state are ignored. Allocates; never throws.
    static std::unique_ptr<Lv2Instance> create(const std::filesystem::path& bundle, const std::string& uri,
                                               double sampleRate, unsigned maxBlock,
                                               const LV2_URID_Map* map) noexcept;

    // Ports the host connects; a port index outside the layout is ignored.
    void connect(unsigned port, void* data) noexcept;
    // Returns the effect to its state after prepare (every module's history,
    // modulation and random generators); values, bypass and tempo stay.
    void activate() noexcept;
    // One block of any length, in place and with aliased buffers. Controls
    // are read from their ports through each entry's sanitising; the block
    // is split at each event of the control port, where the song's position
    // and the UI's messages take effect; meters, the latency and the
    // answers to the UI (notify) are written. With an audio port not
    // connected (which hosts must not do) no audio is processed. Takes no
    // lock, allocates nothing.
    void run(unsigned frames) noexcept;

    // state:interface. save may run while run() does; restore may not.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) const;
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

    unsigned portCount() const { return ports_.portCount(); }

private:
    void readControls() noexcept;
    void readSwitches() noexcept;
    void process(unsigned from, unsigned to) noexcept;
    // An event other than a new song position: the panel's messages.
    void handle(const LV2_Atom_Event& event) noexcept;
    // True, with `song` set, when the event is a position that says
    // something the last one did not.
    bool newPosition(const LV2_Atom_Event& event, Transport& song) const noexcept;
    void beginNotify() noexcept;
    void endNotify() noexcept;

    std::unique_ptr<Effect> effect_;
    PortMap ports_;                          // parameter ports and their flat entries
    std::vector<float> values_;              // per flat entry: controls as last read, meters as last written
    std::vector<float*> params_;             // per table position: the host's port, or null
    std::vector<unsigned char> meter_;       // per flat entry: 1 for a meter (an output port)
    const float* in_[2] = {nullptr, nullptr};
    float* out_[2] = {nullptr, nullptr};
    float* latency_ = nullptr;
    const LV2_Atom_Sequence* control_ = nullptr;
    // Where an event the host hands over off its 64-bit boundary is read
    // from: room for the largest message the plug-in takes (a panel's choices).
    alignas(8) std::array<std::uint8_t, kMaxPanelBytes + 1024> realigned_{};
    LV2_Atom_Sequence* notify_ = nullptr;
    const float* enabled_ = nullptr;
    const float* freewheel_ = nullptr;
    bool bypassed_ = false;
    bool offline_ = false;

    Lv2Urids urids_;
    LV2_Atom_Forge forge_{};
    LV2_Atom_Forge_Frame notifyFrame_{};
    bool notifying_ = false;
    Transport song_{};  // the song as the host last described it
    std::unique_ptr<Lv2Session> session_;
};

// The URI of the bundle's plug-in, from the codes of its design; empty when
// the design cannot be read.
std::string bundleUri(const std::filesystem::path& bundle);

}  // namespace zul::plugin
