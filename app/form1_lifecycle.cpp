#include "app/form1_lifecycle.h"

#include "app/afterfirstframe.h"
#include "app/appearance.h"
#include "app/applicationicon.h"
#include "app/handcursor.h"
#include "core/applicationtitle.h"
#include "core/environment.h"
#include "core/errorreport.h"
#include "core/platform.h"
#include "core/settingsstore.h"
#include "host/isinstalled.h"
#include "host/presentationprogram.h"
#include "templates/mainhelpers.h"
#include "ui/form1.h"

#include <cstdio>
#include <cstdlib>

Form1Lifecycle::Form1Lifecycle(Form1 &form, const Environment &environment, PresentationProgram &presentationProgram)
    : m_form(form),
      m_environment(environment),
      m_presentationProgram(presentationProgram)
{
    // Questions about the presentation program belong to this window too.
    presentationProgram.setDialogs(environment.dialogs);
    QObject::connect(&form, &Form1::queryUnload, &form,
                     [this](bool &cancel, int unloadMode) { Form_QueryUnload(cancel, unloadMode); });
    QObject::connect(&form, &Form1::unload, &form, [this](bool &cancel) { Form_Unload(cancel); });
}

void Form1Lifecycle::Form_Load()
{
    Form1 &form = m_form;
    HandlerSteps steps(m_environment.dialogs, QStringLiteral("Form_Load"));
    const QString handCursor = m_environment.programFile(HandCursorFileName);

    // The skin comes first of all, before the caption and the catalog.
    steps.run(100, [&] { ApplySkin(&form, SkinFramework1, m_environment.programFolder); });
    steps.run(104, [&] { form.setWindowTitle(ProductName); });
    steps.run(104, [&] {
        // Title and task bars show the small images. The large ones cost
        // most of the decoding and come once the window is up.
        form.setWindowIcon(ApplicationIcon({32, 48}));
        AfterFirstFrame(&form, [&form] { form.setWindowIcon(ApplicationIcon({32, 48, 128, 256})); });
    });
    steps.run(104, [] { SetApplicationTitle(); });
    // The hand is loaded but not shown: the pointer rules switch the mode.
    if (steps.test(106, [&] { return Main::FileExists(handCursor); }))
        steps.run(108, [&] { form.setMouseIcon(LoadCursorFile(handCursor)); });

    steps.run(128, [&] { form.AddCatalogColumn(QStringLiteral("Presentations")); });
    steps.run(130, [&] { form.SetCatalogColumnWidth(7000); });
    int entryCount = 0;
    steps.run(132, [&] { entryCount = form.CatalogSize(); });
    for (int entry = 1; entry <= entryCount; ++entry) // 136: on with the next entry
        steps.run(134, [&] { form.AddCatalogItem(entry); });
    if (steps.test(138, [&] { return form.catalogItemCount() >= 1; }))
        steps.run(140, [&] { form.ShowPreview(1); });

    // The default is computed first, on every start, whether or not a value
    // is stored; when it cannot be had, the box keeps its empty text. The box's
    // change handler writes the text back, unless the store holds it already.
    steps.run(142, [&] {
        const QString desktop = Main::DesktopFolder(m_environment.specialFolders);
        const QString folder =
            SettingsStore::GetSetting(m_environment.settings, SettingsStore::OutputFolderKey, desktop);
        form.SetOutputFolderText(
            folder, SettingsStore::HoldsText(m_environment.settings, SettingsStore::OutputFolderKey, folder));
    });

    steps.run(144, [&] {
        if (!IsInstalled::RequirePowerPoint(m_presentationProgram, m_environment.dialogs))
            form.EndProgram();
    });
}

void Form1Lifecycle::Form_QueryUnload(bool &Cancel, int UnloadMode)
{
    // Closing never asks anything and is never refused.
    Q_UNUSED(UnloadMode);
    Cancel = false;
}

void Form1Lifecycle::Form_Unload(bool &Cancel)
{
    Q_UNUSED(Cancel);
    // Nothing is written at close: both settings were stored when they changed.
    m_form.EndProgram();
    // The one place that ends the program during a call. A call to the
    // presentation program still under way (the window waiting for it, or one
    // given up on) has a thread inside that program's libraries, the office's
    // or COM's. The way out through the event loops would first finish the
    // interrupted run, showing its remaining steps, and those libraries are
    // not made to be torn down at exit under a thread still inside them: the
    // process ends here instead. Nothing is lost: the file is written, and
    // both settings were stored when they changed.
    if (m_presentationProgram.callsUnderWay()) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
