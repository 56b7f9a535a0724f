#pragma once
// The main menu, built in code on the main window's menu bar: the
// application, File, Edit, View and Window menus. It keeps its items, so that
// Undo and Redo follow the undo stacks and a key equivalent finds the item it
// runs. Main thread only.
#include <vector>

class QAction;
class QKeySequence;
class ZULController;

namespace app {

class MainMenu {
public:
    explicit MainMenu(ZULController& controller) : _c(controller) {}

    // Builds the menus anew on the controller's window.
    void build();
    // Enables Undo and Redo exactly when their stacks hold a snapshot.
    void updateUndoActions();
    // Runs the enabled menu item whose shortcut is `keys`; false when none.
    bool performKeyEquivalent(const QKeySequence& keys);
    QAction* undoAction() const { return _undo; }
    QAction* redoAction() const { return _redo; }

private:
    ZULController& _c;
    QAction* _undo = nullptr;
    QAction* _redo = nullptr;
    std::vector<QAction*> _items;  // every item, for key equivalents
};

}  // namespace app
