#pragma once
// The main menu, built in code on the main window's menu bar: the
// application, File, Edit, View and Window menus. It keeps its items, so that
// Undo and Redo follow the undo stacks and a key equivalent finds the item it
// runs. Main thread only.
#include <QObject>
#include <vector>

#include "designer/inspector/inspector_tabs.h"

class QAction;
class QKeySequence;
class QMainWindow;

namespace zul::designer {

class DesignSession;
class DocumentCommands;
class MainViews;
class StartScreens;

// A QObject: its items' closures run in its lifetime.
class MainMenu : public QObject {
public:
    // What the menu asks of its owner: the window whose menu bar it fills,
    // undo and redo, and an inspector page.
    class Requests {
    public:
        virtual QMainWindow* window() const = 0;
        virtual void undo() = 0;
        virtual void redo() = 0;
        virtual void showInspectorPage(InspectorTab tab) = 0;

    protected:
        ~Requests() = default;
    };

    MainMenu(Requests& requests, const DesignSession& session, MainViews& views, DocumentCommands& document,
             StartScreens& startScreens)
        : _r(requests), _session(session), _views(views), _document(document), _startScreens(startScreens) {}

    // Builds the menus anew on the controller's window.
    void build();
    // Enables Undo and Redo exactly when their stacks hold a snapshot.
    void updateUndoActions();
    // Runs the enabled menu item whose shortcut is `keys`; false when none.
    bool performKeyEquivalent(const QKeySequence& keys);
    QAction* undoAction() const { return _undo; }
    QAction* redoAction() const { return _redo; }

private:
    Requests& _r;
    const DesignSession& _session;
    MainViews& _views;
    DocumentCommands& _document;
    StartScreens& _startScreens;
    QAction* _undo = nullptr;
    QAction* _redo = nullptr;
    std::vector<QAction*> _items;  // every item, for key equivalents
};

}  // namespace zul::designer
