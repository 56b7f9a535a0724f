/*
 * Fills the window's menu bar and passes each triggered item on to the object that does the work:
 * document commands, views, start screens or the menu's owner. Cut, Copy, Paste and Select All go
 * to whichever widget has the focus instead. Items made through one helper are also listed in
 * _items, which performKeyEquivalent searches, so a shortcut and a click run the same action. The
 * actions do not watch the undo stacks: updateUndoActions has to be called again whenever those
 * change.
 */
#include "designer/app/main_menu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "designer/app/document_commands.h"
#include "designer/inspector/inspector_tabs.h"
#include "designer/app/main_views.h"
#include "designer/app/start_screens.h"
#include "designer/session/design_session.h"

namespace {

// Shown as the application menu's title and in its About, Hide and Quit items.
constexpr const char* kProductName = "KORVANDE";

// The text field (or other editor) with the keyboard focus runs one of its
// standard editing commands; a widget without it (the chain, the panel's
// scroll view) is left alone rather than asked for a method it lacks.
void editorCommand(const char* command) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    // indexOfMethod wants a full normalized signature such as "selectAll()", while invokeMethod
    // below takes the bare name.
    const QByteArray signature = QMetaObject::normalizedSignature((QByteArray(command) + "()").constData());
    if (focus->metaObject()->indexOfMethod(signature.constData()) < 0) return;
    QMetaObject::invokeMethod(focus, command);
}

}  // namespace

namespace zul::designer {

void MainMenu::build() {
    QMainWindow* const window = _r.window();
    QMenuBar* bar = window->menuBar();
    bar->clear();
    // The old actions must leave the list before new ones are added, or performKeyEquivalent would
    // find a previous build's item first.
    _items.clear();
    const QString product = QString::fromLatin1(kProductName);

    // Creates an item, connects it and records it for key equivalents. With this menu as the
    // connection's context, Qt drops the connection when the menu is destroyed, so closures that
    // captured it cannot run later.
    auto item = [this](QMenu* menu, const QString& title, const QKeySequence& keys, auto&& run) {
        QAction* action = menu->addAction(title);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, this, run);
        _items.push_back(action);
        return action;
    };
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    const auto ctrlShift = [](int key) { return QKeySequence(Qt::CTRL | Qt::SHIFT | key); };

    QMenu* appMenu = bar->addMenu(product);
    item(appMenu, "About " + product, QKeySequence(),
         [window, product] { QMessageBox::about(window, "About " + product, product + " | LV2 Plug-in Maker"); });
    appMenu->addSeparator();
    // There may be no dock to bring hidden windows back: hiding minimises them.
    item(appMenu, "Hide " + product, ctrl(Qt::Key_H), [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow()) w->showMinimized();
    });
    // One action in two menus, so Ctrl+Q stays one unambiguous shortcut.
    QAction* quit = item(appMenu, "Quit " + product, ctrl(Qt::Key_Q), [this] { _document.quit(); });

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    item(file, QStringLiteral("New\u2026  (1U / 2U / 12 SLOT)"), ctrl(Qt::Key_N),
         [this] { _startScreens.showFormats(); });
    file->addSeparator();
    item(file, QStringLiteral("Open\u2026"), ctrl(Qt::Key_O), [this] { _document.open(); });
    item(file, QStringLiteral("Save"), ctrl(Qt::Key_S), [this] { _document.save(false); });
    item(file, QStringLiteral("Save As\u2026"), ctrlShift(Qt::Key_S), [this] { _document.save(true); });
    file->addSeparator();
    item(file, QStringLiteral("Export Plugin\u2026"), ctrl(Qt::Key_E),
         [this] { _r.showInspectorPage(InspectorTab::Export); });
    file->addSeparator();
    // Added directly rather than through item(), which would create a second action; it is in
    // _items already.
    file->addAction(quit);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    // Kept apart from the list because updateUndoActions switches these two on and off.
    _undo = item(edit, QStringLiteral("Undo"), ctrl(Qt::Key_Z), [this] { _r.undo(); });
    _redo = item(edit, QStringLiteral("Redo"), ctrlShift(Qt::Key_Z), [this] { _r.redo(); });
    edit->addSeparator();
    item(edit, QStringLiteral("Cut"), ctrl(Qt::Key_X), [] { editorCommand("cut"); });
    item(edit, QStringLiteral("Copy"), ctrl(Qt::Key_C), [] { editorCommand("copy"); });
    item(edit, QStringLiteral("Paste"), ctrl(Qt::Key_V), [] { editorCommand("paste"); });
    item(edit, QStringLiteral("Select All"), ctrl(Qt::Key_A), [] { editorCommand("selectAll"); });

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    item(view, QStringLiteral("Zoom In"), ctrl(Qt::Key_Equal), [this] { _views.zoomIn(); });
    item(view, QStringLiteral("Zoom Out"), ctrl(Qt::Key_Minus), [this] { _views.zoomOut(); });
    item(view, QStringLiteral("Actual Size (as in the DAW)"), ctrl(Qt::Key_1), [this] { _views.zoomActual(); });
    item(view, QStringLiteral("Fit to Window"), ctrl(Qt::Key_0), [this] { _views.zoomFit(); });

    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    item(windowMenu, QStringLiteral("Minimize"), ctrl(Qt::Key_M), [] {
        // No window of the application may be active, in which case nothing happens.
        if (QWidget* w = QApplication::activeWindow()) w->showMinimized();
    });

    // New actions start enabled, so their state has to be set from the session once here.
    updateUndoActions();
}

void MainMenu::updateUndoActions() {
    // The pointers are null until build() has run, so an earlier call does nothing.
    if (_undo) _undo->setEnabled(_session.canUndo());
    if (_redo) _redo->setEnabled(_session.canRedo());
}

bool MainMenu::performKeyEquivalent(const QKeySequence& keys) {
    for (QAction* action : _items) {
        // Items without a shortcut are skipped; otherwise an empty key sequence would match About,
        // the first item. A disabled item does not match either, so Ctrl+Z with nothing to undo
        // returns false.
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == keys) {
            action->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace zul::designer
