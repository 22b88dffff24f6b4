#include "AboutBox.h"

#include "ui/widgets/SymbolImage.h"

namespace framewell {

AboutBox::AboutBox(const TrayWords& words) {
    setWindowTitle(QString::fromStdString(words.aboutTitle));
    setText(QStringLiteral("<b>%1</b><br>%2")
                .arg(QString::fromStdString(words.aboutName).toHtmlEscaped(),
                     QString::fromStdString(words.aboutVersion).toHtmlEscaped()));
    setInformativeText(QString::fromStdString(words.aboutReads + "\n\n" + words.aboutPrivacy));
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
