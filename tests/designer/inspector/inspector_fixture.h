#pragma once
// A controller under test with its inspector, and ways to find the rows the
// inspector built: its document's direct children, in build order, as the
// automation drivers see them.
#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <memory>
#include <string>
#include <vector>

#include "tests/designer/app/controller_probe.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/kit/segmented.h"
#include "designer/kit/view_kit.h"
#include "tests/designer/app/controller_fixture.h"

namespace zul::test {

struct Inspector {
    ControllerHarness h;
    std::unique_ptr<ZULController> c = h.make();

    // Replaces the design (one undo point) and shows a page: tab and selection.
    void show(const Json& design, int selected, designer::InspectorTab tab = designer::InspectorTab::Edit) {
        c->adopt(design, designer::DesignSession::Origin::Opened);
        c->setSelectedOnly(selected);
        probe(*c).setInspectorTabOnly(tab);
        c->buildInspector();
    }

    std::vector<QWidget*> rows() const {
        const QList<QWidget*> children = c->views().inspectorDoc()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        return {children.begin(), children.end()};
    }
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (QWidget* w : rows())
            if (auto* t = dynamic_cast<T*>(w)) out.push_back(t);
        return out;
    }
    // The texts of the labels, in order.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (QLabel* l : all<QLabel>()) out.push_back(l->text().toStdString());
        return out;
    }
    bool hasLabel(const std::string& text) const {
        for (const std::string& t : labels())
            if (t == text) return true;
        return false;
    }
    // The index-th button titled `title`; null when none.
    QAbstractButton* button(const std::string& title, int index = 0) const {
        for (QAbstractButton* b : all<QAbstractButton>())
            if (b->text().toStdString() == title && index-- == 0) return b;
        return nullptr;
    }
    // The first control of type T built after the label `text`; null when none.
    template <class T>
    T* after(const std::string& text) const {
        bool seen = false;
        for (QWidget* w : rows()) {
            if (auto* l = dynamic_cast<QLabel*>(w); l && l->text().toStdString() == text)
                seen = true;
            else if (auto* t = dynamic_cast<T*>(w); t && seen)
                return t;
        }
        return nullptr;
    }
    // Fires a control's action as the drivers do.
    void fire(QObject* control) const {
        ZULAction* a = probe(*c).inspectorAction(control);
        ASSERT_NE(a, nullptr);
        a->fire(control);
    }
    // Types into a field and commits it as its own action does.
    void type(QLineEdit* field, const std::string& text) const {
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(text));
        fire(field);
    }
    // Chooses a pop-up item by its text as a user would (activated).
    void choose(QComboBox* box, const std::string& item) const {
        ASSERT_NE(box, nullptr);
        const int i = box->findText(QString::fromStdString(item));
        ASSERT_GE(i, 0) << item;
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }
    // Deletes what the last rebuilds left for deletion.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    const Json& design() const { return c->design(); }
};

// A design of the given module keys with titles, on the RACK layout.
inline Json designOf(const std::vector<std::pair<std::string, std::string>>& slots,
                     const std::string& layout = "RACK") {
    Json d = {{"name", "TEST"},
              {"layout", layout},
              {"skin", "ORIGINAL LOOK"},
              {"slots", Json::array()},
              {"presets", Json::array()}};
    for (const auto& [key, title] : slots) d["slots"].push_back({{"key", key}, {"title", title}});
    return d;
}

}  // namespace zul::test
