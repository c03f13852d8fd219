#include "core/VelGridPrinter.h"

#include "core/SysDialogs.h"
#include "core/VelGridPreview.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kIndentMm = 4.0;

}  // namespace

namespace {

// Row heights are measured once, at printer resolution, and kept in millimetres: a page holds
// the same lines on the screen, a printer and a PDF.
constexpr int kReferenceDpi = 1200;

QFont bodyFontOf(const TVelGrid* grid) {
    QFont font = grid ? grid->font() : QFont();
    font.setPointSizeF(8);
    return font;
}

double rowHeightMm(const QFont& font) {
    QImage reference(1, 1, QImage::Format_RGB32);
    reference.setDotsPerMeterX(qRound(kReferenceDpi / 0.0254));
    reference.setDotsPerMeterY(qRound(kReferenceDpi / 0.0254));
    return std::ceil(QFontMetricsF(font, &reference).height() * 1.35) * 25.4 / kReferenceDpi;
}

// Lines a page holds below the column captions, for a body that high. Paper measured in whole
// device pixels is up to a pixel short: a hundredth of a line is let through for it.
int rowsPerPage(double bodyMm, double rowMm) { return std::max(1, int(std::floor((bodyMm - rowMm) / rowMm + 0.01))); }

}  // namespace

QString TVelGridPrinter::headerText(const QString& block, int page) {
    QString text = block;
    return text.replace(QStringLiteral("[Page #]"), QString::number(page));
}

void TVelGridPrinter::preparePrinter(QPrinter& printer) const {
    printer.setFullPage(true);
    printer.setPageSize(PageSettings.PageSize);
    printer.setPageOrientation(PageSettings.Orientation);
}

QRectF TVelGridPrinter::paperRect(QPrinter& printer) {
    return printer.pageLayout().fullRectPixels(printer.resolution());
}

TVelGridPrinter::Layout TVelGridPrinter::layout(const QPaintDevice& device, const QRectF& paper) const {
    Layout l;
    l.dpi = device.logicalDpiY();
    const TVelPageSettings& s = PageSettings;
    l.body = QRectF(paper.left() + l.units(s.MarginLeft), paper.top() + l.units(s.MarginTop),
                    paper.width() - l.units(s.MarginLeft) - l.units(s.MarginRight),
                    paper.height() - l.units(s.MarginTop) - l.units(s.MarginBottom));
    l.headerTop = paper.top() + l.units(s.Header);

    l.headerFont = QFont(s.HeaderFontName);
    l.headerFont.setStyleHint(QFont::TypeWriter);
    l.headerFont.setPointSize(std::max(1, s.HeaderFontSize));
    l.bodyFont = bodyFontOf(grid_);
    l.captionFont = l.bodyFont;
    l.captionFont.setBold(true);
    l.groupFont = l.captionFont;

    const QFontMetricsF hm(l.headerFont, &device);
    const QFontMetricsF bm(l.bodyFont, &device);
    l.headerLine = hm.lineSpacing();
    const double rowMm = rowHeightMm(l.bodyFont);
    l.rowHeight = l.mm(rowMm);
    l.captionHeight = l.rowHeight;
    l.ascent = bm.ascent();
    l.indent = l.mm(kIndentMm);

    if (grid_) {
        const auto& cols = grid_->columns();
        l.groupLevels = int(grid_->model()->groupFields().size());
        double total = 0;
        for (int c = 0; c < int(cols.size()); ++c)
            if (cols[c].Visible) total += l.mm(cols[c].Width * 25.4 / kScreenDpi);
        const double room = std::max(1.0, l.body.width() - l.groupLevels * l.indent);
        const double scale = total > room ? room / total : 1.0;
        double x = l.body.left() + l.groupLevels * l.indent;
        for (int c = 0; c < int(cols.size()); ++c) {
            if (!cols[c].Visible) continue;
            const double w = l.mm(cols[c].Width * 25.4 / kScreenDpi) * scale;
            l.columns.push_back({c, x, w, cols[c].effectiveAlignment()});
            x += w;
        }
    }
    l.rowsPerPage = rowsOnPage(paper.height() * 25.4 / l.dpi);
    l.pages = pagesFor(l.rowsPerPage);
    return l;
}

int TVelGridPrinter::rowsOnPage(double paperHeightMm) const {
    const double body = paperHeightMm - (PageSettings.MarginTop + PageSettings.MarginBottom) / 1000.0;
    return rowsPerPage(body, rowHeightMm(bodyFontOf(grid_)));
}

int TVelGridPrinter::pagesFor(int rowsOnPage) const {
    const int lines = grid_ ? grid_->model()->displayRowCount() : 0;
    return std::max(1, (lines + rowsOnPage - 1) / rowsOnPage);
}

int TVelGridPrinter::pageCount() const {
    QSizeF paper = PageSettings.PageSize.size(QPageSize::Millimeter);
    if (PageSettings.Orientation == QPageLayout::Landscape) paper.transpose();
    return pagesFor(rowsOnPage(paper.height()));
}

int TVelGridPrinter::paint(QPainter& painter, const QRectF& paper, int firstPage, int lastPage,
                           const std::function<bool()>& newPage) const {
    const Layout l = layout(*painter.device(), paper);
    firstPage = std::clamp(firstPage, 1, l.pages);
    lastPage = lastPage <= 0 ? l.pages : std::clamp(lastPage, firstPage, l.pages);
    int painted = 0;
    for (int page = firstPage; page <= lastPage; ++page) {
        if (page > firstPage && !newPage()) break;
        paintPage(painter, l, page);
        ++painted;
    }
    return painted;
}

bool TVelGridPrinter::print(QPrinter& printer, int firstPage, int lastPage) const {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    paint(painter, paperRect(printer), firstPage, lastPage, [&printer] { return printer.newPage(); });
    return painter.end();
}

namespace {

// One line of text at a baseline, aligned in [x, x + width), cut with an ellipsis when too long.
void drawCell(QPainter& p, const QFontMetricsF& fm, const QString& text, double x, double width,
              double baseline, Qt::Alignment alignment) {
    if (text.isEmpty() || width <= 2) return;
    const double pad = std::min(width / 4, fm.averageCharWidth() / 2);
    const double room = width - 2 * pad;
    QString shown = text;
    double advance = fm.horizontalAdvance(shown);
    if (advance > room) {
        shown = fm.elidedText(text, Qt::ElideRight, room);
        advance = fm.horizontalAdvance(shown);
    }
    double at = x + pad;
    if (alignment & Qt::AlignRight)
        at = x + width - pad - advance;
    else if (alignment & Qt::AlignHCenter)
        at = x + (width - advance) / 2;
    p.drawText(QPointF(at, baseline), shown);
}

}  // namespace

void TVelGridPrinter::paintPage(QPainter& p, const Layout& l, int page) const {
    // Page header: the left block from the left margin, the right block ending at the right
    // margin (trailing blanks count, as they pad the block).
    p.setFont(l.headerFont);
    const QFontMetricsF hm(l.headerFont, p.device());
    const QStringList left = headerText(PageSettings.LeftHeader, page).split(QLatin1Char('\r'));
    const QStringList right = headerText(PageSettings.RightHeader, page).split(QLatin1Char('\r'));
    for (int i = 0; i < int(left.size()); ++i)
        p.drawText(QPointF(l.body.left(), l.headerTop + hm.ascent() + i * l.headerLine), QString(left[i]).remove('\n'));
    for (int i = 0; i < int(right.size()); ++i) {
        const QString line = QString(right[i]).remove('\n');
        p.drawText(QPointF(l.body.right() - hm.horizontalAdvance(line), l.headerTop + hm.ascent() + i * l.headerLine),
                   line);
    }
    if (!grid_) return;

    const TVelGridModel* model = grid_->model();
    const auto& cols = grid_->columns();
    const double tableLeft = l.body.left();
    const double tableRight = l.columns.empty() ? tableLeft : l.columns.back().x + l.columns.back().width;
    const double baselineOffset = (l.rowHeight + l.ascent) / 2 - l.rowHeight * 0.08;

    // Column captions.
    double y = l.body.top();
    p.fillRect(QRectF(tableLeft, y, tableRight - tableLeft, l.captionHeight), QColor(230, 230, 230));
    p.setFont(l.captionFont);
    const QFontMetricsF cm(l.captionFont, p.device());
    for (const auto& c : l.columns)
        drawCell(p, cm, cols[c.column].Caption, c.x, c.width, y + baselineOffset, c.alignment);
    y += l.captionHeight;

    const int from = (page - 1) * l.rowsPerPage;
    const int to = std::min(model->displayRowCount(), from + l.rowsPerPage);
    const QFontMetricsF bm(l.bodyFont, p.device());
    const QFontMetricsF gm(l.groupFont, p.device());
    QPen grid(QColor(190, 190, 190));
    grid.setWidthF(0);
    for (int i = from; i < to; ++i) {
        const TVelDisplayRow row = model->displayRowAt(i);
        if (row.isGroup) {
            p.setFont(l.groupFont);
            const double x = tableLeft + row.level * l.indent;
            drawCell(p, gm, model->groupRowText(row.node), x, tableRight - x, y + baselineOffset, Qt::AlignLeft);
        } else {
            p.setFont(l.bodyFont);
            for (const auto& c : l.columns)
                drawCell(p, bm, model->displayText(row.sourceRow, c.column), c.x, c.width, y + baselineOffset,
                         c.alignment);
        }
        y += l.rowHeight;
        p.setPen(grid);
        p.drawLine(QPointF(tableLeft, y), QPointF(tableRight, y));
        p.setPen(Qt::black);
    }
    p.setPen(grid);
    p.drawRect(QRectF(tableLeft, l.body.top(), tableRight - tableLeft, y - l.body.top()));
    p.setPen(Qt::black);
}

bool TVelGridPrinter::printToPdf(const QString& path) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    preparePrinter(printer);
    return print(printer) && QFileInfo(path).size() > 0;
}

void TVelGridPrinter::preview(QWidget* parent) const {
    TVelPrintPreview dialog(*this, parent);
    dialogs().execForm(dialog);
}
