#include "core/VelApplication.h"

#include "support/RecordingDialogs.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Throwing final : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("lost the thread");
        return QObject::event(e);
    }
};

}  // namespace

TEST(VelApplication, AnExceptionInAHandlerIsShownAndTheEventLoopGoesOn) {
    RecordingDialogs dialogs;
    Throwing target;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].errorNo, "999999");
    EXPECT_EQ(dialogs.calls[0].message, "\rlost the thread");  // the dialog shows it on its own line
}
