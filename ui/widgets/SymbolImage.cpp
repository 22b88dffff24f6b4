/*
 * Loads an SVG resource by name and rasterises it as a pixmap in the requested colour, at the
 * screen's own resolution.
 */
#include "SymbolImage.h"

#include <cmath>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace framewell {

QString SymbolImage::resourcePath(const QString& name) {
    return QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
}

bool SymbolImage::exists(const QString& name) {
    return QFile::exists(resourcePath(name));
}

QPixmap SymbolImage::render(const QString& name, int size, const QColor& colour, qreal devicePixelRatio) {
    QSvgRenderer renderer(resourcePath(name));
    // A missing or unreadable drawing, or a size of zero or less, gives a null pixmap.
    if (!renderer.isValid() || size <= 0) {
        return {};
    }
    // Rounded to whole device pixels: size 11 at a ratio of 1.5 is 16.5, so 17.
    int device = static_cast<int>(std::lround(size * devicePixelRatio));
    QImage image(device, device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the image is moved
        // from.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, device, device));
        // The drawings are black on transparent: keep their coverage, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace framewell
