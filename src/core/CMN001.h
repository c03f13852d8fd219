#pragma once

#include "core/CMNForm.h"
#include "core/SysDialogs.h"

class QFrame;
class QLabel;
class TStatusBar;

// "System Error": the one error dialog of the suite, with number, program, routine, pending log
// line and, when the error table had one, a suggestion. "Close" (also Enter) closes it; the
// picture button ends the application.
// Its public fields xErrorNo, xMessage, xComment, xRoutine, xPrgName, xVersion and xLogMsg are
// those of SystemErrorValues.
class TfrmCMN001 : public TCMNForm, public SystemErrorValues {
    Q_OBJECT
public:
    explicit TfrmCMN001(QWidget* parent = nullptr);

    QTextEdit* edMessage;
    QFrame* pnlCodes;
    QLabel* lblErrorNo;
    QLabel* lblPrgName;
    QLabel* lblRoutine;
    QLabel* lblLogMsg;
    QFrame* pnlComments;
    QTextEdit* memComment;
    QPushButton* btnClose;
    QPushButton* btnAppTerminate;
    TStatusBar* StatusBar1;

    // Without a suggestion the comment panel is hidden and the form is 320 pixels high.
    void hideComments();

public slots:
    void btnAppTerminateClick();

protected:
    void showEvent(QShowEvent* event) override;
};
