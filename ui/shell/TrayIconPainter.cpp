#include "TrayIconPainter.h"

#include "ui/viewmodel/TrayCountLayout.h"
#include "ui/widgets/SymbolImage.h"

#include <cmath>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace framewell {

QImage TrayIconPainter::image(const MenuBarItemModel& model, int size, const QColor& colour) {
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QString symbol = QString::fromStdString(model.symbol);

    if (!model.count) {
        int glyph = static_cast<int>(std::lround(size * 0.84));
        int offset = (size - glyph) / 2;
        painter.drawPixmap(offset, offset, SymbolImage::render(symbol, glyph, colour));
        return canvas;
    }

    TrayCountLayout layout =
        TrayCountLayout::forCount(size, *model.count, [](const std::string& text, int pixels) {
            QFontMetricsF metrics(countFont(pixels));
            return TrayCountLayout::Extent{metrics.horizontalAdvance(QString::fromStdString(text)),
                                           metrics.capHeight()};
        });
    painter.drawPixmap(layout.glyphX, layout.glyphY, SymbolImage::render(symbol, layout.glyphSize, colour));
    painter.translate(layout.textX, layout.baseline);
    painter.scale(layout.narrowing, 1.0);
    painter.setFont(countFont(layout.fontPixels));
    painter.setPen(colour);
    painter.drawText(QPointF(0, 0), QString::fromStdString(layout.text));
    return canvas;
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

QIcon TrayIconPainter::icon(const MenuBarItemModel& model, const QColor& glyph) {
    QIcon icon;
    // The common tray sizes, and 22 and 32 at the usual scale factors of 1.25 and 2.
    for (int size : {16, 22, 24, 28, 32, 40, 44, 48, 64}) {
        icon.addPixmap(QPixmap::fromImage(image(model, size, glyph)));
    }
    icon.setIsMask(true);
    return icon;
}

} // namespace framewell
