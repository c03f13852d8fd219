#include "core/VelApplication.h"

#include "core/SysDialogs.h"

#include <exception>

TVelApplication::TVelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVelApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Shown outside the handler that failed; a failure of the dialog itself must not escape either.
    try {
        sg_ShowSystemError(QStringLiteral("999999"), message, QStringLiteral("velFLT"),
                           receiver ? receiver->metaObject()->className() : QString());
    } catch (...) {
    }
    return false;
}
