#include "host/impressprogram.h"
#include "ui/form1.h"
#include "ui/qtdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamberlyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));

    QtDialogs dialogs;
    ImpressProgram presentationProgram;
    Form1 form(dialogs, presentationProgram);
    form.Form_Load();
    // Start-up may have ended the program (no presentation program): the
    // window is then never shown.
    if (form.ended())
        return 0;
    form.show();
    return application.exec();
}
