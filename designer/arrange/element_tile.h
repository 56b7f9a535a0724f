#pragma once
// One tile of the element library: an element's preview picture and name,
// highlighted while the pointer is over it and outlined when the element is
// the one in use. A click runs onClick; a press that moves 4 points or more
// drags the element ("com.korvande.element": category key, tab, item name)
// onto the panel instead, and its release applies nothing. A dimmed tile is
// drawn faded and still clicks, so that its click can say why it does nothing.
#include <QByteArray>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/qt_context.h"

class ZULElementTile : public QWidget {
public:
    using Click = std::function<void(const std::string& cat, const std::string& name)>;

    explicit ZULElementTile(QWidget* parent = nullptr);

    const std::string& cat() const { return cat_; }
    void setCat(std::string cat) { cat_ = std::move(cat); }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const zul::gfx::Image& image() const { return image_; }
    void setImage(zul::gfx::Image image);
    bool active() const { return active_; }
    void setActive(bool active);
    // A tile whose click would change nothing for what is picked: drawn faded.
    bool dimmed() const { return dimmed_; }
    void setDimmed(bool dimmed);
    const Click& onClick() const { return onClick_; }
    void setOnClick(Click click) { onClick_ = std::move(click); }

    bool hovered() const { return hover_; }
    // A drag began since the last press.
    bool dragging() const { return dragging_; }

    // The drag's data type and its payload for an element.
    static constexpr const char* kElementMime = "com.korvande.element";
    static QByteArray payload(const std::string& cat, const std::string& name);

    // The tile's picture into the given context (what a repaint shows).
    void draw(zul::gfx::Context& ctx);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Where the picture sits: 100 × 61 points, centred, 3 from the top.
    zul::gfx::Rect pictureRect() const;
    void startDrag(zul::gfx::Point at);

    std::string cat_;
    std::string name_;
    zul::gfx::Image image_;
    bool active_ = false;
    bool dimmed_ = false;
    Click onClick_;
    bool hover_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    zul::gfx::Point down_;  // the press, in window coordinates
    zul::gfx::WidgetSurface surface_;
};
