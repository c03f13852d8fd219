#include "core/VelGridPrinter.h"

#include "core/SysDialogs.h"
#include "core/VelGridPreview.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

constexpr double kIndentMm = 4.0;

// Row heights are measured once, at printer resolution, and kept in millimetres: a page holds
// the same lines on the screen, a printer and a PDF.
constexpr int kReferenceDpi = 1200;

// The lines' font. Without kerning, a line's advance is its characters' advances added up: the
// widest text of a column is found among many thousands of lines without laying each out.
QFont bodyFontOf(const TVelGrid* grid) {
    QFont font = grid ? grid->font() : QFont();
    font.setPointSizeF(8);
    font.setKerning(false);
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

// The room between a cell's edge and its text, either side: half an average character, and at
// most a quarter of a narrow cell.
double textPadding(const QFontMetricsF& fm) { return fm.averageCharWidth() / 2; }
double cellPadding(const QFontMetricsF& fm, double width) { return std::min(width / 4, textPadding(fm)); }

// The width a cell needs for a text of that advance: the padding either side, and a pixel for
// letters the font joins into one (a ligature), which can come out a fraction wider than the
// letters apart.
double cellNeed(const QFontMetricsF& fm, double advance) { return advance + 2 * textPadding(fm) + 1; }

// Advances of texts in one font on one device. The characters of the Latin ranges (up to the
// combining marks) are measured once each and added up, as a font without kerning lays them
// out, in the 64ths of a pixel the layout counts in, so the sum is the text's advance exactly;
// a text with any other character, or a control character, is measured whole.
class TextAdvances {
public:
    TextAdvances(const QFont& font, const QPaintDevice& device) : fm_(font, &device) {
        units_.fill(kUnknown);
        for (unsigned c = 0; c < 0x80; ++c) ascii_[c] = units(c) < 0 ? kSpoilsTheSum : units(c);
    }

    const QFontMetricsF& metrics() const { return fm_; }

    double of(std::string_view utf8) {
        qint64 sum = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
        const auto* end = p + utf8.size();
        while (p < end) {
            unsigned c = *p++;
            if (c < 0x80) {
                sum += ascii_[c];
                continue;
            }
            // Two bytes up to U+02FF; anything longer is measured whole.
            if (c < 0xC2 || c > 0xCB || p == end || (*p & 0xC0) != 0x80) return whole(utf8);
            const qint32 u = units(((c & 0x1F) << 6) | (*p++ & 0x3F));
            if (u < 0) return whole(utf8);
            sum += u;
        }
        return sum < 0 ? whole(utf8) : double(sum) / 64;
    }
    double of(const QString& text) {
        qint64 sum = 0;
        for (const QChar ch : text) {
            const qint32 u = ch.unicode() < units_.size() ? units(ch.unicode()) : kWhole;
            if (u < 0) return fm_.horizontalAdvance(text);
            sum += u;
        }
        return double(sum) / 64;
    }

private:
    static constexpr qint32 kUnknown = -2, kWhole = -1;
    // An ASCII control character's part of a sum: below 0 whatever the rest adds.
    static constexpr qint64 kSpoilsTheSum = -(qint64(1) << 52);

    // The character's advance in 64ths of a pixel; kWhole for one measured only in its text.
    qint32 units(unsigned c) {
        qint32& u = units_[c];
        if (u == kUnknown)
            u = c < 0x20 || (c >= 0x7F && c < 0xA0) ? kWhole
                                                     : qint32(std::lround(fm_.horizontalAdvance(QString(QChar(char16_t(c)))) * 64));
        return u;
    }
    double whole(std::string_view utf8) const {
        return fm_.horizontalAdvance(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }

    QFontMetricsF fm_;
    std::array<qint64, 0x80> ascii_;
    std::array<qint32, 0x300> units_;
};

}  // namespace

std::vector<double> vgrd_FitColumnWidths(const std::vector<double>& needs, double room, double least) {
    std::vector<double> widths(needs.size(), 0.0);
    if (needs.empty()) return widths;
    room = std::max(0.0, room);
    std::vector<double> need(needs.size());
    double total = 0;
    for (std::size_t i = 0; i < needs.size(); ++i) total += need[i] = std::max(0.0, needs[i]);
    if (total <= room) {
        const double table = std::min(std::max(total, least), room);
        for (std::size_t i = 0; i < need.size(); ++i)
            widths[i] = total > 0 ? need[i] * (table / total) : table / double(need.size());
        return widths;
    }
    // Too narrow: the widest columns give way first, all to one width. From the narrowest up, a
    // column keeps its need while that is less than an equal share of the room left among it and
    // the wider ones; the rest get that share.
    std::vector<double> rising = need;
    std::sort(rising.begin(), rising.end());
    double left = room;
    double cap = rising.back();
    for (std::size_t i = 0; i < rising.size(); ++i) {
        const double share = left / double(rising.size() - i);
        if (rising[i] >= share) {
            cap = share;
            break;
        }
        left -= rising[i];
    }
    // The last column ends the table at the room's edge: it takes what the others leave, which
    // differs from its width only by the rounding of their sum.
    double x = 0;
    for (std::size_t i = 0; i + 1 < need.size(); ++i) x += widths[i] = std::min(need[i], cap);
    widths.back() = std::max(0.0, room - x);
    return widths;
}

std::vector<double> TVelGridPrinter::columnNeeds(const Layout& l, const QPaintDevice& device, double& across) const {
    const TVelGridModel* model = grid_->model();
    const auto& cols = grid_->columns();
    TextAdvances body(l.bodyFont, device), caption(l.captionFont, device);
    std::vector<double> needs;
    for (const auto& c : l.columns) {
        // The widest of the printed records' texts.
        double widest = 0;
        std::string_view utf8;
        for (const int row : model->order())
            widest = std::max(widest, model->storedText(row, c.column, utf8) ? body.of(utf8)
                                                                             : body.of(model->displayText(row, c.column)));
        needs.push_back(std::max(cellNeed(body.metrics(), widest),
                                 cellNeed(caption.metrics(), caption.of(cols[c.column].Caption))));
    }
    // Group rows run across the columns from their indent, past the columns' own indent.
    across = 0;
    if (l.groupLevels > 0) {
        TextAdvances group(l.groupFont, device);
        model->forEachDisplayRow([&](const TVelDisplayRow& row) {
            if (row.isGroup)
                across = std::max(across, row.level * l.indent + cellNeed(group.metrics(), group.of(model->groupRowText(row.node))));
            return true;
        });
        across = std::max(0.0, across - l.groupLevels * l.indent);
    }
    return needs;
}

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
        for (int c = 0; c < int(cols.size()); ++c)
            if (cols[c].Visible) l.columns.push_back({c, 0, 0, cols[c].effectiveAlignment()});
        double across = 0;
        const std::vector<double> needs = columnNeeds(l, device, across);
        const std::vector<double> widths =
            vgrd_FitColumnWidths(needs, l.body.width() - l.groupLevels * l.indent, across);
        double x = l.body.left() + l.groupLevels * l.indent;
        for (std::size_t i = 0; i < l.columns.size(); ++i) {
            l.columns[i].x = x;
            l.columns[i].width = widths[i];
            x += widths[i];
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
    const double pad = cellPadding(fm, width);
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
