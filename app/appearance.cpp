#include "app/appearance.h"

#include "app/skinframework.h"
#include "core/failure.h"
#include "core/programfolder.h"
#include "ui/picturebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

namespace {

// Only the window's own standard kinds take the colour; push buttons, the
// list, text boxes and picture boxes keep theirs.
bool TakesButtonFace(const QWidget *control)
{
    if (qobject_cast<const QGroupBox *>(control) || qobject_cast<const QRadioButton *>(control)
        || qobject_cast<const QCheckBox *>(control))
        return true;
    if (qobject_cast<const QLabel *>(control))
        return !control->property(PictureBoxProperty).toBool();
    return false;
}

// A plain file: folders, hidden files and special files (pipes, devices,
// dangling links) do not count.
bool IsPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

} // namespace

void SetBackColor(QWidget *control, const QColor &colour)
{
    QPalette palette = control->palette();
    palette.setColor(control->backgroundRole(), colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

QColor BackColor(const QWidget *control)
{
    return control->palette().color(control->backgroundRole());
}

void ApplySkin(QWidget *form, SkinFramework &engine, const QString &programFolder)
{
    const QString skinPath = ProgramFolderFile(programFolder, SkinFileName);
    if (!IsPlainFile(skinPath))
        return;

    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    SetBackColor(form, buttonFace);
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (TakesButtonFace(control))
            SetBackColor(control, buttonFace);
    }

    // Whether the engine could load the skin does not matter here: a skin it
    // cannot use leaves the window's look, and the colours above stay.
    engine.LoadSkin(skinPath, QString());
    engine.SetApplyOptions(engine.ApplyOptions() | SkinFramework::ApplySkinToWindow);
    engine.SetOption(SkinFramework::Option::Dispatch5, true);
    engine.SetOption(SkinFramework::Option::Dispatch10, true);
    engine.ApplyWindow(form);
}
