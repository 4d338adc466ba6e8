#include "ui/qtdialogs.h"

#include "ui/addfolder.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Our messages break lines with CR LF, and the error report with a lone CR;
// a Qt label breaks them only at LF.
QString DisplayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QString QtDialogs::browseForFolder(QWidget *owner, const QString &prompt,
                                   const QString &initialFolder)
{
    return AddFolder::BrowseForFolder(owner, prompt, initialFolder);
}

void QtDialogs::showMessage(const QString &text, const QString &caption, Icon icon)
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption,
                    DisplayText(text), QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Descriptions and paths are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
