/*
 * Filters a button's key events and turns a plain Return or Enter into a click.
 */
#include "ReturnPresses.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace framewell {

// The button is also the parent, so the filter is deleted with it and needs no other owner.
ReturnPresses::ReturnPresses(QAbstractButton* button) : QObject(button), button_(button) {
    button->installEventFilter(this);
}

bool ReturnPresses::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries the keypad modifier; any other modifier makes it someone else's shortcut.
        bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (returnKey && plain) {
            // A held key clicks once; its repeats, and presses on a disabled button, are still
            // swallowed.
            if (!key->isAutoRepeat() && button_->isEnabled()) {
                button_->click();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace framewell
