#pragma once
// A colour well: a small button showing a colour. A click opens a non-modal
// colour dialog that reports every change of its colour through onChange,
// while the dialog stays open. The dialog belongs to the well and closes with it.
#include <QPushButton>
#include <functional>

class QColor;
class QColorDialog;

class ZULColorWell : public QPushButton {
public:
    explicit ZULColorWell(QWidget* parent = nullptr);

    // The colour shown, 0xRRGGBB.
    int color() const { return color_; }
    // Shows another colour; calls nothing.
    void setColor(int rgb);

    // Every colour the user picks in the dialog, 0xRRGGBB.
    std::function<void(int rgb)> onChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    int color_ = 0;
    QColorDialog* dialog_ = nullptr;
};

namespace zul::designer {

// A colour as 0xRRGGBB in sRGB: each component round(c · 255).
int colorToInt(const QColor& color);

}  // namespace zul::designer
