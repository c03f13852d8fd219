#include "core/VelGridPreview.h"

#include "core/CMNForm.h"
#include "core/SysDialogs.h"
#include "core/VelGridPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TVelPrintPreview::TVelPrintPreview(const TVelGridPrinter& printer, QWidget* parent)
    : QDialog(parent), source_(printer), target_(QPrinter::HighResolution) {
    setWindowTitle(QStringLiteral("Print Preview"));
    source_.preparePrinter(target_);
    pages_ = source_.pageCount();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);

    auto addAction = [&](const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = bar->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction(QStringLiteral("First Page"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(1); });
    addAction(QStringLiteral("Previous Page"), QKeySequence(Qt::Key_PageUp), [this] { setCurrentPage(page_ - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setRange(1, pages_);
    pageBox_->setKeyboardTracking(false);
    bar->addWidget(pageBox_);
    ofPages_ = new QLabel(QStringLiteral(" of %1 ").arg(pages_), bar);
    bar->addWidget(ofPages_);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { setCurrentPage(page); });
    addAction(QStringLiteral("Next Page"), QKeySequence(Qt::Key_PageDown), [this] { setCurrentPage(page_ + 1); });
    addAction(QStringLiteral("Last Page"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(pages_); });
    bar->addSeparator();
    zoomBox_ = new QComboBox(bar);
    zoomBox_->addItems({QStringLiteral("Page Width"), QStringLiteral("Whole Page"), QStringLiteral("100%")});
    bar->addWidget(zoomBox_);
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(Zoom(i)); });
    bar->addSeparator();
    addAction(QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printExecute(); });
    addAction(QStringLiteral("Close"), QKeySequence(), [this] { reject(); });

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new QLabel(scroll_);
    view_->setObjectName(QStringLiteral("PreviewPage"));
    scroll_->setWidget(view_);
    layout->addWidget(scroll_, 1);
    // Large enough to read a page; the fit rule keeps it on the screen.
    const QRect area = cmn_ScreenArea(this);
    resize(area.width() * 4 / 5, area.height() * 4 / 5);
}

void TVelPrintPreview::setCurrentPage(int page) {
    page = std::clamp(page, 1, pages_);
    if (page == page_) return;
    page_ = page;
    dirty_ = true;
    {
        QSignalBlocker block(pageBox_);
        pageBox_->setValue(page_);
    }
    refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

void TVelPrintPreview::setZoom(Zoom zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    {
        QSignalBlocker block(zoomBox_);
        zoomBox_->setCurrentIndex(int(zoom));
    }
    dirty_ = true;
    refresh();
}

QSize TVelPrintPreview::pageSize() const {
    const QSizeF paper = target_.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QSize room = scroll_->viewport()->size() - QSize(24, 24);
    double scale = 0;  // pixels per millimetre
    switch (zoom_) {
    case Zoom::PageWidth:
        scale = room.width() / paper.width();
        break;
    case Zoom::WholePage:
        scale = std::min(room.width() / paper.width(), room.height() / paper.height());
        break;
    case Zoom::Actual:
        scale = logicalDpiX() / 25.4;
        break;
    }
    scale = std::max(scale, 0.5);
    return QSize(int(std::lround(paper.width() * scale)), int(std::lround(paper.height() * scale)));
}

const QImage& TVelPrintPreview::pageImage() {
    if (!dirty_ && !image_.isNull()) return image_;
    const QSize size = pageSize();
    const QSizeF paper = target_.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const double dpi = size.width() / (paper.width() / 25.4);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    if (image_.size() != size || image_.dotsPerMeterX() != dotsPerMeter) layout_.reset();
    image_ = QImage(size, QImage::Format_RGB32);
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    image_.fill(Qt::white);
    if (!layout_) {
        layout_ = std::make_unique<TVelGridPrinter::Layout>(source_.layout(image_, QRectF(QPointF(0, 0), QSizeF(size))));
        ++layouts_;
    }
    {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::TextAntialiasing);
        source_.paintPage(painter, *layout_, std::clamp(page_, 1, layout_->pages));
    }
    ++painted_;
    dirty_ = false;
    return image_;
}

void TVelPrintPreview::refresh() {
    if (!isVisible()) return;  // painted when shown
    if (!dirty_ && !image_.isNull() && image_.size() == pageSize()) return;
    dirty_ = true;
    view_->setPixmap(QPixmap::fromImage(pageImage()));
    view_->resize(image_.size());
}

bool TVelPrintPreview::print() { return source_.print(target_); }

void TVelPrintPreview::printExecute() {
    QPrintDialog ask(&target_, this);
    ask.setMinMax(1, pages_);
    ask.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialogs().execForm(ask) != QDialog::Accepted) return;
    if (target_.printRange() == QPrinter::PageRange)
        source_.print(target_, target_.fromPage(), target_.toPage());
    else
        print();
}

void TVelPrintPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
}

void TVelPrintPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    refresh();
}
