/*
 * Sets up the application, its prompt and desktop services and the data module. It then shows the
 * entry screen with the working-area openers and runs the event loop.
 */
#include "DMSmsService.h"
#include "DMsys.h"
#include "DesktopServicesOpener.h"
#include "FrmExpertSearch.h"
#include "FrmMain.h"
#include "FrmProjectTouch.h"
#include "FrmTouch.h"
#include "QtChinese.h"
#include "Services.h"
#include "WidgetPromptService.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QtChinese::install(app);
    WidgetPromptService prompt;
    DesktopServicesOpener desktop;
    Services::setPrompt(&prompt);
    Services::setDesktop(&desktop);

    TSysDM dataModule;
    QApplication::setApplicationName("Panelpick");
    QApplication::setApplicationDisplayName("Panelpick");

    TFormTouch touch;
    // Returns 1 before the event loop starts when the desktop database did not open.
    if (!touch.databaseOpened())
        return 1;
    TDMSMS smsModule;
    smsModule.configure();
    touch.setMainWindowOpener(&TMainForm::run);
    touch.setExpertSearchOpener(&TexpertSearchForm::run);
    touch.setProjectWizardOpener(&TFormProjectTouch::run);
    touch.show();
    const int rc = QApplication::exec();
    // The services are cleared before the stack objects they point to are destroyed.
    Services::setPrompt(nullptr);
    Services::setDesktop(nullptr);
    return rc;
}
