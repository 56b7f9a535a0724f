/*
 * Builds and parses the LV2 atom messages that carry two texts, the panel's choices and the
 * preset's name, between the UI and the plug-in. The constructor maps the URIs once, and without
 * active_ nothing is sent or read. Outgoing messages are laid out in a byte vector and leave
 * through write(); read() checks an incoming one against its stated size before following it, and
 * copies the text out of the host's buffer.
 */
#include "designer/template/lv2ui_state.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

#include <cstring>

#include "designer/template/lv2_uri.h"

namespace zul::plugin {

Lv2StateLink::Lv2StateLink(const LV2_URID_Map* map, Lv2UiLink link) : link_(link) {
    // Returning here leaves active_ false, which keeps write() from calling a null function.
    if (map == nullptr || map->map == nullptr || link.write == nullptr) return;
    const auto id = [map](const char* uri) { return map->map(map->handle, uri); };
    u_.eventTransfer = id(LV2_ATOM__eventTransfer);
    u_.object = id(LV2_ATOM__Object);
    u_.string = id(LV2_ATOM__String);
    u_.urid = id(LV2_ATOM__URID);
    u_.get = id(LV2_PATCH__Get);
    u_.set = id(LV2_PATCH__Set);
    u_.property = id(LV2_PATCH__property);
    u_.value = id(LV2_PATCH__value);
    u_.panel = id(kStatePanel);
    u_.preset = id(kStatePreset);
    // A URID of 0 means the host could not map the URI; one such failure turns the whole link off.
    active_ = u_.eventTransfer && u_.object && u_.string && u_.urid && u_.get && u_.set && u_.property && u_.value &&
              u_.panel && u_.preset;
}

// The length given to the host comes from the atom's own header, not from the vector, so the
// header's size must match the bytes that follow it.
void Lv2StateLink::write(const std::vector<std::uint8_t>& atom) {
    const auto* head = reinterpret_cast<const LV2_Atom*>(atom.data());
    link_.write(link_.controller, kPortControl, lv2_atom_total_size(head), u_.eventTransfer, head);
}

void Lv2StateLink::askAll() {
    if (!active_) return;
    // An object of type patch:Get with no properties. Messages are written
    // out by hand: they are a few fixed headers.
    std::vector<std::uint8_t> atom(sizeof(LV2_Atom_Object));
    LV2_Atom_Object object{};
    object.atom.type = u_.object;
    // An atom's size leaves out its own header: 8 here, for a message of 16 bytes.
    object.atom.size = sizeof(LV2_Atom_Object_Body);
    object.body.id = 0;
    object.body.otype = u_.get;
    std::memcpy(atom.data(), &object, sizeof object);
    write(atom);
}

void Lv2StateLink::set(LV2_URID property, std::string_view text) {
    // property key and URID, value key and string (with its terminator), each 8-byte padded
    const std::size_t bodySize = sizeof(LV2_Atom_Object_Body) + sizeof(LV2_Atom_Property_Body) +
                                 lv2_atom_pad_size(sizeof(LV2_URID)) + sizeof(LV2_Atom_Property_Body) +
                                 lv2_atom_pad_size(static_cast<std::uint32_t>(text.size() + 1));
    // For the text "{}" the body is 8 + 16 + 8 + 16 + 8 = 56 bytes, its 3 bytes with terminator
    // padded to 8, and the message is 64.
    std::vector<std::uint8_t> atom(sizeof(LV2_Atom) + bodySize, 0);
    std::uint8_t* at = atom.data();
    const auto put = [&at](const void* data, std::size_t size) {
        std::memcpy(at, data, size);
        at += size;
    };
    const LV2_Atom head{static_cast<std::uint32_t>(bodySize), u_.object};
    const LV2_Atom_Object_Body body{0, u_.set};
    put(&head, sizeof head);
    put(&body, sizeof body);
    const LV2_Atom_Property_Body key{u_.property, 0, {static_cast<std::uint32_t>(sizeof(LV2_URID)), u_.urid}};
    put(&key, sizeof key);
    put(&property, sizeof property);
    // Steps over the 4 bytes of padding after the URID, so that the next property starts on a
    // multiple of 8.
    at += lv2_atom_pad_size(sizeof(LV2_URID)) - sizeof(LV2_URID);
    // The stated size counts the terminator but not the padding.
    const LV2_Atom_Property_Body value{u_.value, 0, {static_cast<std::uint32_t>(text.size() + 1), u_.string}};
    put(&value, sizeof value);
    put(text.data(), text.size());  // the terminator and the padding are the zeros already there
    write(atom);
}

void Lv2StateLink::setPanel(std::string_view text) {
    if (active_ && text.size() <= kMaxPanelBytes) set(u_.panel, text);
}

void Lv2StateLink::setPreset(std::string_view name) {
    if (active_ && name.size() <= kMaxPresetNameBytes) set(u_.preset, name);
}

std::optional<Lv2StateLink::Report> Lv2StateLink::read(std::uint32_t port, std::uint32_t size,
                                                       std::uint32_t protocol, const void* buffer) const {
    if (!active_ || port != kPortNotify || protocol != u_.eventTransfer || buffer == nullptr ||
        size < sizeof(LV2_Atom_Object))
        return std::nullopt;
    LV2_Atom_Object object;
    std::memcpy(&object, buffer, sizeof object);
    // `size` is at least a whole object here, so the subtraction cannot wrap. The object may be
    // shorter than the buffer but not longer.
    if (object.atom.type != u_.object || object.body.otype != u_.set ||
        object.atom.size > size - sizeof(LV2_Atom) || object.atom.size < sizeof(LV2_Atom_Object_Body))
        return std::nullopt;

    // The properties, each checked to lie within the object before it is read.
    const auto* body = static_cast<const std::uint8_t*>(buffer) + sizeof(LV2_Atom);
    const std::size_t end = object.atom.size;
    LV2_URID property = 0;
    std::optional<std::string_view> text;
    // `at` counts from the start of the body, so the first property lies at 8, after the id and
    // type. Padding may carry it past `end`, which simply ends the loop.
    for (std::size_t at = sizeof(LV2_Atom_Object_Body); at + sizeof(LV2_Atom_Property_Body) <= end;) {
        LV2_Atom_Property_Body prop;
        std::memcpy(&prop, body + at, sizeof prop);
        const std::size_t valueAt = at + sizeof prop;
        // The loop condition keeps valueAt at or below `end`, so this cannot wrap either.
        if (prop.value.size > end - valueAt) return std::nullopt;
        // The two properties may come in either order, as they are paired up only after the loop;
        // other keys are passed over.
        if (prop.key == u_.property && prop.value.type == u_.urid && prop.value.size >= sizeof(LV2_URID)) {
            std::memcpy(&property, body + valueAt, sizeof property);
        } else if (prop.key == u_.value && prop.value.type == u_.string) {
            const auto* chars = reinterpret_cast<const char*>(body + valueAt);
            // Bounded by the value's size, so a string without a terminator is not read beyond its
            // end.
            text = std::string_view(chars, strnlen(chars, prop.value.size));
        }
        at = valueAt + lv2_atom_pad_size(prop.value.size);
    }
    // An empty string still counts as a text; only a missing one ends here.
    if (!text) return std::nullopt;
    if (property == u_.panel && text->size() <= kMaxPanelBytes) return Report{Report::Property::Panel, std::string(*text)};
    if (property == u_.preset && text->size() <= kMaxPresetNameBytes)
        return Report{Report::Property::Preset, std::string(*text)};
    return std::nullopt;
}

}  // namespace zul::plugin
