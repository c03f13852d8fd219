#include "core/SysStatusBar.h"

#include "core/SysDialogs.h"
#include "core/SysGlobals.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <optional>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // one line high, whatever room the form has
    CanvasBrush = palette().window().color();
    CanvasFont = palette().windowText().color();
    OnDrawPanel = sg_DrawStatusPanel;
}

int TStatusBar::addPanel(const QString& text, int width, TPanelStyle style) {
    panels_.append({text, width, style});
    updateGeometry();
    update();
    return int(panels_.size()) - 1;
}

void TStatusBar::setPanelText(int i, const QString& text) {
    panels_[i].Text = text;
    updateGeometry();
    update();
}

void TStatusBar::setPanelStyle(int i, TPanelStyle style) {
    panels_[i].Style = style;
    updateGeometry();
    update();
}

namespace {
// Where a panel's text begins and how much room it keeps on the right.
constexpr int kTextLeft = 4;
constexpr int kTextRight = 2;
constexpr int kMessageLeft = 30;  // owner-drawn panels: after the icon
constexpr int kStretchMinimum = 60;
}  // namespace

QString TStatusBar::shownText(int i) const {
    const TStatusPanel& p = panels_[i];
    if (p.Style == TPanelStyle::Html) return QTextDocumentFragment::fromHtml(p.Text).toPlainText();
    if (p.Style != TPanelStyle::OwnerDraw) return p.Text;
    const int first = isButtonPanel(1) ? 2 : 1;
    const int k = i - first;
    return k >= 0 && k <= 5 ? Session.StatusTexts[k + 1].Text : QString();
}

int TStatusBar::neededWidth(int i) const {
    const TStatusPanel& p = panels_[i];
    const QString text = shownText(i);
    switch (p.Style) {
    case TPanelStyle::OwnerDraw: {
        QFont small = font();
        small.setPointSize(8);
        return kMessageLeft + QFontMetrics(small).horizontalAdvance(text) + kTextRight;
    }
    case TPanelStyle::Button: {
        QStyleOptionButton option;
        option.initFrom(this);
        option.text = text;
        const QSize content(fontMetrics().horizontalAdvance(text), fontMetrics().height());
        return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this).width() + 2;
    }
    case TPanelStyle::Html:
    case TPanelStyle::Text:
        break;
    }
    return text.isEmpty() ? 0 : kTextLeft + fontMetrics().horizontalAdvance(text) + kTextRight;
}

int TStatusBar::fixedWidth(int i) const {
    const TStatusPanel& p = panels_[i];
    // Messages come and go in owner-drawn panels; the bar keeps their width and shows a long
    // one whole in the tooltip.
    if (p.Style == TPanelStyle::OwnerDraw) return p.Width;
    return qMax(p.Width, neededWidth(i));
}

QString TStatusBar::panelToolTip(int i) const {
    if (i < 0 || i >= panels_.size()) return {};
    return toolTipFor(i, panelRect(i));
}

QString TStatusBar::toolTipFor(int i, const QRect& shown) const {
    return neededWidth(i) > shown.width() ? shownText(i) : QString();
}

bool TStatusBar::isButtonPanel(int i) const {
    return i >= 0 && i < panels_.size() && panels_[i].Style == TPanelStyle::Button;
}

QList<QRect> TStatusBar::panelRects() const {
    // Each panel's width is measured once: a fixed panel may need its text's width.
    QList<int> widths(panels_.size());
    int fixed = 0;
    int stretching = 0;
    for (int k = 0; k < panels_.size(); ++k) {
        if (panels_[k].Width < 0) {
            ++stretching;
        } else {
            widths[k] = fixedWidth(k);
            fixed += widths[k];
        }
    }
    const int spare = stretching ? qMax(0, width() - fixed) / stretching : 0;
    QList<QRect> rects;
    rects.reserve(panels_.size());
    int left = 0;
    for (int k = 0; k < panels_.size(); ++k) {
        const int w = panels_[k].Width < 0 ? spare : widths[k];
        // What lies past the bar's end is not shown.
        rects << QRect(left, 0, qMax(0, qMin(w, width() - left)), height());
        left += w;
    }
    return rects;
}

QRect TStatusBar::panelRect(int i) const {
    const QList<QRect> rects = panelRects();
    return i >= 0 && i < rects.size() ? rects[i] : QRect();
}

QSize TStatusBar::minimumSizeHint() const {
    int w = 0;
    for (int k = 0; k < panels_.size(); ++k) w += panels_[k].Width < 0 ? kStretchMinimum : fixedWidth(k);
    return {w, qMax(22, fontMetrics().height() + 6)};
}

QSize TStatusBar::sizeHint() const {
    const QSize least = minimumSizeHint();
    return {qMax(400, least.width()), least.height()};
}

bool TStatusBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QList<QRect> rects = panelRects();
        for (int i = 0; i < rects.size(); ++i) {
            if (!rects[i].contains(help->pos())) continue;
            const QString whole = toolTipFor(i, rects[i]);
            if (whole.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), whole, this, rects[i]);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QList<QRect> rects = panelRects();
    for (int i = 0; i < panels_.size(); ++i) {
        const QRect& r = rects[i];
        const auto& panel = panels_[i];
        p.save();
        p.setClipRect(r);
        switch (panel.Style) {
        case TPanelStyle::OwnerDraw:
            if (OnDrawPanel) OnDrawPanel(this, i, r, p);
            break;
        case TPanelStyle::Html: {
            QTextDocument doc;
            doc.setDefaultFont(font());
            doc.setHtml(panel.Text);
            doc.setDocumentMargin(0);
            p.translate(r.left() + kTextLeft, r.top() + (r.height() - doc.size().height()) / 2);
            doc.drawContents(&p, QRectF(0, 0, r.width() - kTextLeft, r.height()));
            break;
        }
        case TPanelStyle::Button: {
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = r.adjusted(1, 1, -1, -1);
            option.text = panel.Text;
            style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
            break;
        }
        case TPanelStyle::Text:
            p.setPen(palette().windowText().color());
            p.drawText(r.adjusted(kTextLeft, 0, -kTextRight, 0), Qt::AlignVCenter | Qt::AlignLeft, panel.Text);
            break;
        }
        p.restore();
        p.setPen(palette().mid().color());
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

void TStatusBar::mousePressEvent(QMouseEvent* event) {
    const QList<QRect> rects = panelRects();
    for (int i = 0; i < panels_.size(); ++i)
        if (panels_[i].Style == TPanelStyle::Button && rects[i].contains(event->position().toPoint()))
            emit panelClicked(i);
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Icons

namespace {

QImage drawIcon(int index) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto disc = [&p](const QColor& fill, const QPen& ring) {
        p.setBrush(fill);
        p.setPen(ring);
        p.drawEllipse(QRectF(1, 1, 14, 14));
    };
    auto mark = [&p](const QColor& colour, const QString& glyph) {
        QFont f;
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, glyph);
    };
    switch (index) {
    case 29:  // message: a green disc with a tick
        disc(QColor(0, 150, 0), Qt::NoPen);
        p.setPen(QPen(Qt::white, 2));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
        break;
    case 28:  // information: a blue disc with "i"
        disc(QColor(0, 90, 200), Qt::NoPen);
        mark(Qt::white, QStringLiteral("i"));
        break;
    case 72:  // error: a dark red disc, white ring and cross, visible on the red panel
        disc(QColor(150, 0, 0), QPen(Qt::white, 1.2));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case 50: {  // warning: a triangle with "!"
        QPainterPath path;
        path.moveTo(8, 1);
        path.lineTo(15, 14.5);
        path.lineTo(1, 14.5);
        path.closeSubpath();
        p.fillPath(path, QColor(230, 140, 0));
        p.strokePath(path, QPen(Qt::black, 1));
        mark(Qt::black, QStringLiteral("!"));
        break;
    }
    case 101:  // alert: a red disc with "!"
        disc(QColor(220, 30, 30), Qt::NoPen);
        mark(Qt::white, QStringLiteral("!"));
        break;
    case 49:  // plain: a grey speech bubble
        p.setBrush(QColor(120, 120, 120));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 2, 14, 9), 3, 3);
        p.drawPolygon(QPolygonF({QPointF(4, 10), QPointF(4, 14), QPointF(8, 10)}));
        break;
    default:
        return {};
    }
    return image;
}

struct KindLook {
    const char* kind;
    QColor background;
    QColor text;
    int icon;
};

const KindLook kKindLooks[] = {
    {"Msg", QColor(213, 255, 213), Qt::black, 29},   {"Info", QColor(255, 243, 159), Qt::black, 28},
    {"Error", QColor(255, 0, 0), Qt::white, 72},     {"Warn", QColor(255, 255, 0), Qt::black, 50},
    {"Alert", QColor(255, 166, 166), Qt::black, 101},
};

// The panel written for message number N: one place further right behind a button panel 1.
int messagePanel(const TStatusBar* bar, int Panel) { return bar->isButtonPanel(1) ? Panel + 1 : Panel; }

void setStyleIfPresent(TStatusBar* bar, int index, TPanelStyle style) {
    if (index >= 0 && index < bar->panelCount()) bar->setPanelStyle(index, style);
}

}  // namespace

QImage sg_StatusIcon(int index) {
    static QMap<int, QImage> cache;
    auto it = cache.find(index);
    if (it == cache.end()) it = cache.insert(index, drawIcon(index));
    return *it;
}

// ---------------------------------------------------------------------------------------------
// Messages

void sg_StatusMessage(const QString& Kind, const QString& Text, TStatusBar* StatusBar, int Panel) {
    const int index = messagePanel(StatusBar, Panel);
    setStyleIfPresent(StatusBar, index, TPanelStyle::Html);
    if (Panel >= 1 && Panel <= 6) Session.StatusTexts[Panel] = {Text, Kind};
    setStyleIfPresent(StatusBar, index, TPanelStyle::OwnerDraw);
    StatusBar->update();
    sg_ProcessPendingMessages();
}

void sg_ClearStatusMessage(TStatusBar* StatusBar, int Panel) {
    setStyleIfPresent(StatusBar, messagePanel(StatusBar, Panel), TPanelStyle::Html);
}

// Runs inside the bar's painting, where dispatching further events is not allowed; the caller's
// message processing has already let the bar repaint.
void sg_DrawStatusPanel(TStatusBar* StatusBar, int Panel, const QRect& Rect, QPainter& Canvas) {
    const int first = StatusBar->isButtonPanel(1) ? 2 : 1;
    int icon = 49;
    QFont font = StatusBar->font();
    font.setPointSize(8);
    Canvas.setFont(font);
    const int k = Panel - first;
    if (k >= 0 && k <= 5) {
        const TStatusSlot& slot = Session.StatusTexts[k + 1];
        for (const auto& look : kKindLooks) {
            if (slot.Kind == QLatin1String(look.kind)) {
                StatusBar->CanvasBrush = look.background;
                StatusBar->CanvasFont = look.text;
                icon = look.icon;
            }
        }
        Canvas.fillRect(Rect, StatusBar->CanvasBrush);
        Canvas.setPen(StatusBar->CanvasFont);
        const QRect textRect(Rect.left() + kMessageLeft, Rect.top() + 2, Rect.width() - kMessageLeft, Rect.height() - 2);
        Canvas.save();
        Canvas.setClipRect(Rect);
        Canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, slot.Text);
        Canvas.restore();
    }
    Canvas.drawImage(QPoint(Rect.left() + 6, Rect.top() + 2), sg_StatusIcon(icon));
    StatusBar->noteIcon(Panel, icon);
}

void sg_SetCursor(const QString& Name) {
    const QString word = Name.toUpper();
    std::optional<Qt::CursorShape> shape;
    if (word == QLatin1String("RESET"))
        shape = Qt::ArrowCursor;
    else if (word == QLatin1String("BUSY"))
        shape = Qt::WaitCursor;
    else if (word == QLatin1String("HAND"))
        shape = Qt::PointingHandCursor;
    else if (word == QLatin1String("SQL"))
        shape = Qt::BusyCursor;  // the arrow with an hourglass stands for the database wait cursor
    if (shape && qGuiApp) {
        if (*shape == Qt::ArrowCursor) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        } else if (QGuiApplication::overrideCursor()) {
            QGuiApplication::changeOverrideCursor(*shape);
        } else {
            QGuiApplication::setOverrideCursor(*shape);
        }
    }
    sg_ProcessPendingMessages();
}
