#pragma once

#include "core/CMNForm.h"

class QLabel;
class TStatusBar;

// "VELMORA : Program Version Mismatch": the program's version differs from the one the common
// database records. Enter, Esc and the button close it, recording this version first when it is
// the newer; Ctrl+F12 lets the program go on as it is. xReturn "OK" lets the program go on.
class TfrmCMN010 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN010(QWidget* parent = nullptr);

    QString xEXEVersion;
    QString xSystemVersion;
    QString xReturn;

    QLabel* lblEXEName;
    QLabel* lblEXEVersion;
    QLabel* lblSystemVersion;
    QPushButton* btnClose;
    TStatusBar* StatusBar1;

public slots:
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool updateVersion();
    QString sEXEName;
};
