#include "app/windowactivation.h"

#include <QGuiApplication>
#include <QtGui/private/qguiapplication_p.h>

// Qt's documented way on Windows: an activated window is brought to the
// foreground even when another process holds it.
void LetWindowsComeToTheFront()
{
    using QNativeInterface::Private::QWindowsApplication;
    if (auto *windows = qGuiApp->nativeInterface<QWindowsApplication>())
        windows->setWindowActivationBehavior(QWindowsApplication::AlwaysActivateWindow);
}
