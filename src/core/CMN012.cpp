#include "core/CMN012.h"

#include "core/SysDialogs.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TRoundGauge::TRoundGauge(QWidget* parent) : QWidget(parent) { setMinimumSize(90, 90); }

void TRoundGauge::setValue(int v) {
    value_ = qBound(MinValue, v, MaxValue);
    update();
}

void TRoundGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height()) - 8;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    p.setPen(QPen(palette().mid().color(), 8));
    p.drawEllipse(ring);
    const int span = MaxValue > MinValue ? 360 * 16 * (value_ - MinValue) / (MaxValue - MinValue) : 0;
    p.setPen(QPen(QColor(0, 120, 215), 8, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, 90 * 16, -span);
    QFont f = font();
    f.setPointSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().windowText().color());
    p.drawText(ring, Qt::AlignCenter, QString::number(value_));
}

TfrmCMN012::TfrmCMN012(QWidget* parent) : TCMNForm(parent), Timer1(new QTimer(this)) {
    setObjectName(QStringLiteral("frmCMN012"));
    setWindowTitle(QStringLiteral("Application Shutdown"));
    escapeCloses = true;
    auto* notice = new QLabel(QStringLiteral("This application has been idle and is shutting down..."), this);
    notice->setAlignment(Qt::AlignCenter);
    Gauge1 = new TRoundGauge(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(10);
    btnStopTimer = makeButton(QStringLiteral("btnStopTimer"), QStringLiteral("Return to Application"), true);
    connect(btnStopTimer, &QPushButton::clicked, this, &TfrmCMN012::btnStopTimerClick);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmCMN012::Timer1Timer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addWidget(Gauge1, 1, Qt::AlignHCenter);
    layout->addWidget(btnStopTimer, 0, Qt::AlignHCenter);
    resize(380, 230);
}

void TfrmCMN012::showEvent(QShowEvent* event) {
    TCMNForm::showEvent(event);
    sCnt = 10;
    Gauge1->setValue(sCnt);
    Timer1->start();
}

void TfrmCMN012::Timer1Timer() {
    Timer1->stop();
    sCnt -= 1;
    if (sCnt <= 0) {
        xTimedOut = true;
        Gauge1->setValue(0);
        sg_TerminateApplication();
        TCMNForm::reject();
        return;
    }
    Gauge1->setValue(sCnt);
    sg_ProcessPendingMessages();
    Timer1->start();
}

void TfrmCMN012::btnStopTimerClick() { reject(); }

void TfrmCMN012::reject() {
    Timer1->stop();
    TCMNForm::reject();
}
