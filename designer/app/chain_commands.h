#pragma once
// Commands on the design's chain of modules: adding, moving and removing a
// module, each one edit that rebuilds the engine and selects what it touched,
// and powering a module on or off, which is no edit. Main thread only.
#include <string>

class ZULController;

namespace app {

class ChainCommands {
public:
    explicit ChainCommands(ZULController& controller) : _c(controller) {}

    // Inserts a new module at a position of "slots" (-1 or past the end appends);
    // false when the chain is full (a beep, nothing changes).
    bool addModule(const std::string& key, int index);
    void moveSlot(int from, int to);
    void removeSlot(int index);
    // Powers a usable slot's module on or off (not an edit: no undo point).
    void toggleSlot(int usableSlot);

private:
    ZULController& _c;
};

}  // namespace app
