/*
 * Draws through a painter into small in-memory images and compares the result as rows of text. In
 * the first test the indicator gets its drawing context from its parent canvas, which wraps the
 * test's painter; the second calls the context directly. Each painter lives in an inner scope, so
 * that painting has ended before the image is read.
 */
#include "client/foundation/ui/painter_drawing_context.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/ui/ui_element_container.h"
#include "client/foundation/ui/ui_indicator.h"

namespace ostrel {
namespace {

// '#' pen, 'r' brush, '.' untouched, one text row per pixel row.
std::vector<std::string> pixelRows(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            row += c == qRgb(0, 0, 0) ? '#' : c == qRgb(255, 0, 0) ? 'r' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// A root element that hands its painter to the elements below it.
class Canvas : public UIElementContainer {
public:
    explicit Canvas(QPainter& painter) : context_(painter) {}
    // The context is mutable because this getter is const yet gives out a pointer that can draw.
    // The canvas keeps ownership of it.
    UiDrawingContext* getHDC() const override { return &context_; }

private:
    mutable PainterDrawingContext context_;
};

TEST(PainterDrawingContext, IndicatorDrawsLikeTheClassicRectangleCall) {
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::red);
        auto canvas = std::make_shared<Canvas>(painter);
        UIIndicator indicator;
        indicator.setRect(UIRectangle(7, 5, 1, 1));  // corners in either order
        ASSERT_TRUE(indicator.setParent(canvas));
        indicator.draw();
    }
    // The corners 7,5 and 1,1 give columns 1 to 6 and rows 1 to 4: the right and bottom edges are
    // left out.
    const std::vector<std::string> expected = {
        "..........",  //
        ".######...",  //
        ".#rrrr#...",  //
        ".#rrrr#...",  //
        ".######...",  //
        "..........",  //
        "..........",  //
        "..........",
    };
    EXPECT_EQ(pixelRows(image), expected);
}

TEST(PainterDrawingContext, EmptyRectangleDrawsNothing) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        PainterDrawingContext context(painter);
        // Zero width, zero height, then reversed corners. The last draws nothing either, so
        // drawRectangle itself does not put corners in order.
        context.drawRectangle(2, 1, 2, 3);
        context.drawRectangle(1, 2, 3, 2);
        context.drawRectangle(3, 3, 1, 1);
    }
    EXPECT_EQ(pixelRows(image), std::vector<std::string>(4, "...."));
}

}  // namespace
}  // namespace ostrel
