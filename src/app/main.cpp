// The program block: the application object, the main window, the shared module and the data
// modules, and the message loop. The main window's start-up runs once the loop runs; its close
// closes the screens and the connections.

#include "core/DataSYS.h"
#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "fleet/MAIN000.h"
#include "reportfns/RepSys.h"
#include "reportfns/SysRepUtils.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>

#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The main window owns the task-bar entry; its start-up later puts the program's own name
    // in place of this title.
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora Fleet Management"));

    // The report-script functions, for the templates the report engine runs: the second family
    // registers after the first and takes over the names both have.
    RepSys::RegisterFunctions();
    SysRepUtils::RegisterFunctions();

    // Created first, so it is the application's main window; it is shown when the loop starts,
    // after the data modules exist. Closing frees it.
    QPointer<TfrmMAIN000> mainWindow = new TfrmMAIN000();
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);

    auto shared = std::make_unique<TsData>();
    auto common = std::make_unique<TcData>();
    auto company = std::make_unique<TgData>();
    auto local = std::make_unique<TtData>();

    // Maximised; where no window manager does it, the window takes the screen's working area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) mainWindow->setGeometry(screen->availableGeometry());
    mainWindow->showMaximized();
    const int result = app.exec();

    // Ended from elsewhere (the idle countdown, the error dialog's terminate button): the window
    // still closes everything in order.
    if (mainWindow) {
        mainWindow->close();
        delete mainWindow;
    }
    local.reset();
    company.reset();
    common.reset();
    shared.reset();
    return result;
}
