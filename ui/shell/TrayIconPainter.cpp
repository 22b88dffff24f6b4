#include "TrayIconPainter.h"

#include "ui/widgets/SymbolImage.h"
#include "ui/widgets/Theme.h"

#include <cmath>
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

    // Symbol on the left, the count beside it at the right, both vertically centred; the square keeps
    // every host's layout (most tray slots are square).
    QString count = QString::fromStdString(*model.count);
    int glyph = static_cast<int>(std::lround(size * 0.58));
    QFont font = Theme::pixelFont(
        std::max(7, static_cast<int>(std::lround(size * (count.size() > 1 ? 0.42 : 0.56)))), QFont::DemiBold);
    painter.setFont(font);
    QFontMetrics metrics(font);
    int textWidth = metrics.horizontalAdvance(count);
    int gap = std::max(1, size / 16);
    int total = glyph + gap + textWidth;
    int x = std::max(0, (size - total) / 2);
    painter.drawPixmap(x, (size - glyph) / 2, SymbolImage::render(symbol, glyph, colour));
    painter.setPen(colour);
    QRect textBox(x + glyph + gap, 0, size - (x + glyph + gap), size);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, count);
    return canvas;
}

QColor TrayIconPainter::glyphFor(std::optional<QColor> backdrop) {
    if (backdrop && backdrop->lightnessF() > 0.55) {
        return QColor::fromRgba(darkGlyph);
    }
    return QColor::fromRgba(lightGlyph);
}

QIcon TrayIconPainter::icon(const MenuBarItemModel& model, const QColor& glyph) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(QPixmap::fromImage(image(model, size, glyph)));
    }
    icon.setIsMask(true);
    return icon;
}

} // namespace framewell
