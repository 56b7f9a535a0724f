#pragma once
// What one instance keeps beyond its ports: the panel's choices and the name
// of the preset in effect (lv2_uri.h describes both and the messages). The
// UI reads and changes them through messages on the atom ports; the host
// saves and restores them with its session through state:interface.
//
// Threads: receive and notify run in run() on the audio thread and take no
// lock and allocate nothing; save runs on a host's thread, possibly while
// run() runs; restore runs while neither run() nor save does.
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "designer/template/lv2_state_text.h"
#include "designer/template/lv2_urids.h"

namespace zul::plugin {

class Lv2Session {
public:
    // Allocates the room for both texts.
    explicit Lv2Session(const Lv2Urids& urids);

    // A message from the UI: a patch:Set of one property (kept when it is a
    // text within its bound, else refused) or a patch:Get of one or all.
    // Either way the properties it names are sent back by the next notify.
    // False for an object that is neither.
    bool receive(const LV2_Atom_Object* object) noexcept;
    // Writes a patch:Set event at `frame` for each property still to be sent,
    // into the sequence the forge is writing, as far as there is room; the
    // rest waits for the next call.
    void notify(LV2_Atom_Forge& forge, std::int64_t frame) noexcept;
    bool hasNews() const noexcept;

    // Stores both properties as atom:String (plain data, portable).
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) const;
    // Reads both back: the preset's name cleared when the state has none,
    // the panel's choices kept when it has none (a preset the host applies
    // names only its preset); a value of another type, too long or not UTF-8
    // is ignored. Every open UI is told the result.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

    // The texts as the audio thread last set them; for tests. Allocates.
    std::string panel() const { return panel_.text.read(); }
    std::string preset() const { return preset_.text.read(); }

private:
    struct Property {
        Property(LV2_URID k, std::size_t capacity) : key(k), text(capacity) {}
        LV2_URID key;
        SharedText text;
        std::atomic<bool> pending{false};  // the UI is still to be told
    };

    Property* find(LV2_URID key) noexcept;
    bool write(LV2_Atom_Forge& forge, std::int64_t frame, const Property& property) noexcept;

    Lv2Urids u_;
    Property panel_;
    Property preset_;
};

}  // namespace zul::plugin
