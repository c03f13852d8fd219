#include "core/VelApplication.h"

#include "core/SysDialogs.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>

#include <exception>
#include <memory>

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

void vel_UseOffscreenScreen(int Width, int Height) {
    // The platform reads the file when the application object is made; it stays until the end.
    static std::unique_ptr<QTemporaryFile> config;
    config = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("velflt-screen-XXXXXX.json")));
    const QJsonObject screen{{"name", "Offscreen"}, {"x", 0}, {"y", 0}, {"width", Width}, {"height", Height},
                             {"logicalDpi", 96}};
    const QByteArray json = QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson();
    if (!config->open() || config->write(json) != json.size() || !config->flush()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config->fileName()));
}
