#pragma once
// A segmented control: a row of joined push buttons of which exactly one is
// selected. A click on another segment selects it and calls onChange with its
// index; setSelected changes the selection without calling anything.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QButtonGroup;

class ZULSegmented : public QWidget {
public:
    explicit ZULSegmented(const std::vector<std::string>& titles, QWidget* parent = nullptr);

    int selected() const;
    void setSelected(int index);
    int count() const;
    std::string title(int index) const;
    // Selects a segment as a click does (calls onChange when the selection changes).
    void click(int index);

    std::function<void(int index)> onChange;

private:
    QButtonGroup* group_;
};
