// The automation run: the keys in their fixed order, the snapshot, and the
// panel probes.
#include "designer/app/chain_commands.h"
#include "designer/app/picture_commands.h"
#include "designer/arrange/element_library.h"
#include "designer/app/automation_run.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/document/design_io.h"
#include "core/document/numeric.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/player/player.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/main_menu.h"
#include "designer/app/start_screens.h"
#include "designer/app/closeup.h"
#include "designer/app/preview_windows.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/app/main_views.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/kit/pictures.h"
#include "designer/app/automation_values.h"
#include "designer/app/echo_dialogs.h"
#include "designer/app/export_front.h"
#include "designer/kit/view_kit.h"
#include "designer/app/services.h"
#include "platform/bundle/file_ops.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;
using namespace zul::designer::automation;
using Json = zul::Json;

namespace {

constexpr double kSnapshotDelay = 2.5;  // seconds after the run
constexpr double kExportBound = 120.0;  // longest wait for an export or a driver before the snapshot
constexpr int kExportPoll = 100;        // ms between looks at a running export

// The run's keys, read from this run's command line only: a value left in the
// stored settings must never act at a later launch.
class Keys {
public:
    // Keeps only a reference, so a Keys must not outlive the settings. In run() it is a local,
    // which is why work posted to the event loop captures values already read from it and not the
    // Keys itself.
    explicit Keys(const zul::Settings& settings) : s_(settings) {}
    bool has(const char* key) const { return s_.has(key, kScope); }
    bool yes(const char* key) const { return s_.flag(key, false, kScope); }
    std::string text(const char* key) const { return s_.text(key, kScope); }
    // Clamped before the cast, so a number too large for an int, such as 5000000000, becomes
    // INT_MAX and does not wrap to some unrelated value.
    int integer(const char* key, int fallback = 0) const {
        return static_cast<int>(std::clamp<long long>(s_.integer(key, fallback, kScope), INT_MIN, INT_MAX));
    }
    double number(const char* key) const { return s_.number(key, 0.0, kScope); }

private:
    static constexpr auto kScope = zul::Settings::Scope::CommandLine;
    const zul::Settings& s_;
};

// Runs `edit` on every slot entry that is a dictionary.
template <class F>
void forEachSlot(zul::Json& design, F&& edit) {
    // Checked before the lookup because indexing a dictionary that lacks the key would add it. A
    // design without a slot list stays exactly as it was.
    if (!design.is_object() || !design.contains("slots") || !design["slots"].is_array()) return;
    for (zul::Json& slot : design["slots"])
        if (slot.is_object()) edit(slot);
}

// Encodes into memory first and writes last. A null image or a failed encoding ends the chain
// before the file is touched, so an earlier picture at that path survives.
bool writePngAtomically(const fs::path& file, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return !image.isNull() && image.save(&buffer, "PNG") && zul::bundle::writeFileAtomic(file, bytes);
}

}  // namespace

namespace zul::designer {

AutomationRun::AutomationRun(Requests& requests, const Uses& uses) : _r(requests), _u(uses) {}

void AutomationRun::run() {
    // The blocks below work in turn on one shared design, pick and selection, so moving one
    // changes what the later ones see. For example, zulCenter leaves its header picked, and
    // zulPick then replaces that pick before zulSize reads it.
    const Keys keys(*_u.services.settings);
    if (!keys.has("zulSnapshot") && !keys.has("zulRecipe") && !keys.has("zulExport")) return;

    // 1-2: the starting design.
    if (keys.has("zulRecipe")) {
        _u.startScreens.loadRecipe(keys.integer("zulRecipe"));  // a number outside the table is ignored there
    } else {
        _u.startScreens.showRecipes(false);
    }
    if (keys.has("zulOpen")) {
        // A run asked to work on a file it cannot read would only act on
        // another design and report that as its result.
        const std::string file = keys.text("zulOpen");
        const std::optional<Json> loaded = zul::loadDesign(file);
        // Returns before any later key is looked at, so no edit is made and no snapshot is
        // scheduled for the wrong design.
        if (!loaded) return failRun("could not read the design " + file);
        // Unsaved as the design it takes the place of; not a step to undo.
        _r.adopt(*loaded, zul::designer::DesignSession::Origin::Restored, _u.session.dirty());
    }

    // 3-14: the chain, arrange mode, guides, pictures, zoom and the arrange tools.
    if (keys.has("zulStripMod")) {
        _u.startScreens.newStrip(keys.has("zulStripU") ? keys.integer("zulStripU") : 1);
        // Modules are added one by one in the order listed: "A,B" adds A, then B.
        for (const std::string& key : split(keys.text("zulStripMod"), ",")) _u.chain.addModule(key, -1);
    }
    if (keys.yes("zulArrange")) _r.setArrange(true);
    if (keys.has("zulGuides")) {
        // Parsed outside the edit and stored whole: a direction the key does not name has no
        // guides afterwards.
        const Json guides = guidesFrom(keys.text("zulGuides"));
        _r.change([&](Json& d) { d["guides"] = guides; }, designer::Refresh::Inspector);
    }
    if (keys.has("zulKeyOut")) _u.pictures.keyOutPicture(0, "image", true, keys.number("zulKeyOut"));
    if (keys.has("zulZoom")) {
        // 0 (or less) fits; other factors within the zoom tools' range.
        const double zoom = keys.number("zulZoom");
        // For example, 9 becomes 4.0 and 0.1 becomes 0.35, while -2 becomes 0.
        _u.views.setZoom(zoom > 0 ? std::clamp(zoom, 0.35, 4.0) : 0);
        _u.views.fitPreview();
        _u.views.updateZoomLabel();
    }
    if (keys.has("zulMulti")) {
        // Picks are separated by ";" because "," already separates the fields within one:
        // "header,2;header,3" selects two elements. The single pick is cleared and the inspector
        // is built only after both changes, so it shows the new selection alone.
        Json picks = Json::array();
        for (const std::string& group : split(keys.text("zulMulti"), ";")) picks.push_back(pickFrom(group));
        _r.setSelection(std::move(picks));
        _r.setPicked(Json());
        _r.buildInspector();
    }
    if (keys.has("zulMaster")) {
        const int i = keys.integer("zulMaster");
        // The number is a position in the selection, counted from 0. With two elements selected, 0
        // and 1 are accepted and 2 is ignored, as is every number while the selection is empty.
        if (i >= 0 && static_cast<std::size_t>(i) < _r.selection().size()) {
            _u.arrangeTools.setMasterPick(_r.selection()[static_cast<std::size_t>(i)]);
            _r.buildInspector();
        }
    }
    if (keys.has("zulCenter")) {
        const std::vector<std::string> parts = split(keys.text("zulCenter"), ",");
        if (parts.size() == 2) {
            // The pick is set first because centerInContainer is told only the direction. Any
            // second part other than "H" passes false.
            _r.setPicked({{"type", "header"}, {"key", parts[0]}});
            _u.arrangeTools.centerInContainer(parts[1] == "H");
        }
    }
    // Applied in the order listed, each operation starting from what the one before it left.
    if (keys.has("zulAlign"))
        for (const std::string& op : split(keys.text("zulAlign"), ",")) _u.arrangeTools.alignSelection(op);
    if (keys.has("zulPick")) _r.pickElement(pickFrom(keys.text("zulPick")));
    // Needs a pick, whether from zulPick or an earlier key; without one the size is ignored. The
    // sizes are 0 for 0.75 and 2 for 1.4, and any other number gives 1.0.
    if (keys.has("zulSize") && !_r.picked().is_null()) {
        const int size = keys.integer("zulSize");
        _u.arrangeCommands.presetSize(size == 0 ? 0.75 : size == 2 ? 1.4 : 1.0, Json::array({_r.picked()}));
    }
    if (keys.yes("zulFixOverlaps")) _u.arrangeTools.fixOverlaps(true);

    // 15: the catalogue dump ends the process here.
    if (keys.has("zulDumpModules")) dumpModulesAndExit(keys.text("zulDumpModules"));

    // 16-24: previews, layout, pictures, windows and the element library.
    if (keys.has("zulModPreview")) {
        const int times = keys.has("zulModPreviewTimes") ? keys.integer("zulModPreviewTimes") : 1;
        const std::vector<std::string> list = split(keys.text("zulModPreview"), ",");
        // The whole list is repeated, not each module: "A,B" with two times shows A, B, A, B.
        for (int i = 0; i < times; ++i)
            for (const std::string& key : list) _u.previews.showModule(key);
        // Only a repeated run reports. The count takes in every visible top-level widget except
        // the main window, so preview windows left behind by the repetition raise the number.
        if (times > 1) {
            int windows = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != _r.window()) ++windows;
            const std::string open = _u.previews.openModuleKey();
            std::fprintf(stderr, "MODPREVIEW open=%s windows=%d\n", open.empty() ? "none" : open.c_str(), windows);
        }
    }
    if (keys.has("zulInspY")) {
        // The position is read now but applied by a timer, after later keys have had their chance
        // to rebuild the inspector. Its one second starts before the snapshot's longer delay does,
        // so the scroll is due first. The scroll bar itself limits the value to its range.
        const double y = keys.number("zulInspY");
        QTimer::singleShot(1000, this, [this, y] {
            _u.views.inspectorScroll()->verticalScrollBar()->setValue(zul::truncSat<int>(std::round(y)));
        });
    }
    if (keys.has("zulPreviewPng")) {
        // autoLayout changes the design it is given, so the preview arranges a deep copy and the
        // open design keeps its layout. The zulAutoLayout key below makes the same call inside an
        // edit, where the change is meant to stay.
        Json copy = zul::deepMutable(_u.session.design());
        _u.arrangeCommands.autoLayout("RACK", copy);
        const std::optional<zul::gfx::Image> image = _u.arrangeCommands.previewOf(copy, {700, 700});
        if (image && *image) {
            const std::vector<std::uint8_t> png = image->encodePng();
            const QByteArray bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
            // An empty encoding counts as a failure and is caught before the write, so it cannot
            // replace an existing file with an empty one.
            if (png.empty() || !zul::bundle::writeFileAtomic(keys.text("zulPreviewPng"), bytes))
                std::fprintf(stderr, "KORVANDE: could not write the preview %s\n", keys.text("zulPreviewPng").c_str());
        }
    }
    if (keys.has("zulAutoLayout")) {
        const std::string style = keys.text("zulAutoLayout");
        _r.change([&](Json& d) { _u.arrangeCommands.autoLayout(style, d); }, designer::Refresh::Inspector);
    }
    if (keys.has("zulStripImage")) {
        const std::string file = keys.text("zulStripImage");
        // A missing zulStripAlpha reads as 0, and 0 is turned into 1.0 below, so leaving the key
        // out gives full strength.
        const double alpha = keys.number("zulStripAlpha");
        _r.change(
            [&](Json& d) {
                // Imported inside the edit, so the picture and the reference to it reach the
                // design in one change. When the import fails, the strip keeps the image and alpha
                // it had.
                const std::optional<std::string> id = _u.pictures.importPicture(d, file);
                if (!id) return;
                d["stripImage"] = *id;
                d["stripImageAlpha"] = alpha != 0 ? alpha : 1.0;
            },
            designer::Refresh::Inspector);
    }
    if (keys.yes("zulFormats")) _u.startScreens.showFormats();
    if (keys.yes("zulPreview")) _u.previews.showPlugin();
    if (keys.has("zulLift")) {
        _u.views.layout();
        _u.closeUp.open(keys.integer("zulLift"));
    }
    if (keys.has("zulApply")) {
        // Written as "CATEGORY|NAME;CATEGORY|NAME". A group without exactly one "|" is dropped and
        // the others are still applied.
        for (const auto& [category, name] : assignments(keys.text("zulApply"), ";", "|"))
            _u.elementLibrary.apply(category, name, Json());
    }

    // 25-27: key events.
    if (keys.has("zulNudge")) {
        // "123,5" sends five presses of the left arrow and "123" alone sends one. split returns at
        // least one piece, so parts[0] exists even for an empty value.
        const std::vector<std::string> parts = split(keys.text("zulNudge"), ",");
        const int code = zul::leadingInt(parts[0]) & 0xFFFF;
        const int count = parts.size() == 1 ? 1 : zul::leadingInt(parts[1]);
        if (const std::optional<int> key = arrowKey(code)) {
            for (int i = 0; i < count; ++i) {
                QKeyEvent down(QEvent::KeyPress, *key, Qt::NoModifier);
                // sendEvent delivers before it returns, which is why the event can live on the
                // stack and each press is handled before the next is made.
                QCoreApplication::sendEvent(_u.views.panel(), &down);
            }
        }
    }
    // Gives the undo keys a known edit to take back: zulKeyUndo and zulUndo both call it before
    // they undo.
    const auto neonNight = [this] {
        _u.session.resetUndoTimer();  // the next edit is an undo step of its own
        _r.change([](Json& d) { d["skin"] = "NEON NIGHT"; }, designer::Refresh::None);
    };
    // Comes before the undo keys, so this skin is the one neonNight replaces.
    if (keys.has("zulSkin")) {
        const std::string skin = keys.text("zulSkin");
        _r.change([&](Json& d) { d["skin"] = skin; }, designer::Refresh::None);
    }
    if (keys.yes("zulKeyUndo")) {
        neonNight();
        // Queued so that the shortcut is performed from the event loop, not in the middle of the
        // run. The line it prints therefore shows the skin as it stands then, with the edits of
        // later keys included.
        QMetaObject::invokeMethod(
            this,
            [this] {
                const bool handled = _u.menu.performKeyEquivalent(QKeySequence(Qt::CTRL | Qt::Key_Z));
                std::fprintf(stderr, "ZULKEYUNDO handled=%d skin=%s\n", handled ? 1 : 0,
                             zul::dstr(_u.session.design(), "skin", "").c_str());
            },
            Qt::QueuedConnection);
    }

    // 28-41: undo, slot and design values, transport, selection and tabs.
    if (keys.has("zulUndo")) {
        // The edit made here counts as the first step: 1 takes back only NEON NIGHT, and 3 also
        // takes back up to two earlier steps. The loop stops when nothing is left to undo, so a
        // large number is harmless.
        const int n = keys.integer("zulUndo");
        neonNight();
        for (int i = 0; i < n && _u.session.canUndo(); ++i) _r.undo();
    }
    if (keys.has("zulMeterPlace")) {
        const std::string place = keys.text("zulMeterPlace");
        _r.change([&](Json& d) { forEachSlot(d, [&](Json& slot) { slot["meterPlace"] = place; }); }, designer::Refresh::None);
    }
    if (keys.has("zulRackImage")) {
        const std::string file = keys.text("zulRackImage");
        // The four parts are fit, s, x and y, so the default stores fit "HEIGHT", s 1, x 0 and y
        // 0. With any other number of parts the image is still set, but rackImagePos keeps its
        // former value.
        const std::string pos = keys.has("zulRackPos") ? keys.text("zulRackPos") : std::string("HEIGHT,1,0,0");
        _r.change(
            [&](Json& d) {
                const std::optional<std::string> id = _u.pictures.importPicture(d, file);
                if (!id) return;
                d["rackImage"] = *id;
                const std::vector<std::string> parts = split(pos, ",");
                if (parts.size() == 4)
                    d["rackImagePos"] = {{"fit", parts[0]},
                                         {"s", leadingNumber(parts[1])},
                                         {"x", leadingNumber(parts[2])},
                                         {"y", leadingNumber(parts[3])}};
            },
            designer::Refresh::Inspector);
    }
    if (keys.yes("zulTall")) _r.change([](Json& d) { d["tallRack"] = true; }, designer::Refresh::Inspector);
    if (keys.has("zulSlotKeys")) {
        const auto pairs = assignments(keys.text("zulSlotKeys"), ";", "=");
        _r.change(
            [&](Json& d) {
                // Values go in as text, unlike zulSlotVal, which stores numbers. The inner lambda
                // names its captures because C++17 does not allow structured bindings to be
                // captured directly.
                for (const auto& [key, value] : pairs) forEachSlot(d, [&key = key, &value = value](Json& slot) { slot[key] = value; });
            },
            designer::Refresh::Rebuild | designer::Refresh::Inspector);
    }
    if (keys.has("zulSlotVal")) {
        const auto pairs = assignments(keys.text("zulSlotVal"), ";", "=");
        _r.change(
            [&](Json& d) {
                for (const auto& [name, value] : pairs) {
                    // "3.5dB" is stored as 3.5, and text that does not start with a number is
                    // stored as 0.
                    const double number = leadingNumber(value);
                    forEachSlot(d, [&, &name = name](Json& slot) {
                        // A missing or unusable "values" becomes an empty dictionary first; an
                        // existing one keeps its other entries.
                        if (!slot.contains("values") || !slot["values"].is_object()) slot["values"] = Json::object();
                        slot["values"][name] = number;
                    });
                }
            },
            designer::Refresh::Rebuild);
    }
    if (keys.has("zulSet")) {
        const auto pairs = assignments(keys.text("zulSet"), ";", "=");
        _r.change(
            [&](Json& d) {
                // Stored as text even when it looks like a number, so "a=5" stores "5". When a key
                // is repeated, the last value wins.
                for (const auto& [key, value] : pairs) d[key] = value;
            },
            designer::Refresh::None);
    }
    if (keys.has("zulKnobColor")) {
        const std::string color = keys.text("zulKnobColor");
        _r.change([&](Json& d) { d["knobColor"] = color; }, designer::Refresh::None);
    }
    if (keys.has("zulLayout")) {
        const std::string layout = keys.text("zulLayout");
        _r.change([&](Json& d) { d["layout"] = layout; }, designer::Refresh::None);
    }
    _u.player.playing = keys.yes("zulPlay");  // always: without the key the loop stays still
    // The play state was set directly on the player, so the top bar, if there is one, has to be
    // asked to repaint.
    if (_u.views.topBar()) _u.views.topBar()->update();
    if (keys.has("zulSelect")) _r.select(keys.integer("zulSelect"));
    if (keys.has("zulMoveX") && !_r.picked().is_null())
        _u.arrangeCommands.applyDeltas(Json::array({{{"pick", _r.picked()}, {"dx", keys.number("zulMoveX")}, {"dy", 0}, {"f", 1}}}));
    if (keys.yes("zulMakeRoom")) {
        // A multiple selection takes precedence over the single pick; with neither, the tool gets
        // an empty list.
        _u.arrangeTools.makeRoomFor(!_r.selection().empty()  ? _r.selection()
                    : !_r.picked().is_null() ? Json::array({_r.picked()})
                                          : Json::array());
    }
    // Every number below 2 shows the Edit page.
    if (keys.has("zulTab"))
        _r.showInspectorPage(keys.integer("zulTab") >= 2 ? designer::InspectorTab::Export : designer::InspectorTab::Edit);

    // A knob turned on the panel as a user turns it, and a control's value as
    // the panel reads it ("SLOT,CONTROL[,DY]", slots counted over usable ones).
    if (keys.has("zulPanelTurn")) {
        const std::vector<std::string> parts = split(keys.text("zulPanelTurn"), ",");
        if (parts.size() == 3) {
            const int slot = zul::leadingInt(parts[0]);
            const double dy = std::strtod(parts[2].c_str(), nullptr);
            // strtod also accepts "inf" and "nan", which would make a meaningless mouse position,
            // so they are refused before the drag and reported like a knob that was not found.
            if (!std::isfinite(dy) || !dragPanelKnob(slot, parts[1], dy))
                std::fprintf(stderr, "KORVANDE: no knob %s on module %d of the panel\n", parts[1].c_str(), slot);
        }
    }
    if (keys.has("zulPanelValue")) {
        const std::vector<std::string> parts = split(keys.text("zulPanelValue"), ",");
        // Read after zulPanelTurn, so with both keys given it reports the value the drag left.
        // Nothing is printed when no such control has a value.
        const std::optional<float> v =
            parts.size() == 2 ? panelValue(zul::leadingInt(parts[0]), parts[1]) : std::nullopt;
        if (v) std::fprintf(stderr, "PANELVALUE %s %s %.6g\n", parts[0].c_str(), parts[1].c_str(), *v);
    }

    // 42-46: export, then the inspector drivers (each a chain of 50 ms steps).
    if (keys.yes("zulExport")) _u.exportFront.start(true);
    // The firing and pressing drivers only schedule their first step here, so several given
    // together take turns in the event loop. typeModuleName acts at once, before any of those
    // steps.
    if (keys.yes("zulFireAll")) fireInspectorControl(0);
    if (keys.has("zulModName")) typeModuleName(keys.text("zulModName"));
    if (keys.has("zulPressDown")) pressInspectorButton("\u25BC", keys.integer("zulPressDown"));
    if (keys.has("zulPress")) {
        // "Add:2:1" presses the second button titled "Add" twice, since the index counts from 0.
        // Without a number of presses, nothing is pressed.
        const std::vector<std::string> parts = split(keys.text("zulPress"), ":");
        if (parts.size() >= 2)
            pressInspectorButton(parts[0], zul::leadingInt(parts[1]), parts.size() > 2 ? zul::leadingInt(parts[2]) : 0);
    }

    // 47: the snapshot, once any export and every driver chain has ended.
    if (keys.has("zulSnapshot")) {
        const fs::path file = keys.text("zulSnapshot");
        const bool preview = keys.yes("zulPreview");
        QTimer::singleShot(static_cast<int>(kSnapshotDelay * 1000), this, [this, file, preview] {
            // The uptime is taken when the timer fires, so the bound on waiting starts after the
            // snapshot delay, not at the start of the run.
            snapshotWhenIdle(file, preview, _u.services.uptime());
        });
    }
}

void AutomationRun::snapshotWhenIdle(const fs::path& file, bool preview, double since) {
    // A slow machine can still be pressing or firing the inspector's rows at
    // the snapshot's time; their lines and edits belong to the run.
    if (_u.exportFront.exporting() || _driverSteps > 0) {
        if (_u.services.uptime() - since < kExportBound) {
            // `since` is handed on unchanged; taking a new time at each look would keep moving the
            // bound away.
            QTimer::singleShot(kExportPoll, this, [this, file, preview, since] { snapshotWhenIdle(file, preview, since); });
            return;
        }
        std::fprintf(stderr, "KORVANDE: the %s did not end within %.0f s; taking the snapshot now\n",
                     _u.exportFront.exporting() ? "export" : "inspector driver", kExportBound);
    }
    QWidget* view = _r.window()->centralWidget();
    // With zulPreview the plug-in's window is shown in place of the main one: its central widget
    // if it has one, else the whole window. If no such window is open, the main view chosen above
    // stays.
    if (QWidget* pvWin = _u.previews.pluginWindow(); preview && pvWin) {
        auto* main = qobject_cast<QMainWindow*>(pvWin);
        view = main && main->centralWidget() ? main->centralWidget() : pvWin;
    }
    // grab() paints the widget into a pixmap, so windows lying over it do not appear in the
    // picture.
    const bool written = view && writePngAtomically(file, view->grab().toImage());
    if (!written) std::fprintf(stderr, "KORVANDE: could not write the snapshot %s\n", file.c_str());
    // A failure marked earlier does not prevent the snapshot, but it still turns the exit status
    // to 1.
    QCoreApplication::exit(written && !_failed ? 0 : 1);
}

// QCoreApplication::exit has no effect while no event loop is running, so the quit is posted and
// takes place once the loop starts.
void AutomationRun::failRun(const std::string& reason) {
    std::fprintf(stderr, "KORVANDE: %s; the run ends here\n", reason.c_str());
    _failed = true;
    // Queued: the run starts inside the constructor, before the event loop.
    QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

bool AutomationRun::dragPanelKnob(int slot, const std::string& control, double dy) {
    // Stays empty until a control matches by name within the slot. Controls of kind 2 and those
    // without a parameter are passed over, and if several match, the last one in the layout is
    // used.
    std::optional<zul::gfx::Point> centre;
    for (const zul::ui::Brick& b : _u.views.panel()->layout().bricks) {
        if (b.slot != slot) continue;
        for (const zul::ui::Ctl& c : b.ctls) {
            const zul::FlatParam* p = _u.views.panel()->param(c.pid);
            if (c.kind != 2 && p && p->shortName == control) centre = c.c;
        }
    }
    if (!centre) return false;
    const double s = _u.views.panel()->uiScale();
    // Layout units are scaled to widget pixels, and dy is subtracted because y grows downwards.
    // With the centre at (100, 50), a scale of 2 and dy 20, the press is at (200, 100) and the
    // pointer moves to (200, 60).
    const QPointF at(centre->x * s, centre->y * s), to(centre->x * s, (centre->y - dy) * s);
    QMouseEvent press(QEvent::MouseButtonPress, at, _u.views.panel()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(_u.views.panel(), &press);
    // A move names no button as its cause but reports the left one as held; the release names the
    // left one and reports none held. This is how Qt describes a real drag.
    QMouseEvent move(QEvent::MouseMove, to, _u.views.panel()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(_u.views.panel(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, _u.views.panel()->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(_u.views.panel(), &release);
    // The value is only reported here: the result is true once the knob was found and dragged,
    // even if no value can be read back.
    if (const std::optional<float> v = panelValue(slot, control))
        std::fprintf(stderr, "PANELTURN %d %s %.6g\n", slot, control.c_str(), *v);
    return true;
}

std::optional<float> AutomationRun::panelValue(int slot, const std::string& control) const {
    if (!_r.engine() || !_r.host()) return std::nullopt;
    const std::vector<zul::FlatParam>& params = _r.engine()->params();
    // The position in the engine's parameter list is also the index the host is asked for. Meters
    // are skipped, so one with the same name is not mistaken for the control, and the first match
    // is returned.
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].slot == slot && !params[i].isMeter && params[i].shortName == control)
            return _r.host()->get(static_cast<int>(i));
    return std::nullopt;
}

}  // namespace zul::designer
