#pragma once
// A colour well: a button filled with its colour that opens a non-modal
// colour dialog, which reports every change while the user moves through it.
#include <QPointer>
#include <QPushButton>
#include <functional>

class QColorDialog;

class ZULColorWell : public QPushButton {
public:
    explicit ZULColorWell(QWidget* parent = nullptr);

    // The colour as 0xRRGGBB.
    int color() const { return color_; }
    // Shows a colour without reporting it (the low 24 bits are used).
    void setColor(int rgb);

    // Called with each colour the user picks, as 0xRRGGBB.
    std::function<void(int rgb)> onChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();

    int color_ = 0xFFFFFF;
    QPointer<QColorDialog> dialog_;
};
