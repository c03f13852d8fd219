#pragma once

// The status bar of the program's forms: numbered panels (from 0) that show their own text, plain
// or rich, are owner-drawn, or act as a button; and the routines that write a coloured message
// with an icon into a panel. Message texts live in Session.StatusTexts, shared by every bar:
// owner-drawn panel N of any bar shows the last message written for panel N.

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

enum class TPanelStyle { Text, Html, OwnerDraw, Button };

struct TStatusPanel {
    QString Text;
    int Width = 100;  // pixels (a panel of its own text widens to show it whole); -1 takes what the others leave
    TPanelStyle Style = TPanelStyle::Text;
};

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    int addPanel(const QString& text, int width, TPanelStyle style = TPanelStyle::Text);
    int panelCount() const { return int(panels_.size()); }
    TStatusPanel& panel(int i) { return panels_[i]; }
    const TStatusPanel& panel(int i) const { return panels_[i]; }
    void setPanelText(int i, const QString& text);
    void setPanelStyle(int i, TPanelStyle style);
    bool isButtonPanel(int i) const;
    QRect panelRect(int i) const;
    // The text panel i shows: its own, or the message of its slot while it is owner-drawn.
    QString shownText(int i) const;
    // The width panel i needs to show its text whole.
    int neededWidth(int i) const;
    // The whole text of panel i when the panel cuts it, else empty; the bar shows it as the
    // panel's tooltip.
    QString panelToolTip(int i) const;

    // The colours the last owner-drawn panel used; a message of an unknown kind keeps them.
    QColor CanvasBrush;
    QColor CanvasFont;
    // The icon an owner-drawn panel showed when it was last painted (-1: none yet).
    int iconShown(int panel) const { return iconShown_.value(panel, -1); }
    void noteIcon(int panel, int icon) { iconShown_[panel] = icon; }

    // The panel-painting handler; sg_DrawStatusPanel unless a form sets its own.
    std::function<void(TStatusBar*, int, const QRect&, QPainter&)> OnDrawPanel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void panelClicked(int panel);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The width of a panel that does not stretch: as set, or wider when its own text needs it.
    int fixedWidth(int i) const;
    // Every panel's rectangle, in panel order.
    QList<QRect> panelRects() const;
    // panelToolTip for panel i shown in the rectangle shown.
    QString toolTipFor(int i, const QRect& shown) const;
    QList<TStatusPanel> panels_;
    QMap<int, int> iconShown_;
};

// The icons of the status-bar messages, by their numbers in the program's image list
// (28 information, 29 message, 49 plain, 50 warning, 72 error, 101 alert); null for others.
QImage sg_StatusIcon(int index);

void sg_StatusMessage(const QString& Kind, const QString& Text, TStatusBar* StatusBar, int Panel);
void sg_ClearStatusMessage(TStatusBar* StatusBar, int Panel);
void sg_DrawStatusPanel(TStatusBar* StatusBar, int Panel, const QRect& Rect, QPainter& Canvas);
void sg_SetCursor(const QString& Name);
