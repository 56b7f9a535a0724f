#pragma once
// The collaborators a controller owns, made in this order when the
// controller is made (before its design session) and ended, in the reverse
// order, after it. Included by the controller's own source files alone.
#include "designer/app/ZULController.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/app/automation_run.h"
#include "designer/app/autosave_files.h"
#include "designer/app/chain_commands.h"
#include "designer/app/closeup.h"
#include "designer/app/document_commands.h"
#include "designer/arrange/element_library.h"
#include "designer/app/export_front.h"
#include "designer/app/main_menu.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/picture_commands.h"
#include "designer/app/preset_commands.h"
#include "designer/app/preview_windows.h"
#include "designer/app/start_screens.h"
#include "designer/app/top_bar.h"
#include "designer/app/transport.h"

struct ZULController::Parts {
    explicit Parts(ZULController& c)
        : previews(c),
          overlays(c),
          closeUp(c),
          views(c),
          topBar(c),
          menu(c),
          transport(c),
          startScreens(c),
          document(c),
          autosave(c),
          pictures(c),
          chain(c),
          presets(c),
          exportFront(c, [this] { automation.markFailed(); }),
          arrangeCommands(c),
          arrangeTools(c, arrangeCommands),
          elementLibrary(c),
          automation(c) {}

    app::PreviewWindows previews;
    app::Overlays overlays;
    app::CloseUp closeUp;
    app::MainViews views;
    app::TopBar topBar;
    app::MainMenu menu;
    app::Transport transport;
    app::StartScreens startScreens;
    app::DocumentCommands document;
    app::AutosaveFiles autosave;
    app::PictureCommands pictures;
    app::ChainCommands chain;
    app::PresetCommands presets;
    app::ExportFront exportFront;
    app::ArrangeCommands arrangeCommands;
    app::ArrangeTools arrangeTools;
    app::ElementLibrary elementLibrary;
    app::AutomationRun automation;  // what the command line asks of this run
};
