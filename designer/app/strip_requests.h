#pragma once
// What the chain strip and the module palette read and ask for: the design
// and the selected position they draw, the plate and live gain reduction a
// module's brick shows, the module preview, and the chain commands, the
// selection and the close-up their clicks and drags make. The controller
// implements it and hands it to both views when it builds the window; it
// outlives them. Main thread only.
#include <string>

#include "core/document/design.h"
#include "designer/inspector/shown_plate.h"

namespace zul::designer {

class StripRequests {
public:
    // --- what the views read ---
    virtual const zul::Json& design() const = 0;
    // The selected position in "slots", or kInputSlot, kOutputSlot, kNoSlot.
    virtual int selected() const = 0;
    // The plate the panel shows for the module at position `raw` of "slots".
    virtual ShownPlate plate(int raw) const = 0;
    // The live gain-reduction reading (dB, negative while reducing) of a usable slot; 0 when none.
    virtual float slotGR(int usable) const = 0;
    // The type key of the module the preview window shows; empty when none shows.
    virtual std::string previewedModule() const = 0;

    // --- what they ask for ---
    // Selects a position in "slots", kInputSlot or kOutputSlot.
    virtual void select(int index) = 0;
    // Inserts a new module at a position of "slots" (-1 appends); false when the chain is full.
    virtual bool addModule(const std::string& key, int index) = 0;
    virtual void moveSlot(int from, int to) = 0;
    virtual void removeSlot(int raw) = 0;
    // Powers a usable slot's module on or off.
    virtual void toggleSlot(int usable) = 0;
    // The close-up of the module at position `raw` of "slots" opened, or the open one closed.
    virtual void openCloseUp(int raw) = 0;
    virtual void closeCloseUp() = 0;
    // The preview window of a module type opened.
    virtual void previewModule(const std::string& key) = 0;

protected:
    ~StripRequests() = default;
};

}  // namespace zul::designer
