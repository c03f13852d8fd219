// The program block: the application object, the main window, the shared module and the data
// modules, the message loop, and the data modules' shut-down.

#include "core/DataSYS.h"
#include "core/DataUCMN.h"
#include "core/DataUTIL.h"
#include "core/DataUVEL.h"
#include "core/SysDialogs.h"

#include <QApplication>
#include <QMainWindow>

#include <exception>
#include <memory>

namespace {

// Each step runs on; what fails is shown and the rest still closes.
template <typename Fn>
void shutDownStep(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        sg_ShowSystemError(QStringLiteral("999999"), QString::fromUtf8(e.what()), QStringLiteral("velFLT"),
                           QStringLiteral("ShutDown"));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The main window owns the task-bar entry; its start-up later puts the program's own name
    // in place of this title.
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora Fleet Management"));

    // Created first, so it is the application's main window; it is shown when the loop starts.
    auto mainWindow = std::make_unique<QMainWindow>();
    mainWindow->setWindowTitle(QStringLiteral("Velmora Fleet Management"));
    mainWindow->resize(1024, 700);

    auto shared = std::make_unique<TsData>();
    auto common = std::make_unique<TcData>();
    auto company = std::make_unique<TgData>();
    auto local = std::make_unique<TtData>();

    mainWindow->show();
    const int result = app.exec();

    shutDownStep([&] { company->Close_Query_VEL(); });
    shutDownStep([&] { common->CloseDB_Common(); });
    shutDownStep([&] { local->Close_Query_TIL(); });
    shutDownStep([&] { company->CloseDB_VEL(); });
    shutDownStep([&] { common->CloseDB_Common(); });
    shutDownStep([&] { local->CloseDB_TIL(); });

    local.reset();
    company.reset();
    common.reset();
    shared.reset();
    mainWindow.reset();
    return result;
}
