/*
 * Sets and clears the clipboard proper, leaving X11's mouse selection alone; text is taken as
 * UTF-8.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace framewell {

void QtClipboard::clearContents() {
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

bool QtClipboard::setString(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
    return true;
}

} // namespace framewell
