#pragma once

// Keys pressed on a shown form as the user presses them: the form's window becomes the active
// one, so that its shortcuts answer, and the key goes to the widget that holds the focus (the
// window itself when none does).

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline void pressKeys(QWidget* Form, QKeyCombination Keys) {
    QWidget* window = Form->window();
    QApplication::setActiveWindow(window);
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window) target = window;
    QTest::keyClick(target, Keys.key(), Keys.keyboardModifiers());
}

}  // namespace testsupport
