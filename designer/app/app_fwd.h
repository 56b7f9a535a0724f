#pragma once
// Forward declarations of the designer application's collaborators and the
// preview player, for headers that name them without using them.

namespace zul {
struct Player;
}  // namespace zul

namespace zul::designer {
class ArrangeCommands;
class ArrangeTools;
class AutomationRun;
class AutosaveFiles;
class ChainCommands;
class CloseUp;
class DocumentCommands;
class ElementLibrary;
class ExportFront;
class MainMenu;
class MainViews;
class Overlays;
class PictureCommands;
class PresetCommands;
class PreviewWindows;
class StartScreens;
class TopBar;
class Transport;
}  // namespace zul::designer
