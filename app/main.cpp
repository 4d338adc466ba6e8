#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamberlyn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAMBERLYN_VERSION));
    return 0;
}
