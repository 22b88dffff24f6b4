/*
 * Rebuilds a QMenu from the entry list when that list changes, and reports a triggered item
 * through onChosen by its position in the list.
 */
#include "TrayMenu.h"

#include <QTimer>

namespace framewell {

TrayMenu::TrayMenu() : menu_(std::make_unique<QMenu>()) {
}

void TrayMenu::setEntries(const QList<TrayIcon::MenuEntry>& entries) {
    if (entries == entries_) {
        return;
    }
    entries_ = entries;
    menu_->clear();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].text.isEmpty()) {
            // A separator still uses up its index: with Open, an empty text and Quit, choosing
            // Quit reports 2.
            menu_->addSeparator();
            continue;
        }
        // An ampersand in a text is a mnemonic marker to QMenu; the texts here carry none.
        QString text = entries[i].text;
        text.replace(u'&', QStringLiteral("&&"));
        QAction* action = menu_->addAction(text);
        if (entries[i].checked) {
            action->setCheckable(true);
            action->setChecked(*entries[i].checked);
        }
        QObject::connect(action, &QAction::triggered, menu_.get(), [this, i] {
            // The menu is the context, so a call still pending when it is destroyed is dropped.
            QTimer::singleShot(0, menu_.get(), [this, i] {
                if (onChosen) {
                    onChosen(i);
                }
            });
        });
    }
}

} // namespace framewell
