#pragma once
// The start screens over the preview: the format chooser (a 1U or 2U strip,
// or the templates) and the template gallery (a template, a random chain, or
// keeping the design), the new documents they start, and where they place
// their cards and buttons in a view's bounds. Main thread only.
#include <QObject>
#include <QPointer>
#include <vector>

#include "platform/gfx/geometry.h"

class ZULDrawView;

namespace zul::designer {

class CloseUp;
class DesignSession;
class DocumentCommands;
class MainViews;
class Overlays;
struct Services;

struct ScreenLayout {
    std::vector<zul::gfx::Rect> cards;  // by card index (template index, or format card 0..2)
    zul::gfx::Rect first;               // the gallery's surprise button; the chooser's continue button (or empty)
    zul::gfx::Rect second;              // the gallery's keep button
};

// The template gallery: four cards a row, at most 300 wide.
ScreenLayout galleryLayout(zul::gfx::Rect bounds);
// The format chooser: three cards in a row, at most 360 wide; the continue
// button only for a design that had slots when the chooser opened.
ScreenLayout formatsLayout(zul::gfx::Rect bounds, bool hasSlots);

// A QObject, so that the screens' closures hold it weakly (QPointer).
class StartScreens : public QObject {
public:
    // What the start screens ask of their owner: whether nobody is at the
    // screen (a template number out of range is then said).
    class Requests {
    public:
        virtual bool unattended() const = 0;

    protected:
        ~Requests() = default;
    };

    StartScreens(Requests& requests, DesignSession& session, MainViews& views, CloseUp& closeUp, Overlays& overlays,
                 DocumentCommands& document, const Services& services)
        : _r(requests),
          _session(session),
          _views(views),
          _closeUp(closeUp),
          _overlays(overlays),
          _document(document),
          _services(services) {}

    // Shows the template gallery, or (false) closes whichever start screen shows.
    void showRecipes(bool show);
    // Shows the format chooser.
    void showFormats();
    // Starts a new document from template `index`; a number outside the table
    // changes nothing (an unattended run says so on standard error).
    void loadRecipe(int index);
    // Starts a new document from a random chain of 3 to 6 modules.
    void surprise();
    // Starts a new, empty rack strip of 1 or 2 units.
    void newStrip(int units);
    // The start screen showing; null when none shows.
    ZULDrawView* overlay() const;

private:
    Requests& _r;
    DesignSession& _session;
    MainViews& _views;
    CloseUp& _closeUp;
    Overlays& _overlays;
    DocumentCommands& _document;
    const Services& _services;
    QPointer<ZULDrawView> _overlay;
    void closeOverlay();
};

}  // namespace zul::designer
