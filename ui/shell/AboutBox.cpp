/*
 * Fills a message box once, in its constructor, with the program's name, version and what it
 * reads, all taken from the interface words. present() then only shows that same box and brings it
 * to the front, so it can be called again on each request.
 */
#include "AboutBox.h"

#include "ui/viewmodel/TrayMenuModel.h"
#include "ui/widgets/SymbolImage.h"

namespace framewell {

AboutBox::AboutBox(const InterfaceWords& words) {
    setWindowTitle(
        QString::fromUtf8(words.aboutTitle.data(), static_cast<qsizetype>(words.aboutTitle.size())));
    // Both parts are escaped because they stand inside markup here: an angle bracket in either
    // shows as itself.
    setText(QStringLiteral("<b>%1</b><br>%2")
                .arg(QString::fromUtf8(words.aboutName.data(), static_cast<qsizetype>(words.aboutName.size()))
                         .toHtmlEscaped(),
                     QString::fromStdString(aboutVersionLine(words)).toHtmlEscaped()));
    setInformativeText(
        QString::fromStdString(std::string(words.aboutReads) + "\n\n" + std::string(words.aboutPrivacy)));
    setIconPixmap(SymbolImage::render(QStringLiteral("play.tv"), 48, palette().color(QPalette::WindowText),
                                      devicePixelRatioF()));
    setStandardButtons(QMessageBox::Ok);
    setModal(false);
}

void AboutBox::present() {
    show();
    raise();
    activateWindow();
}

} // namespace framewell
