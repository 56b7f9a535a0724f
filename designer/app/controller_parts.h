#pragma once
// The collaborators a controller owns, made in this order once the player
// and the design session are, and ended in the reverse order before them.
// Each is given what it works with (the session, the services, the
// collaborators made before it) and, for what it asks of the controller, an
// interface of just those requests that the controller implements. Included
// by the controller's own source files alone.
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
    Parts(ZULController& c, zul::designer::DesignSession& session, zul::Player& player, const zul::designer::Services& services)
        : views(c, session, services),
          previews(c, session, views, services),
          closeUp(c, session, views),
          overlays(c, session, views, services),
          transport(c, session, player, views, overlays, services),
          document(c, session, player, views, overlays, transport, services),
          startScreens(c, session, views, closeUp, overlays, document, services),
          topBar(c, {session, player, services, views, previews, overlays, transport, document, startScreens}),
          menu(c, session, views, document, startScreens),
          autosave(c, session, overlays, document, services),
          pictures(c, session, overlays, services),
          chain(c, session, views, closeUp, overlays, services),
          presets(c, session, views, services),
          exportFront(c, session, views, document, services, [this] { automation.markFailed(); }),
          arrangeCommands(c),
          arrangeTools(c, arrangeCommands),
          elementLibrary(c),
          automation(c, {session, player, services, views, previews, closeUp, startScreens, menu, chain, pictures,
                         exportFront, arrangeCommands, arrangeTools, elementLibrary}) {}

    zul::designer::MainViews views;
    zul::designer::PreviewWindows previews;
    zul::designer::CloseUp closeUp;
    zul::designer::Overlays overlays;
    zul::designer::Transport transport;
    zul::designer::DocumentCommands document;
    zul::designer::StartScreens startScreens;
    zul::designer::TopBar topBar;
    zul::designer::MainMenu menu;
    zul::designer::AutosaveFiles autosave;
    zul::designer::PictureCommands pictures;
    zul::designer::ChainCommands chain;
    zul::designer::PresetCommands presets;
    zul::designer::ExportFront exportFront;
    zul::designer::ArrangeCommands arrangeCommands;
    zul::designer::ArrangeTools arrangeTools;
    zul::designer::ElementLibrary elementLibrary;
    zul::designer::AutomationRun automation;  // what the command line asks of this run
};
