// The automation's probes and inspector drivers: the module catalogue dump,
// and pressing, firing and typing into the inspector's rows the way a user
// would. The drivers look only at the direct children of the inspector's
// document view, in creation order, which is the order of its rows.
#include "designer/app/automation_run.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "core/engine/player/player.h"
#include "designer/app/main_views.h"
#include "designer/kit/color_well.h"
#include "designer/app/module_catalogue.h"
#include "designer/kit/view_kit.h"

namespace {

constexpr int kDriverStep = 50;  // ms between presses and firings

// A colour well's pick when fired. Pink; the exact shade is ours.
constexpr int kFirePink = 0xFFC0CB;

}  // namespace

namespace zul::designer {

void AutomationRun::dumpModulesAndExit(const std::filesystem::path& file) {
    const bool written = designer::writeModuleCatalogue(file);
    if (!written) std::fprintf(stderr, "KORVANDE: could not write the module catalogue to %s\n", file.c_str());
    // Ends at once, without saving; the output stops first so that no render runs on.
    _u.player.unit.close();
    std::fflush(nullptr);
    std::_Exit(written ? 0 : 1);
}

void AutomationRun::pressInspectorButton(const std::string& title, int times, int index) {
    if (times <= 0) return;
    ++_driverSteps;
    QTimer::singleShot(kDriverStep, this, [this, title, times, index] {
        --_driverSteps;
        const QString wanted = QString::fromStdString(title);
        int n = 0;
        for (QObject* child : _u.views.inspectorDoc()->children()) {
            auto* button = qobject_cast<QAbstractButton*>(child);
            if (!button || button->text() != wanted) continue;
            if (n++ == index) {
                button->click();
                break;
            }
        }
        pressInspectorButton(title, times - 1, index);
    });
}

void AutomationRun::fireInspectorControl(int n) {
    ++_driverSteps;
    QTimer::singleShot(kDriverStep, this, [this, n] {
        --_driverSteps;
        // Pop-ups (combo boxes), pull-downs (push buttons with a menu) and colour wells.
        std::vector<QWidget*> controls;
        for (QObject* child : _u.views.inspectorDoc()->children()) {
            if (auto* well = dynamic_cast<ZULColorWell*>(child)) {
                controls.push_back(well);
            } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
                controls.push_back(combo);
            } else if (auto* button = qobject_cast<QPushButton*>(child); button && button->menu()) {
                controls.push_back(button);
            }
        }
        if (n < 0 || static_cast<std::size_t>(n) >= controls.size()) {
            std::fprintf(stderr, "FIREALL done %d controls\n", n);
            return;
        }
        QWidget* control = controls[static_cast<std::size_t>(n)];
        if (auto* well = dynamic_cast<ZULColorWell*>(control)) {
            std::fprintf(stderr, "FIRE %d %s\n", n, "ZULColorWell");
            well->setColor(kFirePink);
            if (well->onChange) well->onChange(kFirePink);
        } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->count() > 1) {
            std::fprintf(stderr, "FIRE %d %s\n", n, combo->metaObject()->className());
            // What a user's choice emits.
            combo->setCurrentIndex(1);
            Q_EMIT combo->activated(1);
            Q_EMIT combo->textActivated(combo->itemText(1));
        }
        fireInspectorControl(n + 1);
    });
}

void AutomationRun::typeModuleName(const std::string& text) {
    bool afterLabel = false;
    for (QObject* child : _u.views.inspectorDoc()->children()) {
        QString labelText;
        bool isLabel = false;
        if (auto* label = qobject_cast<QLabel*>(child)) {
            isLabel = true;
            labelText = label->text();
        } else if (auto* field = qobject_cast<QLineEdit*>(child)) {
            if (field->isReadOnly()) {
                isLabel = true;
                labelText = field->text();
            } else if (afterLabel) {
                field->setText(text == "-" ? QString() : QString::fromStdString(text));
                Q_EMIT field->editingFinished();  // commits as Return in the field does
                return;
            } else {
                afterLabel = false;
            }
        }
        if (isLabel) afterLabel = labelText == QStringLiteral("Module name");
    }
}

}  // namespace zul::designer
