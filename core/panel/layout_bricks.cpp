// Module bricks: one per usable slot, with its colours by skin, knob style,
// picture, title, power switch, width class, growth, meter place and style.
#include <cstdio>

#include "core/document/catalogue.h"
#include "core/document/design_keys.h"
#include "core/document/design_look.h"
#include "core/document/meter_suggestions.h"
#include "core/document/meter_types.h"
#include "core/document/style_tables.h"
#include "core/panel/layout_pass.h"

namespace zul::ui::pass {

// Plate colour, ink, accent, material and knob style of a module under the skin.
static void plateLook(const Pass& p, Brick& b, const Json& S, const ModuleType& type) {
    const Skin& skin = p.skin;
    const int m = dcolor(S, "color", type.color);
    if (skin.plateStyle == 9) {
        b.color = m;
        b.accent = type.light;
        b.material = type.face;
        b.knobStyle = type.knobStyle;
        b.typeCap = type.knobColor;
        b.ink = type.ink != -1 && m == type.color ? type.ink : contrast(m);
        return;
    }
    const bool colorBricks = dbool(p.design, "colorBricks", false);
    b.color = skin.ownColors && skin.plateStyle != 1 && skin.plateStyle != 2 ? m : skin.plate;
    if (colorBricks) b.color = m;
    b.material = p.skinMaterial;
    b.knobStyle = skin.knobStyle;
    b.ink = colorBricks || skin.ink == -1 || skin.ownColors ? contrast(b.color) : skin.ink;
    b.accent = skin.lightMode == 3 ? m : skin.lightMode == 1 ? categoryAccent(type.category) : skin.light;
}

void buildModuleBricks(Pass& p) {
    const Json& d = p.design;
    const std::string designKnob = dstr(d, "knobStyle", "SKIN DEFAULT");
    for (int i = 0; i < static_cast<int>(p.slots.size()); ++i) {
        const Json& S = p.slot(i);
        const ModuleType* type = findModuleType(dstr(S, "key"));
        if (!type) continue;  // designSlots lists known types only
        Brick b;
        b.slot = i;
        plateLook(p, b, S, *type);

        if (!designKnob.empty() && designKnob != "SKIN DEFAULT") b.knobStyle = p.globalKnob;
        b.knobStyle = knobIndexNamed(dstr(S, "knob", "SKIN DEFAULT"), b.knobStyle);

        b.image = dstr(S, "image");
        b.imagePos = ddict(S, "imagePos");
        b.imageAlpha = num(S, "imageAlpha", 1);

        b.title = dstr(S, "title", type->name);
        char path[48];
        std::snprintf(path, sizeof path, "slot.%d.title", i);
        b.titlePath = path;

        b.powerPid = p.onSwitchOf(i);
        b.units = unitsOf(S);
        b.growW = num(S, "growW", 0);
        b.growH = num(S, "growH", 0);

        // The module's own default place applies in the rack, where it can be
        // honoured; elsewhere a slot without "meterPlace" has its meter left.
        const MeterPlacement place = meterPlacement(S, p.rack);
        b.meterPlace = place.place;
        b.meterAt = place.at;
        b.arrange = ddict(S, "arrange");

        std::string style = canonicalMeter(dstr(S, "meter", type->meter));
        if (dstr(S, "meter") == "NONE" || dbool(S, "hideMeter", false)) style = "NONE";
        b.powerHidden = dbool(S, "hideLamp", p.stripLayout);
        b.titleHidden = dbool(S, "hideTitle", p.stripLayout);
        if (style != "NONE") {
            b.meterPid = meterFor(p.table, i, b.gr, b.meterPid2);
            if (b.meterPid >= 0) {
                b.meterStyle = style;
                b.analog = meterIsAnalog(style);
                if (b.analog) b.meterStyle = meterStyleShown(style, S, d, p.skin);
            }
        }
        buildControls(p, b, S, i);
        p.modules.push_back(std::move(b));
    }
}

}  // namespace zul::ui::pass
