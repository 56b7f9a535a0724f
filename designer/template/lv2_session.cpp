/*
 * Moves two texts, the panel's choices and the preset's name, between patch messages, the host's
 * saved state and the notify port. receive and restore put an accepted text in its SharedText and
 * raise that property's pending flag; notify turns each raised flag into a patch:Set event. save
 * goes through SharedText::read instead of current, so it may overlap the audio thread. Without
 * mapped URIDs none of them touches a text: receive returns false, save and restore report
 * success.
 */
#include "designer/template/lv2_session.h"

#include "designer/template/lv2_atoms.h"

namespace zul::plugin {

Lv2Session::Lv2Session(const Lv2Urids& urids)
    : u_(urids), panel_(urids.statePanel, kMaxPanelBytes), preset_(urids.statePreset, kMaxPresetNameBytes) {}

Lv2Session::Property* Lv2Session::find(LV2_URID key) noexcept {
    // 0 is how receive marks a message that named no property, so it must not match a property
    // whose own key is 0.
    if (key == 0) return nullptr;
    if (key == panel_.key) return &panel_;
    if (key == preset_.key) return &preset_;
    return nullptr;
}

bool Lv2Session::receive(const LV2_Atom_Object* object) noexcept {
    if (!object || !u_.mapped()) return false;
    const LV2_URID type = object->body.otype;
    if (type != u_.patchSet && type != u_.patchGet) return false;
    LV2_URID key = 0;
    const LV2_Atom* value = nullptr;
    // Key and value may come in either order, so both are gathered before either is used; a
    // repeated one replaces the earlier.
    forEachProperty(object, [&](LV2_URID k, const LV2_Atom& v) {
        if (k == u_.patchProperty) key = uridOf(v, u_);
        if (k == u_.patchValue) value = &v;
    });
    Property* property = find(key);
    if (type == u_.patchGet) {
        // A Get with a known key flags that property, one without a key flags both, and one with
        // an unknown key flags nothing but still counts as handled.
        if (property) {
            property->pending.store(true, std::memory_order_relaxed);
        } else if (key == 0) {
            panel_.pending.store(true, std::memory_order_relaxed);
            preset_.pending.store(true, std::memory_order_relaxed);
        }
        return true;
    }
    if (!property) return true;
    std::string_view text;
    // set checks the length itself and keeps the old text when it refuses, so its result isn't
    // needed: the answer sends whatever current() then holds.
    if (value && textOf(*value, u_, text) && isStateText(text)) property->text.set(text);
    // A refused value is answered too: the UI learns what was kept.
    property->pending.store(true, std::memory_order_relaxed);
    return true;
}

bool Lv2Session::hasNews() const noexcept {
    return panel_.pending.load(std::memory_order_relaxed) || preset_.pending.load(std::memory_order_relaxed);
}

bool Lv2Session::write(LV2_Atom_Forge& forge, std::int64_t frame, const Property& property) noexcept {
    const std::string_view text = property.text.current();
    // The event header, the object's, patch:property's and patch:value's.
    const std::uint64_t needed = sizeof(LV2_Atom_Event) + sizeof(LV2_Atom_Object) +
                                 sizeof(LV2_Atom_Property_Body) + lv2_atom_pad_size(sizeof(LV2_URID)) +
                                 sizeof(LV2_Atom_Property_Body) +
                                 lv2_atom_pad_size(static_cast<std::uint32_t>(text.size() + 1));
    // Room is checked before the first byte, so an event is written whole or not at all. The
    // offset is compared first because the unsigned subtraction would wrap. The headers come to 72
    // bytes; a 4-byte name takes 5 with its NUL, padded to 8, so 80 are asked for.
    if (forge.offset > forge.size || forge.size - forge.offset < needed) return false;
    LV2_Atom_Forge_Frame frameOfObject;
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_object(&forge, &frameOfObject, 0, u_.patchSet);
    lv2_atom_forge_key(&forge, u_.patchProperty);
    lv2_atom_forge_urid(&forge, property.key);
    lv2_atom_forge_key(&forge, u_.patchValue);
    lv2_atom_forge_string(&forge, text.data(), static_cast<std::uint32_t>(text.size()));
    // The forge links to this local frame until it is popped, so the pop must come before the
    // return.
    lv2_atom_forge_pop(&forge, &frameOfObject);
    return true;
}

void Lv2Session::notify(LV2_Atom_Forge& forge, std::int64_t frame) noexcept {
    if (!u_.mapped()) return;
    for (Property* property : {&panel_, &preset_}) {
        if (!property->pending.load(std::memory_order_relaxed)) continue;
        // The flag is lowered only after a full write. When the panel doesn't fit, the preset
        // waits as well, even if it would.
        if (!write(forge, frame, *property)) return;
        property->pending.store(false, std::memory_order_relaxed);
    }
}

LV2_State_Status Lv2Session::save(LV2_State_Store_Function store, LV2_State_Handle handle) const {
    if (!store || !u_.mapped()) return LV2_STATE_SUCCESS;
    for (const Property* property : {&panel_, &preset_}) {
        // This is a private copy, so a set on the audio thread during the store call can't change
        // the bytes handed to the host.
        const std::string text = property->text.read();
        // The value is stored with its terminating NUL, as atom:String is.
        const LV2_State_Status status = store(handle, property->key, text.c_str(), text.size() + 1, u_.atomString,
                                              LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
        if (status != LV2_STATE_SUCCESS) return status;
    }
    return LV2_STATE_SUCCESS;
}

LV2_State_Status Lv2Session::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept {
    if (!retrieve || !u_.mapped()) return LV2_STATE_SUCCESS;
    for (Property* property : {&panel_, &preset_}) {
        std::size_t size = 0;
        std::uint32_t type = 0;
        std::uint32_t flags = 0;
        const void* data = retrieve(handle, property->key, &size, &type, &flags);
        if (!data) {
            if (property == &preset_) property->text.set({});
        } else if (type == u_.atomString) {
            std::string_view text(static_cast<const char*>(data), size);
            // isStateText refuses any NUL, so the one terminator save adds is dropped first: 5
            // stored bytes for "Init" become 4. A value without a terminator is taken whole.
            if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
            if (isStateText(text)) property->text.set(text);
        }
        property->pending.store(true, std::memory_order_relaxed);
    }
    return LV2_STATE_SUCCESS;
}

}  // namespace zul::plugin
