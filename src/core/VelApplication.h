#pragma once

// The program's application object: no exception leaves an event handler. One that would is
// shown with the system error dialog and the event counts as not handled, so the program goes on.

#include <QApplication>

class TVelApplication final : public QApplication {
public:
    TVelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
