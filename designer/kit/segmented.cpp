/*
 * Holds the whole selection in an exclusive QButtonGroup whose button ids are the title indices,
 * so the methods look segments up by id and keep no index of their own. Only clicks, real or
 * through click(), raise idClicked and so reach onChange; setSelected uses setChecked, which does
 * not.
 */
#include "designer/kit/segmented.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

ZULSegmented::ZULSegmented(const std::vector<std::string>& titles, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(true);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* segment = new QPushButton(QString::fromStdString(titles[i]), this);
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::NoFocus);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(segment);
        group_->addButton(segment, static_cast<int>(i));
    }
    // Nothing is checked in a new group, so the first segment is chosen here; with no titles
    // button(0) is null.
    if (QAbstractButton* first = group_->button(0)) first->setChecked(true);
    // The chosen segment is lit, so that the row shows which one is active.
    setStyleSheet(QStringLiteral(
        "QPushButton { background: #202228; color: #EAE4D8; border: 1px solid #2B2E34; padding: 0 4px; }"
        "QPushButton:checked { background: #4FD1FF; color: #0B0D10; border-color: #4FD1FF; }"));
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        if (onChange) {
            // A copy runs, so the handler may replace onChange.
            const auto handler = onChange;
            handler(id);
        }
    });
}

// -1 when nothing is chosen.
int ZULSegmented::selected() const { return group_->checkedId(); }

void ZULSegmented::setSelected(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        // No segment: clear the exclusive group's choice.
        group_->setExclusive(false);
        // An exclusive group refuses to uncheck its chosen button, so exclusivity is off just for
        // this call.
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

int ZULSegmented::count() const { return static_cast<int>(group_->buttons().size()); }

std::string ZULSegmented::title(int index) const {
    QAbstractButton* b = group_->button(index);
    return b ? b->text().toStdString() : std::string();
}

void ZULSegmented::click(int index) {
    if (QAbstractButton* b = group_->button(index)) b->click();
}
