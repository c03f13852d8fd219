#pragma once

// The program's application object: no exception leaves an event handler. One that would is
// shown with the system error dialog and the event counts as not handled, so the program goes on.

#include <QApplication>

class TVelApplication final : public QApplication {
public:
    TVelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Before the application object exists: runs the program on the offscreen platform with one
// screen of Width x Height pixels (96 dots per inch), the size of the smallest screen the program
// serves, so that what is laid out there is what such a screen shows.
void vel_UseOffscreenScreen(int Width, int Height);
