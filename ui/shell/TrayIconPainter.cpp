#include "TrayIconPainter.h"

#include "CrossedScreenGlyph.h"
#include "ui/viewmodel/TrayCountLayout.h"
#include "ui/widgets/SymbolImage.h"

#include <cmath>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace framewell {

TrayIconPainter::Look TrayIconPainter::lookFor(std::optional<QColor> toldGlyph) {
    if (toldGlyph) {
        return Look{*toldGlyph, false};
    }
    return Look{QColor::fromRgba(lightGlyph), true};
}

QImage TrayIconPainter::image(const TrayItemModel& model, int size, const Look& look) {
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!look.plate) {
        drawContent(painter, model, size, look.glyph, 0.84);
        return canvas;
    }
    // The plate fills the icon but for a pixel's margin at the larger sizes; the content sits inside it.
    int margin = size >= 24 ? 1 : 0;
    QRectF plate(margin, margin, size - 2 * margin, size - 2 * margin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(plateColour));
    painter.drawRoundedRect(plate, size * 0.22, size * 0.22);
    int inset = std::max(2, static_cast<int>(std::lround(size * 0.09)));
    int inner = size - 2 * inset;
    painter.translate(inset, inset);
    drawContent(painter, model, inner, look.glyph, 0.94); // the plate is the margin
    return canvas;
}

// The symbol at `size` pixels: the blocking state's drawn for its pixels, the others from their drawings.
QPixmap TrayIconPainter::symbolImage(const std::string& symbol, int size, const QColor& colour) {
    if (symbol == CrossedScreenGlyph::symbol) {
        return QPixmap::fromImage(CrossedScreenGlyph::image(size, colour));
    }
    return SymbolImage::render(QString::fromStdString(symbol), size, colour);
}

void TrayIconPainter::drawContent(QPainter& painter, const TrayItemModel& model, int size,
                                  const QColor& colour, double fill) {
    if (!model.count) {
        int glyph = static_cast<int>(std::lround(size * fill));
        int offset = (size - glyph) / 2;
        painter.drawPixmap(offset, offset, symbolImage(model.symbol, glyph, colour));
        return;
    }

    TrayCountLayout layout =
        TrayCountLayout::forCount(size, *model.count, [](const std::string& text, int pixels) {
            QFontMetricsF metrics(countFont(pixels));
            return TrayCountLayout::Extent{metrics.horizontalAdvance(QString::fromStdString(text)),
                                           metrics.capHeight()};
        });
    painter.drawPixmap(layout.glyphX, layout.glyphY, symbolImage(model.symbol, layout.glyphSize, colour));
    painter.translate(layout.textX, layout.baseline);
    painter.scale(layout.narrowing, 1.0);
    painter.setFont(countFont(layout.fontPixels));
    painter.setPen(colour);
    painter.drawText(QPointF(0, 0), QString::fromStdString(layout.text));
}

QFont TrayIconPainter::countFont(int pixels) {
    // Pixel sizes, not points: the icon is drawn for a fixed number of pixels whatever the desktop's
    // font size.
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor TrayIconPainter::glyphFor(std::optional<QColor> backdrop) {
    if (backdrop && backdrop->lightnessF() > 0.55) {
        return QColor::fromRgba(darkGlyph);
    }
    return QColor::fromRgba(lightGlyph);
}

QIcon TrayIconPainter::icon(const TrayItemModel& model, const Look& look) {
    QIcon icon;
    // The common tray sizes, and 22 and 32 at the usual scale factors of 1.25 and 2.
    for (int size : {16, 22, 24, 28, 32, 40, 44, 48, 64}) {
        icon.addPixmap(QPixmap::fromImage(image(model, size, look)));
    }
    // A plain glyph is a mask that hosts which recolour symbolic images (the macOS menu bar) may recolour;
    // a plated one is a picture.
    icon.setIsMask(!look.plate);
    return icon;
}

} // namespace framewell
