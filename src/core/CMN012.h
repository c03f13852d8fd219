#pragma once

#include "core/CMNForm.h"

#include <QWidget>

class QTimer;

// A round gauge that shows a whole number between its minimum and maximum.
class TRoundGauge : public QWidget {
    Q_OBJECT
public:
    explicit TRoundGauge(QWidget* parent = nullptr);
    int MinValue = 0;
    int MaxValue = 10;
    int value() const { return value_; }
    void setValue(int v);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 0;
};

// "Application Shutdown": ten seconds' countdown before the idle application ends itself;
// "Return to Application" (also Esc) stops it.
class TfrmCMN012 : public TCMNForm {
    Q_OBJECT
public:
    explicit TfrmCMN012(QWidget* parent = nullptr);

    TRoundGauge* Gauge1;
    QPushButton* btnStopTimer;
    QTimer* Timer1;
    bool xTimedOut = false;  // the countdown ran out and the application is being ended

    int secondsLeft() const { return sCnt; }

public slots:
    void Timer1Timer();
    void btnStopTimerClick();
    void reject() override;  // Esc and closing the window stop the countdown too

protected:
    void showEvent(QShowEvent* event) override;

private:
    int sCnt = 10;
};
