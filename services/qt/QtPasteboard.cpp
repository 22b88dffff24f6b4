/*
 * Clears and sets the text of the desktop clipboard through Qt, converting the string from UTF-8
 * on the way.
 */
#include "QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace framewell {

void QtPasteboard::clearContents() {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

bool QtPasteboard::setString(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
    return true;
}

} // namespace framewell
